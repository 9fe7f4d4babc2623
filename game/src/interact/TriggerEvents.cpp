/*
 * Fires interactEvent the first time the player enters, then remembers that in activated.
 */
#include "game/interact/TriggerEvents.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void TriggerEvents::Reflect(Schema<TriggerEvents>& s) {
    s.Field("interactEvent", &TriggerEvents::interactEvent);
    s.Hidden("activated", &TriggerEvents::activated);
    s.Hidden("OnSaveEvent", &TriggerEvents::OnSaveEvent);
    s.Operation("LoadState", &TriggerEvents::LoadState);
}

void TriggerEvents::OnTriggerEnter(Collider& other) {
    if (activated || !other.gameObject().CompareTag("Player")) return;
    interactEvent.Invoke();
    activated = true;
}

// Invokes OnSaveEvent, not interactEvent, and only if activated is already set, so an unused
// trigger stays quiet.
void TriggerEvents::LoadState() {
    if (activated) OnSaveEvent.Invoke();
}

}  // namespace lb::game
