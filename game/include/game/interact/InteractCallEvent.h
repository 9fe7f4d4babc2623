#pragma once
// Fires a scene event when an animation event or a control asks for it.

#include "engine/scene/Component.h"
#include "engine/scene/SceneEvent.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class InteractCallEvent : public Component {
public:
    static void Reflect(Schema<InteractCallEvent>& s);

    SceneEvent interactEvent;

    void InteractCall();
};

}  // namespace lb::game
