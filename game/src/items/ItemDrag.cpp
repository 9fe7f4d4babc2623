#include "game/items/ItemDrag.h"

#include "game/interact/Interact.h"
#include "game/items/Inventory.h"
#include "game/level/GameControll.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace lb::game {

void ItemDrag::Reflect(Schema<ItemDrag>& s) {
    s.Private("m_gameControll", &ItemDrag::m_gameControll);
    s.Private("m_interactScript", &ItemDrag::m_interactScript);
    s.Private("m_mySlot", &ItemDrag::m_mySlot);
    s.Private("m_parent", &ItemDrag::m_parent);
    s.Private("m_newParent", &ItemDrag::m_newParent);
}

void ItemDrag::OnCreate() {
    m_gameControll = scene().FindFirst<GameControll>();
    m_interactScript = scene().FindFirst<Interact>();
    m_mySlot = gameObject().GetComponentInParent<Slot>();
    m_parent = transform().parent();
    m_newParent = m_gameControll && m_gameControll->gameControllPanel
                      ? &m_gameControll->gameControllPanel->transform()
                      : nullptr;
}

void ItemDrag::OnDrag(const PointerEventData& /*e*/) {
    if (m_newParent) transform().SetParent(m_newParent);
    // Only the first finger steers the icon, whichever finger dragged it.
    const bool touch = m_gameControll && m_gameControll->m_mobileTouchInput;
    if (touch && input().TouchCount() == 0) return;
    const Vec2 p = touch ? input().GetTouch(0).position : input().MousePosition();
    transform().SetPosition(Vec3(p.x, p.y, 0.0f));
}

void ItemDrag::OnEndDrag(const PointerEventData& /*e*/) {
    if (m_interactScript && m_mySlot) m_interactScript->DropItemCheck(m_mySlot->m_itemID);
    // Using the last item destroys the slot this icon belongs in: an icon
    // hung back under a destroyed object would outlive it, so it goes too.
    if ((m_parent && m_parent->gameObject().destroyed()) || (m_mySlot && m_mySlot->destroyed())) {
        scene().Destroy(&gameObject());
        return;
    }
    transform().SetParent(m_parent);
    transform().SetLocalPosition(Vec3(0.0f));
}

}  // namespace lb::game
