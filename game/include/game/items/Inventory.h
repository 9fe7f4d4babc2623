#pragma once
// The inventory: one slot per kind of item held, with its icon and count,
// and the item catalogue that names the kinds.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
template <class R>
class RecordSchema;
}  // namespace lb

namespace lb::game {

class GameControll;

/// One catalogue entry.
struct Database {
    std::string name;
    int id = 0;
    const Sprite* m_itemIcon = nullptr;
    static void Reflect(RecordSchema<Database>& s);
};

/// The item catalogue: entry i has id i; entry 0 is the eye pill.
class ItemsDatabase : public Component {
public:
    static void Reflect(Schema<ItemsDatabase>& s);
    std::vector<Database> Items;
    /// Position of the entry with `id`, or -1.
    int GetItemInDatabaseByID(int id) const;
};

/// One inventory slot on the game screen.
class Slot : public Component {
public:
    static void Reflect(Schema<Slot>& s);
    Image* m_icon = nullptr;
    Text* m_countText = nullptr;
    int m_itemID = -1;
    int m_itemCount = 0;
};

class Inventory : public Component {
public:
    static void Reflect(Schema<Inventory>& s);

    // Inventory Settings
    GameControll* m_gameControll = nullptr;      // private
    ItemsDatabase* m_itemsDatabase = nullptr;    // hidden
    Transform* m_slotsContent = nullptr;
    const Template* m_slotPrefab = nullptr;
    std::vector<Slot*> m_slots;
    // UI Settings
    const Sprite* m_emptySprite = nullptr;

    void AddItem(int id, int cnt);
    void RemoveItem(int itemID, int removeCount);
    int GetSlotWithSameItem(int id) const;

protected:
    void OnCreate() override;

private:
    void PrepareSlot(Slot* slot);
    /// A copy of the slot template under the slot panel; nullptr (logged) when none can be made.
    Slot* NewSlot();
};

}  // namespace lb::game
