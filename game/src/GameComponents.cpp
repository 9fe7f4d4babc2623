#include "game/GameComponents.h"

#include "game/helpers/HelperRegistration.h"
#include "game/outfit/OutfitRegistration.h"

namespace lb {

void RegisterGameComponents() {
    game::RegisterOutfitComponents();
    game::RegisterHelperComponents();
}

}  // namespace lb
