#pragma once
// One side of an automatic door: tells the door when the player or an enemy
// steps in or out.

#include "engine/scene/Component.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class AutomaticDoor;

class DoorTrigger : public Component {
public:
    static void Reflect(Schema<DoorTrigger>& s);

    int triggerID = 0;  // 0 or 1
    AutomaticDoor* m_automaticDoor = nullptr;
    // A flag, not a count: the first actor out empties the side.
    bool m_actorOnTrigger = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace lb::game
