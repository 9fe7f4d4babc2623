/*
 * Toggles a door between open and closed on each Interact, playing the matching clip and a sound
 * at the door's position. Calls made while the animation is playing are dropped.
 */
#include "game/doors/Door.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace lb::game {

void Door::Reflect(Schema<Door>& s) {
    s.Field("m_doorAnimation", &Door::m_doorAnimation);
    s.Field("m_openDoorAnimationName", &Door::m_openDoorAnimationName);
    s.Field("m_closeDoorAnimationName", &Door::m_closeDoorAnimationName);
    s.Private("m_isOpen", &Door::m_isOpen);
    s.Field("openSound", &Door::openSound);
    s.Field("closeSound", &Door::closeSound);
    s.Operation("Interact", &Door::Interact);
}

void Door::Interact() {
    // A tap mid-swing would snap the door to the other clip's start.
    if (m_doorAnimation && m_doorAnimation->IsPlaying()) return;
    // Flipped first, so the new state picks both clip and sound: a closed door goes from false to
    // true and plays the opening pair. Without an animation the state and sound still change.
    m_isOpen = !m_isOpen;
    if (m_doorAnimation)
        m_doorAnimation->Play(m_isOpen ? m_openDoorAnimationName : m_closeDoorAnimationName);
    const AudioClip* sound = m_isOpen ? openSound : closeSound;
    if (AudioDevice* a = scene().services().audio; a && sound)
        a->PlayClipAtPoint(*sound, transform().position(), 1.0f);
}

}  // namespace lb::game
