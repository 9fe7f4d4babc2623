// The inventory: one slot per kind of item held, copied from the slot
// template, and the catalogue that names the kinds.
#include "game/items/Inventory.h"

#include "game/level/GameControll.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"

namespace lb::game {

void Database::Reflect(RecordSchema<Database>& s) {
    s.Field("name", &Database::name);
    s.Field("id", &Database::id);
    s.Field("m_itemIcon", &Database::m_itemIcon);
}

void ItemsDatabase::Reflect(Schema<ItemsDatabase>& s) {
    s.Field("Items", &ItemsDatabase::Items);
}

// Returns a position in Items, not an id, or -1 if none matches. With duplicate ids the first
// entry wins.
int ItemsDatabase::GetItemInDatabaseByID(int id) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].id == id) return int(i);
    return -1;
}

void Inventory::Reflect(Schema<Inventory>& s) {
    s.Private("m_gameControll", &Inventory::m_gameControll);
    s.Hidden("m_itemsDatabase", &Inventory::m_itemsDatabase);
    s.Field("m_slotsContent", &Inventory::m_slotsContent);
    s.Field("m_slotPrefab", &Inventory::m_slotPrefab);
    s.Field("m_slots", &Inventory::m_slots);
    s.Field("m_emptySprite", &Inventory::m_emptySprite);
}

// Both are looked up on this same object; either may be missing, and the code below tests for
// that.
void Inventory::OnCreate() {
    m_gameControll = GetComponent<GameControll>();
    m_itemsDatabase = GetComponent<ItemsDatabase>();
}

void Slot::Reflect(Schema<Slot>& s) {
    s.Field("m_icon", &Slot::m_icon);
    s.Field("m_countText", &Slot::m_countText);
    s.Field("m_itemID", &Slot::m_itemID);
    s.Field("m_itemCount", &Slot::m_itemCount);
}

// Raises the count of an existing slot or makes a new one, then redraws it. A new slot joins
// m_slots only after NewSlot succeeded, so a failed copy leaves the list unchanged.
void Inventory::AddItem(int id, int cnt) {
    // Eye pills live in the controller's counter, one per pick-up.
    if (id == 0) {
        if (m_gameControll) m_gameControll->AddEyePills(1);
        return;
    }
    Slot* slot = nullptr;
    if (const int index = GetSlotWithSameItem(id); index != -1) {
        slot = m_slots[size_t(index)];
        // Saturates, so a huge count stops at the int limit instead of wrapping to a negative one.
        slot->m_itemCount = math::SaturatingAdd(slot->m_itemCount, cnt);
    } else {
        slot = NewSlot();
        if (!slot) return;
        slot->m_itemID = id;
        slot->m_itemCount = cnt;
        m_slots.push_back(slot);
    }
    PrepareSlot(slot);
}

Slot* Inventory::NewSlot() {
    if (!m_slotPrefab) {
        Log::Write("Inventory: no slot template set, item not shown");
        return nullptr;
    }
    GameObject* copy = scene().Instantiate(*m_slotPrefab, m_slotsContent);
    if (!copy) return nullptr;  // the scene has said why
    Slot* slot = copy->GetComponent<Slot>();
    if (!slot) {
        Log::Write("Inventory: slot template '" + m_slotPrefab->name + "' has no Slot");
        // A copy without a Slot could not be tracked or removed later, so it is destroyed; slot is
        // still null and the caller gives up.
        scene().Destroy(copy);
    }
    return slot;
}

void Inventory::RemoveItem(int itemID, int removeCount) {
    const int index = GetSlotWithSameItem(itemID);
    if (index == -1) return;
    Slot* slot = m_slots[size_t(index)];
    // Subtracts in double, which holds any int difference exactly, then clamps back. Holding 2 and
    // removing 5 gives -3, which drops the slot below.
    slot->m_itemCount = math::SaturatingToInt(double(slot->m_itemCount) - double(removeCount));
    if (m_gameControll) m_gameControll->ShowTip(itemID, 4);
    if (slot->m_itemCount > 0) {
        PrepareSlot(slot);
        return;
    }
    // Leaves the list before the object is destroyed, so later searches cannot meet it.
    m_slots.erase(m_slots.begin() + index);
    scene().Destroy(&slot->gameObject());
}

// Returns a position in m_slots or -1, passing over empty entries.
int Inventory::GetSlotWithSameItem(int id) const {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] && m_slots[i]->m_itemID == id) return int(i);
    return -1;
}

void Inventory::PrepareSlot(Slot* slot) {
    if (!slot) return;
    // An id of -1 marks an empty slot: count zeroed, text cleared, empty sprite shown.
    if (slot->m_itemID == -1) {
        slot->m_itemCount = 0;
        if (slot->m_countText) slot->m_countText->text.clear();
        if (slot->m_icon) slot->m_icon->sprite = m_emptySprite;
        return;
    }
    const int entry = m_itemsDatabase ? m_itemsDatabase->GetItemInDatabaseByID(slot->m_itemID) : -1;
    // An id the catalogue lacks leaves icon and text as they were. Past this line m_itemsDatabase
    // cannot be null.
    if (entry == -1) return;
    if (slot->m_icon) slot->m_icon->sprite = m_itemsDatabase->Items[size_t(entry)].m_itemIcon;
    if (slot->m_countText) slot->m_countText->text = std::to_string(slot->m_itemCount);
}

}  // namespace lb::game
