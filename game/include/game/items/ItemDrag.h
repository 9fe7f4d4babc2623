#pragma once
// The icon of an inventory slot: dragged over the world and released, it
// uses its item on whatever lies under the release point, then snaps back.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class GameControll;
class Interact;
class Slot;

class ItemDrag : public Component, public PointerHandler {
public:
    static void Reflect(Schema<ItemDrag>& s);

    // All found on creation.
    GameControll* m_gameControll = nullptr;
    Interact* m_interactScript = nullptr;
    Slot* m_mySlot = nullptr;
    Transform* m_parent = nullptr;     // its place inside the slot
    Transform* m_newParent = nullptr;  // the game screen panel, drawn above the inventory

    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

protected:
    void OnCreate() override;
};

}  // namespace lb::game
