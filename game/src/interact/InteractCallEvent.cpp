/*
 * Forwards the named operation InteractCall to interactEvent, with no condition or memory, so
 * repeated calls invoke it repeatedly.
 */
#include "game/interact/InteractCallEvent.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void InteractCallEvent::Reflect(Schema<InteractCallEvent>& s) {
    s.Field("interactEvent", &InteractCallEvent::interactEvent);
    s.Operation("InteractCall", &InteractCallEvent::InteractCall);
}

void InteractCallEvent::InteractCall() {
    interactEvent.Invoke();
}

}  // namespace lb::game
