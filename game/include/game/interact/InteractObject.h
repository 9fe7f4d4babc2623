#pragma once
// A usable thing in the world: tapping it (or dropping the item it needs on
// it) fires its scene event.

#include "engine/scene/Component.h"
#include "engine/scene/SceneEvent.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class InteractObject : public Component {
public:
    static void Reflect(Schema<InteractObject>& s);

    SceneEvent Interact_Event;
    int m_itemToInteractId = -1;  // -1: needs no item
    bool m_useOneTime = false;
    bool m_removeItemAfterUse = false;
    bool m_used = false;  // hidden

    /// Fires the event unless a one-time object was used already.
    void Interact();
    /// Interact(), telling whether the event fired.
    bool Use();
};

}  // namespace lb::game
