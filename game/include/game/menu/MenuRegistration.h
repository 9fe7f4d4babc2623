#pragma once

namespace lb::game {

/// Registers the menu, progression and scene-transition components
/// (registering twice is harmless).
void RegisterMenuComponents();

}  // namespace lb::game
