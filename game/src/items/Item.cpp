/*
 * Registers the fields of a pickable item, which Interact reads during pick-up.
 */
#include "game/items/Item.h"

#include "engine/audio/AudioClip.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void Item::Reflect(Schema<Item>& s) {
    s.Field("itemID", &Item::itemID);
    s.Field("itemCount", &Item::itemCount);
    s.Field("pickupSound", &Item::pickupSound);
}

}  // namespace lb::game
