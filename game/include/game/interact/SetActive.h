#pragma once
// Swaps two objects while the player stands in its volume.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class SetActive : public Component {
public:
    static void Reflect(Schema<SetActive>& s);

    GameObject* muncul = nullptr;  // shown while the player is inside
    GameObject* hilang = nullptr;  // hidden while the player is inside

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace lb::game
