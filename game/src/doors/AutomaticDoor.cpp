/*
 * Opens a door away from or towards either side as actors enter its two triggers, and closes it
 * once both are empty. Enter and exit calls carry the door between closed and one of two open
 * states, and the state remembers which pair of clips is in use. Locked doors ignore both calls;
 * Unlock lifts that after a delay, while SetPower only clears the power need and turns the
 * triggers on.
 */
#include "game/doors/AutomaticDoor.h"

#include "game/doors/DoorTrigger.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace lb::game {

void AutomaticDoor::Reflect(Schema<AutomaticDoor>& s) {
    s.Field("m_doorAnimation", &AutomaticDoor::m_doorAnimation);
    s.Field("m_triggerA", &AutomaticDoor::m_triggerA);
    s.Field("m_triggerB", &AutomaticDoor::m_triggerB);
    s.Field("m_triggersParent", &AutomaticDoor::m_triggersParent);
    s.Field("m_open_A_Name", &AutomaticDoor::m_open_A_Name);
    s.Field("m_open_B_Name", &AutomaticDoor::m_open_B_Name);
    s.Field("m_close_A_Name", &AutomaticDoor::m_close_A_Name);
    s.Field("m_close_B_Name", &AutomaticDoor::m_close_B_Name);
    s.Field("m_locked", &AutomaticDoor::m_locked);
    s.Field("m_jamned", &AutomaticDoor::m_jamned);
    s.Field("m_needPower", &AutomaticDoor::m_needPower);
    s.Field("m_keyId", &AutomaticDoor::m_keyId);
    s.Private("m_state", &AutomaticDoor::m_state);
    s.Field("m_openSound", &AutomaticDoor::m_openSound);
    s.Field("m_closeSound", &AutomaticDoor::m_closeSound);
    s.Field("m_unlockSound", &AutomaticDoor::m_unlockSound);
    s.Private("m_unlocking", &AutomaticDoor::m_unlocking);
    s.Operation("Unlock", &AutomaticDoor::Unlock);
    s.Operation("SetPower", &AutomaticDoor::SetPower);
    s.Operation("ActorEnterOnTrigger", &AutomaticDoor::ActorEnterOnTrigger);
    s.Operation("ActorExitTrigger", &AutomaticDoor::ActorExitTrigger);
}

void AutomaticDoor::OnCreate() {
    if (m_triggersParent) m_triggersParent->SetActive(!m_locked && !m_jamned && !m_needPower);
}

void AutomaticDoor::OnDisable() {
    // A hidden door loses its unlock timer; it must not stay "unlocking" for good.
    m_unlocking = false;
}

void AutomaticDoor::PlayAtDoor(const AudioClip* clip) {
    if (AudioDevice* a = scene().services().audio; a && clip)
        a->PlayClipAtPoint(*clip, transform().position(), 1.0f);
}

void AutomaticDoor::ActorEnterOnTrigger(int triggerID) {
    // While the door is open, entering the second trigger neither replays the sound nor changes
    // the side it will close by.
    if (m_locked || m_state != 0) return;
    if (triggerID != 0 && triggerID != 1) return;
    PlayAtDoor(m_openSound);
    if (m_doorAnimation) m_doorAnimation->Play(triggerID == 0 ? m_open_A_Name : m_open_B_Name);
    // 0 is closed, 1 opened through trigger 0 with the A clip, 2 opened through trigger 1 with the
    // B clip.
    m_state = triggerID == 0 ? 1 : 2;
}

void AutomaticDoor::ActorExitTrigger(int /*triggerID*/) {
    if (m_locked) return;
    // Someone walking through leaves one trigger while still standing in the other, so the door
    // waits for both flags. The trigger being left must have cleared its own flag before this
    // call, or the door stays open.
    if ((m_triggerA && m_triggerA->m_actorOnTrigger) ||
        (m_triggerB && m_triggerB->m_actorOnTrigger))
        return;
    if (m_state != 1 && m_state != 2) return;
    PlayAtDoor(m_closeSound);
    // It closes the way it opened, whichever side was left last.
    if (m_doorAnimation) m_doorAnimation->Play(m_state == 1 ? m_close_A_Name : m_close_B_Name);
    m_state = 0;
}

void AutomaticDoor::Unlock() {
    PlayAtDoor(m_unlockSound);
    m_unlocking = true;
    StartSequence(WaitForUnlock());
}

Sequence AutomaticDoor::WaitForUnlock() {
    // The lock holds for this second, so entries during it are still refused.
    co_await WaitSeconds(1.0f);
    m_locked = false;
    m_jamned = false;
    m_unlocking = false;
    if (m_triggersParent) m_triggersParent->SetActive(true);
}

void AutomaticDoor::SetPower() {
    m_needPower = false;
    if (m_triggersParent) m_triggersParent->SetActive(true);
}

}  // namespace lb::game
