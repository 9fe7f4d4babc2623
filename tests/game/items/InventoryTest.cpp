// Slots copied from the template, stacking, the eye pill, removal, and the
// catalogue look-up; Equip.
#include "../interact/InteractFixture.h"

#include "game/items/Equip.h"

namespace lb::game::test {
namespace {

// Drives the inventory through AddItem and RemoveItem, then checks the outcome twice: in the list
// of held slots and in the UI objects under the slot panel. The two do not change together on
// removal: the list is shorter as soon as RemoveItem returns, while the panel's children are
// counted only after a frame has run. The catalogue look-up is checked on a bare ItemsDatabase
// without a world, and Equip on a hand-built trigger zone that an actor is moved in and out of.
class InventoryTest : public InteractTest {};

TEST_F(InventoryTest, ASecondItemOfAKindStacksOnItsSlot) {
    Build();
    inventory->AddItem(1, 1);
    inventory->AddItem(2, 1);
    // The second call for id 1 must find the existing slot: 1 + 3 gives 4 on the first slot, and
    // id 2 keeps the second place.
    inventory->AddItem(1, 3);
    EXPECT_EQ(SlotIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(HeldCount(1), 4);

    // Real UI objects from the template, under the slot panel.
    Slot* key = inventory->m_slots[0];
    EXPECT_EQ(key->transform().parent(), &slotPanel->transform());
    EXPECT_EQ(slotPanel->transform().childCount(), 2);
    // An assertion rather than an expectation, because the lines below dereference the icon.
    ASSERT_NE(key->m_icon, nullptr);
    EXPECT_EQ(key->m_icon->sprite, keyIcon);
    EXPECT_EQ(key->m_countText->text, "4");
    EXPECT_NE(key->m_icon->GetComponent<ItemDrag>(), nullptr);
    EXPECT_EQ(inventory->m_slots[1]->m_icon->sprite, crowbarIcon);
}

TEST_F(InventoryTest, AnEyePillAddsExactlyOnePillAndNoSlot) {
    Build();
    // The count passed in is ignored for id 0: four calls with 1, 7, 0 and -3 add four pills,
    // where a sum would give 5.
    for (int count : {1, 7, 0, -3}) inventory->AddItem(0, count);
    EXPECT_EQ(gc->m_eyesCount, 4);
    EXPECT_TRUE(inventory->m_slots.empty());
    EXPECT_EQ(slotPanel->transform().childCount(), 0);
}

TEST_F(InventoryTest, RemovingTheLastItemRemovesItsSlotAndTheOthersKeepTheirOrder) {
    Build();
    inventory->AddItem(1, 2);
    inventory->AddItem(2, 1);
    inventory->AddItem(3, 1);
    // One of two keys is taken, so the slot survives with its text rewritten to 1, and the tip
    // names the item by its catalogue name.
    inventory->RemoveItem(1, 1);
    EXPECT_EQ(HeldCount(1), 1);
    EXPECT_EQ(inventory->m_slots[0]->m_countText->text, "1");
    EXPECT_TRUE(TipShown("Used a Key"));

    // Kept only to compare addresses further down; the object it points to is gone by then and
    // must not be dereferenced.
    GameObject* keySlot = &inventory->m_slots[0]->gameObject();
    inventory->RemoveItem(1, 1);
    EXPECT_EQ(SlotIds(), (std::vector<int>{2, 3}));
    // The slot has already left the list, but its object is counted out of the panel only after
    // this frame.
    world.Frame();
    EXPECT_EQ(slotPanel->transform().childCount(), 2);
    // The slots share one object name, so the path finds the first child. It must now be the slot
    // of item 2, which shows that the key's object was the one destroyed.
    EXPECT_EQ(scene().FindObject("Canvas/Slots/Slot"), &inventory->m_slots[0]->gameObject());
    EXPECT_NE(&inventory->m_slots[0]->gameObject(), keySlot);

    // Removing more than is held empties the slot just the same.
    inventory->RemoveItem(3, 5);
    EXPECT_EQ(SlotIds(), std::vector<int>{2});
    EXPECT_TRUE(TipShown("Used a Fuse"));
}

TEST_F(InventoryTest, RemovingAnItemNotHeldDoesNothingAndShowsNoTip) {
    Build();
    inventory->AddItem(2, 1);
    inventory->RemoveItem(1, 1);
    // A negative id takes the same quiet path as an id that is valid but not held.
    inventory->RemoveItem(-1, 1);
    EXPECT_EQ(SlotIds(), std::vector<int>{2});
    // The tip object is still inactive and its text empty, so a removal that finds nothing must
    // return before it touches the tip.
    EXPECT_FALSE(tip->gameObject().activeSelf());
    EXPECT_EQ(tip->text, "");
}

TEST_F(InventoryTest, AnItemMissingFromTheCatalogueGetsASlotWithTheTemplatesLook) {
    Build();
    inventory->AddItem(7, 2);
    ASSERT_EQ(SlotIds(), std::vector<int>{7});
    EXPECT_EQ(inventory->m_slots[0]->m_icon->sprite, nullptr);
    // The count text is not written either, although 2 are held: without a catalogue entry only
    // the slot's own id and count are filled in.
    EXPECT_EQ(inventory->m_slots[0]->m_countText->text, "");
    EXPECT_EQ(HeldCount(7), 2);
}

TEST_F(InventoryTest, WithoutASlotTemplateTheItemIsRefusedWithALogLine) {
    Build();
    // Cleared after Build, so the rest of the inventory is wired as usual and only the step that
    // creates a slot can fail.
    inventory->m_slotPrefab = nullptr;
    LogCapture log;
    inventory->AddItem(1, 1);
    EXPECT_TRUE(inventory->m_slots.empty());
    EXPECT_TRUE(log.Contains("no slot template"));
}

// The result is an index into Items, not an id, and -1 means no match. Id 1 occurs at indices 1
// and 2 and the look-up gives 1, so the order of the list decides between duplicates.
TEST(ItemsDatabaseTest, FindsTheFirstEntryWithTheId) {
    ItemsDatabase db;
    db.Items = {{"Pill", 0, nullptr}, {"Key", 1, nullptr}, {"Spare key", 1, nullptr}};
    EXPECT_EQ(db.GetItemInDatabaseByID(1), 1);
    EXPECT_EQ(db.GetItemInDatabaseByID(0), 0);
    EXPECT_EQ(db.GetItemInDatabaseByID(5), -1);
    EXPECT_EQ(db.GetItemInDatabaseByID(-1), -1);
}

TEST(EquipTest, ThePlayerEnteringPutsItOnAndLeavingChangesNothing) {
    RegisterInteractComponents();
    RegisterPhysicsComponents();
    lb::test::TestWorld world;
    world.time.SetFixedStep(1.0f / 60.0f);
    Scene& s = world.scene();
    GameObject* zone = s.CreateObject("Zone");
    auto* box = zone->AddComponent<BoxCollider>();
    // The box reaches one unit from the origin on each axis. The actor's sphere of radius 0.3 is
    // well outside it at z = -9 and fully inside at the origin.
    box->size = Vec3(2);
    box->isTrigger = true;
    auto* equip = zone->AddComponent<Equip>();
    equip->pasang = s.CreateObject("Mask");
    equip->lepas = s.CreateObject("BareFace");
    equip->pasang->SetActive(false);
    GameObject* actor = s.CreateObject("Actor");
    actor->SetTag("Enemy");
    actor->transform().SetPosition({0, 0, -9});
    actor->AddComponent<SphereCollider>()->radius = 0.3f;
    // A kinematic body is not moved by gravity or contacts, so the actor stays exactly where the
    // test puts it.
    actor->AddComponent<Rigidbody>()->isKinematic = true;
    world.Frame();

    actor->transform().SetPosition({0, 0, 0});
    world.Frame();
    EXPECT_FALSE(equip->pasang->activeSelf()) << "only the player";
    // The actor has to leave before its tag changes. Otherwise it would already be inside as the
    // player and there would be no new entry to react to.
    actor->transform().SetPosition({0, 0, -9});
    world.Frame();
    actor->SetTag("Player");
    actor->transform().SetPosition({0, 0, 0});
    world.Frame();
    EXPECT_TRUE(equip->pasang->activeSelf());
    EXPECT_FALSE(equip->lepas->activeSelf());
    actor->transform().SetPosition({0, 0, -9});
    world.Frame();
    // Same expectations as before leaving: the swap is one way, and walking out does not restore
    // the first object.
    EXPECT_TRUE(equip->pasang->activeSelf());
    EXPECT_FALSE(equip->lepas->activeSelf());
}

}  // namespace
}  // namespace lb::game::test
