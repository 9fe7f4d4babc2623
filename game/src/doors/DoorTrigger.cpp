/*
 * Reports to a linked automatic door when an object tagged Player or Enemy enters or leaves this
 * trigger, passing triggerID along.
 */
#include "game/doors/DoorTrigger.h"

#include "game/doors/AutomaticDoor.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb::game {

namespace {
bool IsActor(const Collider& c) {
    return c.gameObject().CompareTag("Player") || c.gameObject().CompareTag("Enemy");
}
}  // namespace

void DoorTrigger::Reflect(Schema<DoorTrigger>& s) {
    s.Field("triggerID", &DoorTrigger::triggerID);
    s.Field("m_automaticDoor", &DoorTrigger::m_automaticDoor);
    s.Field("m_actorOnTrigger", &DoorTrigger::m_actorOnTrigger);
}

void DoorTrigger::OnTriggerEnter(Collider& other) {
    if (!IsActor(other)) return;
    // The flag follows the actor even when no door is linked; only the report to the door depends
    // on the link.
    m_actorOnTrigger = true;
    if (m_automaticDoor) m_automaticDoor->ActorEnterOnTrigger(triggerID);
}

void DoorTrigger::OnTriggerExit(Collider& other) {
    if (!IsActor(other)) return;
    m_actorOnTrigger = false;
    if (m_automaticDoor) m_automaticDoor->ActorExitTrigger(triggerID);
}

}  // namespace lb::game
