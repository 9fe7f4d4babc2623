#pragma once

namespace lb::game {

/// Registers the scene helpers: the show/hide family and the small behaviours.
void RegisterHelperComponents();

}  // namespace lb::game
