#pragma once

namespace lb::game {

/// Registers the level-control classes (controller, exit, spawner and spawn
/// points, security cameras, ad hooks) and the first versions of the player,
/// enemy and inventory classes they drive. Registering twice is harmless.
void RegisterLevelComponents();

}  // namespace lb::game
