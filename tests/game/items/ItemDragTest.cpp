// Dragging an inventory icon onto the world, with the mouse and with touches.
#include "../interact/InteractFixture.h"

namespace lb::game::test {
namespace {

// Plays whole drags through the simulated input, one frame per step, and checks what the drop does
// to the inventory, the door and the icon. Level prepares a locked door that takes item 1 and a
// slot holding that item; MouseDrag or the touch calls then move the icon from its slot to a
// screen point. During the drag the icon hangs under the game panel, and on release it goes back
// to its slot, or disappears with it when the last item was used. The cached slot and icon
// pointers are therefore valid only while at least one key is left.
class ItemDragTest : public InteractTest {
protected:
    AutomaticDoor* door = nullptr;
    Slot* slot = nullptr;
    GameObject* icon = nullptr;

    /// A locked door in front of the camera and `keys` keys in the inventory.
    void Level(bool touchMode, int keys) {
        // Build comes first because it creates the scene and the inventory that the following
        // lines use.
        Build(touchMode);
        GameObject* o = Tappable("Door", {0, 0, 6}, 2);
        door = o->AddComponent<AutomaticDoor>();
        door->m_locked = true;
        door->m_keyId = 1;
        inventory->AddItem(1, keys);
        slot = inventory->m_slots[0];
        icon = &slot->m_icon->gameObject();
        // One frame lets the new door and slot settle before a test reads their screen positions.
        world.Frame();
    }
    // Read afresh on each call, so during a drag it gives the icon's current place and not the
    // slot's.
    Vec2 IconCentre() { return icon->GetComponent<RectTransform>()->ScreenCenter(); }
    Vec2 DoorPoint() { return ScreenOf(&door->gameObject()); }

    /// Presses on the icon, drags to `to` in a few frames, checks the icon
    /// follows, and releases there.
    void MouseDrag(Vec2 to) {
        world.input.SetMousePosition(IconCentre());
        world.input.SetMouseButton(0, true);
        world.Frame();
        for (int i = 1; i <= 3; ++i) {
            // The fraction is taken of the distance that is left, because IconCentre moves along
            // with the drag. The icon covers 1/3, then 2/3 of the rest (7/9 in all), then the
            // whole rest, so the last step lands on the target.
            world.input.SetMousePosition(IconCentre() + (to - IconCentre()) * (float(i) / 3));
            world.Frame();
        }
        // Both checks have to come before the release, which puts the icon back or may destroy it.
        EXPECT_EQ(icon->transform().parent(), &gamePanel->transform()) << "drawn above the inventory";
        EXPECT_EQ(Vec2(icon->transform().position()), to);
        world.input.SetMouseButton(0, false);
        world.Frame();
    }
    void ExpectBackInSlot() {
        EXPECT_EQ(icon->transform().parent(), &slot->transform());
        // The local position must be zero as well. Reparenting alone could leave the icon at the
        // drop point.
        EXPECT_EQ(icon->transform().localPosition(), Vec3(0.0f));
    }
};

TEST_F(ItemDragTest, AKeyDroppedOnItsDoorWithTheMouseIsUsedAndTheIconReturns) {
    // Two keys, so that one remains after the drop and the slot and icon can still be inspected.
    Level(false, 2);
    MouseDrag(DoorPoint());
    EXPECT_EQ(HeldCount(1), 1);
    EXPECT_TRUE(TipShown("Used a Key"));
    EXPECT_TRUE(door->unlocking());
    ExpectBackInSlot();
}

TEST_F(ItemDragTest, ReleasedOverEmptySpaceOrAnUntaggedObjectNothingHappens) {
    Level(false, 1);
    GameObject* crate = scene().CreateObject("Crate");
    // Off to the left at the door's depth, so the ray towards the crate does not meet the door. It
    // has a collider and can be hit, but carries no tag.
    crate->transform().SetPosition({-2, 0, 6});
    crate->AddComponent<BoxCollider>();
    world.Frame();
    // Both targets are tried in one level. The second drag starts from the slot again, which works
    // only if the first one put the icon back properly.
    for (Vec2 to : {Vec2(700, 500), ScreenOf(crate)}) {
        MouseDrag(to);
        EXPECT_EQ(HeldCount(1), 1);
        EXPECT_FALSE(tip->gameObject().activeSelf());
        EXPECT_FALSE(door->unlocking());
        ExpectBackInSlot();
    }
}

TEST_F(ItemDragTest, ALockedPlayersDropDoesNothingButTheIconStillMovesAndReturns) {
    Level(false, 1);
    // The lock blocks only the use of the item; picking up, following and returning do not depend
    // on it.
    player->locked = true;
    MouseDrag(DoorPoint());
    EXPECT_EQ(HeldCount(1), 1);
    EXPECT_FALSE(door->unlocking());
    ExpectBackInSlot();
}

TEST_F(ItemDragTest, TheLastKeyTakesItsSlotAndIconWithIt) {
    Level(false, 1);
    MouseDrag(DoorPoint());
    EXPECT_TRUE(inventory->m_slots.empty());
    icon = nullptr;  // freed with the slot at the end of the release frame
    world.Frame();
    EXPECT_EQ(slotPanel->transform().childCount(), 0);
    // The drag had moved the icon out of its slot and under this panel, so destroying the slot
    // without first returning the icon would leave it here.
    EXPECT_EQ(gamePanel->transform().childCount(), 0) << "no icon is left behind";
    EXPECT_EQ(scene().FindObject("Canvas/GamePanel/Icon"), nullptr);
}

TEST_F(ItemDragTest, WithTouchesTheIconFollowsTheFirstFingerOnly) {
    Level(true, 2);
    // Finger ids 3 and 4 instead of 0 and 1, so the drag has to remember the id it started with
    // and cannot rely on an index.
    world.input.TouchBegin(3, IconCentre());
    world.Frame();
    world.input.TouchMove(3, DoorPoint());
    world.Frame();
    EXPECT_EQ(Vec2(icon->transform().position()), DoorPoint());

    // A second finger comes down and moves: the icon stays with the first.
    world.input.TouchBegin(4, {700, 500});
    world.Frame();
    world.input.TouchMove(4, {650, 450});
    // Both fingers move within the same frame. The one-pixel shift shows whose position was used,
    // and the point still lies on the door.
    world.input.TouchMove(3, DoorPoint() + Vec2(1, 0));
    world.Frame();
    EXPECT_EQ(Vec2(icon->transform().position()), DoorPoint() + Vec2(1, 0));

    // The drop happens when the first finger lifts, even though the second is still on the screen.
    world.input.TouchEnd(3);
    world.Frame();
    EXPECT_EQ(HeldCount(1), 1);
    EXPECT_TRUE(door->unlocking());
    ExpectBackInSlot();
    // Lifting the leftover finger and running on must cause no second drop or error.
    world.input.TouchEnd(4);
    world.Frames(2);
}

}  // namespace
}  // namespace lb::game::test
