#pragma once

namespace lb::game {

/// Registers the outfit and gacha components.
void RegisterOutfitComponents();

}  // namespace lb::game
