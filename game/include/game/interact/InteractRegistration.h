#pragma once

namespace lb::game {

/// Registers the interaction, inventory, picture and door classes.
/// Registering twice is harmless.
void RegisterInteractComponents();

}  // namespace lb::game
