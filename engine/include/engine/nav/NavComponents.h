#pragma once

namespace lb {

/// Registers NavMeshAgent for scene files and the console (twice is harmless).
void RegisterNavComponents();

}  // namespace lb
