/*
 * Registers the game's component classes by calling one registration function per area of the
 * game, in a fixed order that starts with the player's. Keep that first call ahead of the level's
 * when adding another area.
 */
#include "game/GameComponents.h"

#include "game/helpers/HelperRegistration.h"
#include "game/interact/InteractRegistration.h"
#include "game/level/LevelRegistration.h"
#include "game/menu/MenuRegistration.h"
#include "game/outfit/OutfitRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/settings/SettingsRegistration.h"

namespace lb {

void RegisterGameComponents() {
    // The player and enemies first: the level's classes refer to them.
    game::RegisterPlayerComponents();
    game::RegisterLevelComponents();
    game::RegisterMenuComponents();
    game::RegisterOutfitComponents();
    game::RegisterHelperComponents();
    game::RegisterInteractComponents();
    game::RegisterSettingsComponents();
}

}  // namespace lb
