#pragma once
// An item lying in the level, taken by tapping it (a key, a usable thing or
// an eye pill).

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Item : public Component {
public:
    static void Reflect(Schema<Item>& s);

    int itemID = 0;                           // item ID for inventory system; 0 is the eye pill
    int itemCount = 0;                        // item count
    const AudioClip* pickupSound = nullptr;   // item pickup sound
};

}  // namespace lb::game
