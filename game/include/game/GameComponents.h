#pragma once

namespace lb {

/// Registers every game component class with the registry (registering
/// twice is harmless). The app calls it once before loading any scene.
void RegisterGameComponents();

}  // namespace lb
