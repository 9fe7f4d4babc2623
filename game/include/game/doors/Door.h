#pragma once
// A manual door: a tap opens it, the next tap closes it, never mid-swing.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class Door : public Component {
public:
    static void Reflect(Schema<Door>& s);

    // Door settings
    Animation* m_doorAnimation = nullptr;
    std::string m_openDoorAnimationName;
    std::string m_closeDoorAnimationName;
    bool m_isOpen = false;  // private
    // Door Sounds settings
    const AudioClip* openSound = nullptr;   // door opening sound
    const AudioClip* closeSound = nullptr;  // door closing sound

    /// Toggles the door; ignored while its clip still plays.
    void Interact();
};

}  // namespace lb::game
