/*
 * Fires Interact_Event when used, at most once if m_useOneTime is set.
 */
#include "game/interact/InteractObject.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void InteractObject::Reflect(Schema<InteractObject>& s) {
    s.Field("Interact_Event", &InteractObject::Interact_Event);
    s.Field("m_itemToInteractId", &InteractObject::m_itemToInteractId);
    s.Field("m_useOneTime", &InteractObject::m_useOneTime);
    s.Field("m_removeItemAfterUse", &InteractObject::m_removeItemAfterUse);
    s.Hidden("m_used", &InteractObject::m_used);
    s.Operation("Interact", &InteractObject::Interact);
}

void InteractObject::Interact() {
    Use();
}

// Returns whether the event ran; Interact.cpp takes the item away only on true. m_used is set
// before the event, so a listener calling back in gets false.
bool InteractObject::Use() {
    if (m_used) return false;
    if (m_useOneTime) m_used = true;
    Interact_Event.Invoke();
    return true;
}

}  // namespace lb::game
