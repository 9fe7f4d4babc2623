#pragma once
// Swaps two objects once the player steps into its volume (puts something on).

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Equip : public Component {
public:
    static void Reflect(Schema<Equip>& s);

    GameObject* pasang = nullptr;  // shown
    GameObject* lepas = nullptr;   // hidden

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace lb::game
