#pragma once

namespace lb::game {

/// Registers the player controller, the on-screen controls and the enemy
/// classes (enemy, route, interaction points, reaction triggers, calls).
/// Registering twice is harmless.
void RegisterPlayerComponents();

}  // namespace lb::game
