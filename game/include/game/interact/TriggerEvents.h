#pragma once
// Fires a scene event the first time the player enters its volume.

#include "engine/scene/Component.h"
#include "engine/scene/SceneEvent.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class TriggerEvents : public Component {
public:
    static void Reflect(Schema<TriggerEvents>& s);

    SceneEvent interactEvent;  // event that will happen after a player enter in trigger
    bool activated = false;    // hidden
    SceneEvent OnSaveEvent;    // hidden

    void OnTriggerEnter(Collider& other) override;
    /// Replays the saved state: fires OnSaveEvent when it was activated.
    void LoadState();
};

}  // namespace lb::game
