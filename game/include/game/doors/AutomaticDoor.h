#pragma once
// A door that opens by itself for whoever walks up to it, from either side,
// and closes once both sides are empty. It may be locked (a key item opens
// it), jammed or without power; then its triggers stay off until it is
// unlocked or powered.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class DoorTrigger;

class AutomaticDoor : public Component {
public:
    static void Reflect(Schema<AutomaticDoor>& s);

    // Door General settings
    Animation* m_doorAnimation = nullptr;
    DoorTrigger* m_triggerA = nullptr;  // triggerID 0
    DoorTrigger* m_triggerB = nullptr;  // triggerID 1
    GameObject* m_triggersParent = nullptr;
    std::string m_open_A_Name;
    std::string m_open_B_Name;
    std::string m_close_A_Name;
    std::string m_close_B_Name;
    bool m_locked = false;
    bool m_jamned = false;
    bool m_needPower = false;
    int m_keyId = 0;
    int m_state = 0;  // private: 0 closed, 1 open from A, 2 open from B
    // Door Sounds settings
    const AudioClip* m_openSound = nullptr;
    const AudioClip* m_closeSound = nullptr;
    const AudioClip* m_unlockSound = nullptr;

    /// Plays the unlock sound and frees the door one second later.
    void Unlock();
    /// Switches the triggers on, whatever the lock and jam say.
    void SetPower();
    void ActorEnterOnTrigger(int triggerID);
    void ActorExitTrigger(int triggerID);

    /// An unlock is under way (its second has not passed yet).
    bool unlocking() const { return m_unlocking; }

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    Sequence WaitForUnlock();
    void PlayAtDoor(const AudioClip* clip);

    bool m_unlocking = false;
};

}  // namespace lb::game
