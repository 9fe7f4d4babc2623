// The tap ray and the dispatch: usable objects, items, terminals, doors,
// tips, and objects that carry several of them at once.
#include "InteractFixture.h"

#include "game/interact/InteractCallEvent.h"
#include "game/interact/SetActive.h"
#include "game/interact/TriggerEvents.h"

namespace lb::game::test {
namespace {

// One lamp serves as the probe for every usable object a test makes: Usable wires an event that
// hides it, and Fired reads it and lights it again. As the lamp is shared, Fired tells that some
// usable object has fired since the last check, not which one, so tests with several objects check
// after each tap.
class DispatchTest : public InteractTest {
protected:
    GameObject* lamp = nullptr;

    /// A usable object whose event hides `lamp`.
    InteractObject* Usable(const std::string& name, Vec3 at, int needs) {
        // Made on the first call and shared by later ones. Fired reads the lamp without a null
        // check, so a test has to call Usable before it.
        if (!lamp) lamp = scene().CreateObject("Lamp");
        auto* u = Tappable(name, at)->AddComponent<InteractObject>();
        // An id of -1 means that no item is needed; other values are compared with the dropped
        // item's id.
        u->m_itemToInteractId = needs;
        // The event sets the lamp to false rather than toggling it, so two firings before a check
        // look the same as one.
        u->Interact_Event.Add({lamp, "GameObject", "SetActive", OperationArg{false}});
        return u;
    }
    // Reading also resets: the lamp is active again on return, so a second call with no firing in
    // between gives false.
    bool Fired() {
        const bool fired = !lamp->activeSelf();
        lamp->SetActive(true);
        return fired;
    }
    void Give(int id, int count) { inventory->AddItem(id, count); }
};

// --- usable objects -----------------------------------------------------------

struct UsableCase {
    const char* name;
    int needs;           // m_itemToInteractId
    bool oneTime;
    bool removeAfterUse;
    bool usedBefore;     // m_used already set
    int dragID;          // -1 for a tap
    bool fires;
    const char* tip;     // "" for none
    int keysLeft;        // of 2 held keys (id 1)
};

// Joins the level fixture with gtest's parameter source. Each row runs on a fixture of its own, so
// held items and used flags don't carry over from row to row.
class UsableObjectTest : public DispatchTest, public ::testing::WithParamInterface<UsableCase> {};

TEST_P(UsableObjectTest, TapOrDrop) {
    const UsableCase& c = GetParam();
    Build();
    InteractObject* u = Usable("Box", {0, 0, 5}, c.needs);
    u->m_useOneTime = c.oneTime;
    u->m_removeItemAfterUse = c.removeAfterUse;
    u->m_used = c.usedBefore;
    // Two keys and one crowbar are held, so a row can drop either, and a used-up key shows as 2 -
    // 1 = 1 instead of an absent slot.
    Give(1, 2);
    Give(2, 1);
    world.Frame();
    // Rows without a tip compare with the text that stood here before the tap, so they detect a
    // change without assuming what the line starts with.
    const std::string tipBefore = tip->text;

    // DropItemCheck gets just the item id, so the pointer has to be over the box already when the
    // drop is made. The tap branch sets the same point again.
    world.input.SetMousePosition(ScreenOf(&u->gameObject()));
    if (c.dragID == -1) {
        TapAt(ScreenOf(&u->gameObject()));
    } else {
        interact->DropItemCheck(c.dragID);
    }
    EXPECT_EQ(Fired(), c.fires);
    if (std::string(c.tip).empty())
        EXPECT_EQ(tip->text, tipBefore);
    else
        EXPECT_TRUE(TipShown(c.tip)) << tip->text;
    EXPECT_EQ(HeldCount(1), c.keysLeft);
    // A used flag that was set stays set; an unset one turns on when a one-time object fires.
    // OneTimeFirstUse gives false || (true && true) = true, while KeyDroppedAndUsedUp gives false
    // || (false && true) = false even though its key is gone.
    EXPECT_EQ(u->m_used, c.usedBefore || (c.oneTime && c.fires));
}

// The rows vary the needed id, the flags and the dropped id against the same inventory. A tap
// never counts as offering a held item: NeedsKeyTapped shows the tip although two keys are held.
// The name of a row becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, UsableObjectTest,
    ::testing::Values(
        UsableCase{"NeedsNothingTapped", -1, false, false, false, -1, true, "", 2},
        UsableCase{"NeedsNothingAnyItemDropped", -1, false, true, false, 2, true, "", 2},
        UsableCase{"NeedsKeyTapped", 1, false, false, false, -1, false, "You need a Key", 2},
        UsableCase{"NeedsKeyOtherItemDropped", 1, false, false, false, 2, false, "You need a Key", 2},
        UsableCase{"NeedsKeyKeyDropped", 1, false, false, false, 1, true, "", 2},
        UsableCase{"KeyDroppedAndUsedUp", 1, false, true, false, 1, true, "Used a Key", 1},
        UsableCase{"OneTimeFirstUse", 1, true, true, false, 1, true, "Used a Key", 1},
        UsableCase{"OneTimeUsedShowsNoTip", 1, true, false, true, -1, false, "", 2},
        // A used one-time object does nothing with the key: it is not used up.
        UsableCase{"OneTimeUsedKeepsTheKey", 1, true, true, true, 1, false, "", 2},
        UsableCase{"UsedButNotOneTimeStillTips", 1, false, false, true, -1, false,
                   "You need a Key", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One tap has to reach all three components on the object. Each leaves its own trace: the hidden
// lamp, the open door and the tip, so a dispatch that stopped at the first match would fail here.
TEST_F(DispatchTest, EveryRowOfAnObjectWithSeveralComponentsRuns) {
    Build();
    InteractObject* u = Usable("Gate", {0, 0, 5}, -1);
    GameObject* o = &u->gameObject();
    auto* door = o->AddComponent<Door>();
    auto* auto_ = o->AddComponent<AutomaticDoor>();
    // An automatic door without its power answers with a tip, which makes its turn visible without
    // waiting for any door movement.
    auto_->m_needPower = true;
    world.Frame();

    Tap(o);
    EXPECT_TRUE(Fired());
    EXPECT_TRUE(door->m_isOpen);
    EXPECT_TRUE(TipShown("No Power!"));
}

// Item and picture both start a flight that moves the object itself, so they can't both run. The
// item wins the tap and the picture's flight flag stays off.
TEST_F(DispatchTest, AnItemOnAPictureIsTakenAndThePictureWaits) {
    Build();
    GameObject* o = Tappable("Both", {0, 0, 5});
    o->AddComponent<Item>()->itemID = 2;
    o->AddComponent<PicturePaper>();
    world.Frame();
    Tap(o);
    EXPECT_TRUE(interact->m_takeItem);
    EXPECT_FALSE(interact->m_readPaper) << "one flight at a time";
}

// --- the tap ray ------------------------------------------------------------------

TEST_F(DispatchTest, TheRayNeedsTheTagTheLayersAndTheLength) {
    Build();
    // Build sets the ray length to 50, so a box centred 60 units ahead is out of reach.
    InteractObject* far = Usable("Far", {0, 0, 60}, -1);
    InteractObject* untagged = Usable("Untagged", {1, 0, 5}, -1);
    untagged->gameObject().SetTag("Untagged");
    InteractObject* hidden = Usable("OtherLayer", {-1, 0, 5}, -1);
    hidden->gameObject().SetLayer(9);
    // Every layer bit except 9 is set. The other objects remain in the mask, so this change
    // excludes just the one called OtherLayer.
    interact->interactLayers = LayerMask{~(1u << 9)};
    // The control case: it meets all three conditions. Without it the checks above would also pass
    // if taps never fired anything.
    InteractObject* near = Usable("Near", {0, 1, 5}, -1);
    world.Frame();

    for (InteractObject* u : {far, untagged, hidden}) {
        Tap(&u->gameObject());
        EXPECT_FALSE(Fired()) << u->gameObject().name();
    }
    Tap(&near->gameObject());
    EXPECT_TRUE(Fired());
}

TEST_F(DispatchTest, AnUntaggedObjectInFrontHidesATaggedOneBehind) {
    Build();
    InteractObject* u = Usable("Behind", {0, 0, 8}, -1);
    // The wall is a cube of side 2 at z = 4, so it fills z from 3 to 5 and blocks the line from
    // the camera at the origin to the box at z = 8. It has no interaction tag, yet its layer is in
    // the mask, so the nearest hit ends the search.
    scene().CreateObject("Wall")->AddComponent<BoxCollider>()->size = Vec3(2);
    scene().FindObject("Wall")->transform().SetPosition({0, 0, 4});
    world.Frame();
    Tap(&u->gameObject());
    EXPECT_FALSE(Fired());
}

TEST_F(DispatchTest, LockedPlayerOrATapOverTheInterfaceDoesNothing) {
    Build();
    Give(1, 1);  // a slot, whose icon covers its part of the screen
    InteractObject* u = Usable("Box", {0, 0, 5}, -1);
    world.Frame();

    player->locked = true;
    Tap(&u->gameObject());
    EXPECT_FALSE(Fired());
    player->locked = false;

    // Put the slot's icon over the box on screen.
    Slot* slot = inventory->m_slots[0];
    auto* rt = slotPanel->GetComponent<RectTransform>();
    // Equal anchors of 0.5 move the panel to the middle of the 800 by 600 screen. The box lies
    // straight ahead of the camera, so it is seen at that same point.
    rt->anchorMin = rt->anchorMax = Vec2(0.5f, 0.5f);
    world.Frame();
    // Asserted first so that a layout error shows up as such and not as a wrongly dispatched tap
    // in the check below.
    ASSERT_TRUE(slot->m_icon->GetComponent<RectTransform>()->Contains(ScreenOf(&u->gameObject())));
    Tap(&u->gameObject());
    EXPECT_FALSE(Fired());

    // Without the interface in the way the same tap works.
    slotPanel->SetActive(false);
    Tap(&u->gameObject());
    EXPECT_TRUE(Fired());
}

TEST_F(DispatchTest, TouchModeDispatchesEveryBeginningTouchAndIgnoresTheButton) {
    Build(/*touchMode=*/true);
    InteractObject* a = Usable("A", {-1, 0, 5}, -1);
    auto* door = Tappable("Door", {1, 0, 5})->AddComponent<Door>();
    world.Frame();

    // The touches are started by hand because TapAt runs a frame of its own, and here both fingers
    // must begin in the same frame.
    world.input.TouchBegin(1, ScreenOf(&a->gameObject()));
    world.input.TouchBegin(2, ScreenOf(&door->gameObject()));
    world.Frame();
    // This check also lights the lamp again, which lets the one after the held frames notice a
    // repeated firing.
    EXPECT_TRUE(Fired());
    EXPECT_TRUE(door->m_isOpen);

    // Held fingers are not new taps.
    world.Frames(3);
    EXPECT_FALSE(Fired());
    EXPECT_TRUE(door->m_isOpen);

    // The mouse button path is off in touch mode.
    world.input.TouchEnd(1);
    world.input.TouchEnd(2);
    world.Frames(2);
    world.input.SetMousePosition(ScreenOf(&a->gameObject()));
    // Pressed directly, since TapAt would send a touch in this mode and the button would go
    // untested.
    world.input.PressButton("Interact");
    world.Frame();
    world.input.ReleaseButton("Interact");
    EXPECT_FALSE(Fired());
}

TEST_F(DispatchTest, WithoutAMainCameraATapSaysSoOnce) {
    Build();
    InteractObject* u = Usable("Box", {0, 0, 5}, -1);
    const Vec2 at = ScreenOf(&u->gameObject());
    // The fixture's camera pointer still works, but no object carries the main camera tag any
    // more, so the tap has nothing to cast through.
    camera->gameObject().SetTag("Untagged");
    world.Frame();
    LogCapture log;
    // Two taps with one expected line: the message must not repeat for each tap.
    TapAt(at);
    TapAt(at);
    EXPECT_FALSE(Fired());
    EXPECT_EQ(log.Count("Interact: no main camera to cast the tap through"), 1u);
}

// --- items --------------------------------------------------------------------------

TEST_F(DispatchTest, ATakenItemFliesShowsItsTipAndLandsInTheInventory) {
    Build();
    GameObject* o = Tappable("Keys", {0, 0, 6});
    auto* item = o->AddComponent<Item>();
    item->itemID = 1;
    item->itemCount = 2;
    item->pickupSound = MakeSound("jingle");
    world.Frame();

    Tap(o);
    ASSERT_EQ(PointSounds("jingle").size(), 1u);
    EXPECT_EQ(PointSounds("jingle")[0].position, interact->transform().position());
    // The object becomes a child of the examine point in the frame of the tap, before the flight
    // has arrived.
    EXPECT_EQ(o->transform().parent(), examine);
    ASSERT_GT(FramesUntil([&] { return interact->m_itemTakeState == 1; }), 0);
    // Exact equality holds because the item is snapped to the point on arrival; easing alone would
    // leave a small gap.
    EXPECT_EQ(o->transform().position(), examine->position());
    EXPECT_TRUE(TipShown("You take a Key"));
    // The tip comes on arrival, but the inventory is filled only when the show time is over.
    EXPECT_TRUE(inventory->m_slots.empty());

    // The show time is 1 second. Stopping two frames short checks that the item is still on show,
    // without depending on the exact frame in which the timer ends.
    world.Wait(1.0f - 2 * kFrame);
    EXPECT_EQ(interact->m_itemTakeState, 1);
    ASSERT_GT(FramesUntil([&] { return !interact->m_takeItem; }), 0);
    EXPECT_EQ(interact->m_itemTakeState, 0);
    EXPECT_EQ(interact->m_item, nullptr);
    EXPECT_EQ(SlotIds(), std::vector<int>{1});
    EXPECT_EQ(HeldCount(1), 2);
    // The object is looked up one frame after the flight ends, so its removal has time to take
    // effect.
    world.Frame();
    EXPECT_EQ(scene().FindObject("Keys"), nullptr);
}

TEST_F(DispatchTest, AnEyePillItemGivesOnePillAndNoSlot) {
    Build();
    GameObject* o = Tappable("Pill", {0, 0, 6});
    auto* item = o->AddComponent<Item>();
    item->itemID = 0;
    // The count of 5 is set to show that it isn't used: the item with id 0 adds one pill to the
    // controller and makes no slot.
    item->itemCount = 5;
    world.Frame();
    Tap(o);
    ASSERT_GT(FramesUntil([&] { return interact->m_itemTakeState == 1; }), 0);
    EXPECT_TRUE(TipShown("You take a Eye pill"));
    ASSERT_GT(FramesUntil([&] { return !interact->m_takeItem; }), 0);
    EXPECT_EQ(gc->m_eyesCount, 1);
    EXPECT_TRUE(inventory->m_slots.empty());
}

// --- tips ----------------------------------------------------------------------------

TEST_F(DispatchTest, DoorTipsAndAnItemIdOutsideTheCatalogue) {
    Build();
    auto* jammed = Tappable("Jammed", {-1, 0, 5})->AddComponent<AutomaticDoor>();
    jammed->m_jamned = true;
    // Both flags are set to fix their priority: the jammed tip is given before the lock is
    // considered.
    jammed->m_locked = true;
    auto* unpowered = Tappable("Unpowered", {1, 0, 5})->AddComponent<AutomaticDoor>();
    unpowered->m_needPower = true;
    auto* odd = Tappable("Odd", {0, 1, 5})->AddComponent<AutomaticDoor>();
    odd->m_locked = true;
    odd->m_keyId = 9;  // no such position in the catalogue
    // The catalogue has four entries at positions 0 to 3, so 4 is the first id past its end.
    InteractObject* u = Usable("Box", {0, -1, 5}, 4);
    world.Frame();

    Tap(&jammed->gameObject());
    EXPECT_TRUE(TipShown("Door is jamned!"));
    Tap(&unpowered->gameObject());
    EXPECT_TRUE(TipShown("No Power!"));

    LogCapture log;
    Tap(&odd->gameObject());
    // The tip from the unpowered door is still up, as its 3 seconds last far longer than the few
    // frames between taps. Seeing it unchanged proves that the bad id wrote no tip.
    EXPECT_TRUE(TipShown("No Power!")) << "nothing is read past the catalogue";
    Tap(&u->gameObject());
    EXPECT_TRUE(TipShown("No Power!"));
    size_t catalogueLines = 0;
    // Matched by a common part of the text because the two lines differ in the position they
    // report.
    for (const std::string& line : log.Lines())
        if (line.find("item catalogue") != std::string::npos) ++catalogueLines;
    EXPECT_EQ(catalogueLines, 2u) << "one line for each tip not shown";
    EXPECT_TRUE(log.Contains("position 9"));
    EXPECT_TRUE(log.Contains("position 4"));
}

// --- the small ones --------------------------------------------------------------------

class SmallInteractTest : public ::testing::Test {
protected:
    // Needs no level, camera or inventory: just a trigger cube of side 2 around the origin,
    // reaching from -1 to 1 on each axis, and two plain objects for events to act on.
    void SetUp() override {
        RegisterInteractComponents();
        world.time.SetFixedStep(1.0f / 60.0f);
        zone = world.scene().CreateObject("Zone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = Vec3(2);
        box->isTrigger = true;
        a = world.scene().CreateObject("A");
        b = world.scene().CreateObject("B");
    }
    // Makes a body that starts at z = -10, well outside the zone. It is kinematic, so it stays
    // where Move puts it. The tag also serves as its name.
    GameObject* Actor(const std::string& tag) {
        GameObject* o = world.scene().CreateObject(tag);
        o->SetTag(tag);
        o->transform().SetPosition({0, 0, -10});
        o->AddComponent<SphereCollider>()->radius = 0.3f;
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
    // The frame after the move runs one physics step, so entering or leaving the zone has been
    // reported by the time this returns.
    void Move(GameObject* o, Vec3 at) {
        o->transform().SetPosition(at);
        world.Frame();
    }
    lb::test::TestWorld world;
    GameObject* zone = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

// The enemy goes in first and stays there, which shows that the swap depends on the player's tag
// and not on the zone being empty.
TEST_F(SmallInteractTest, SetActiveSwapsItsObjectsWhileThePlayerIsInside) {
    auto* swap = zone->AddComponent<SetActive>();
    swap->muncul = a;
    swap->hilang = b;
    a->SetActive(false);
    GameObject* enemy = Actor("Enemy");
    GameObject* player = Actor("Player");
    world.Frame();

    Move(enemy, {0, 0, 0});
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    Move(player, {0, 0, 0});
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    Move(player, {0, 0, 10});
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());

    // Either object may be left empty.
    swap->muncul = nullptr;
    // The first object was hidden when the player left and is no longer referenced, so it stays
    // hidden while the second is still switched off.
    Move(player, {0, 0, 0});
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(SmallInteractTest, TriggerEventsFiresOnceAndLoadStateReplaysOnlyWhenActivated) {
    auto* events = zone->AddComponent<TriggerEvents>();
    // The two events act on different objects: the first hides one on entry, the second hides the
    // other on replay, so the checks can tell them apart.
    events->interactEvent.Add({a, "GameObject", "SetActive", OperationArg{false}});
    events->OnSaveEvent.Add({b, "GameObject", "SetActive", OperationArg{false}});
    GameObject* player = Actor("Player");
    world.Frame();

    events->LoadState();
    EXPECT_TRUE(b->activeSelf()) << "not activated yet";
    Move(player, {0, 0, 0});
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(events->activated);
    // Shown again by hand so that a second firing on the next entry would be visible.
    a->SetActive(true);
    Move(player, {0, 0, 10});
    Move(player, {0, 0, 0});
    EXPECT_TRUE(a->activeSelf()) << "once per scene load";
    events->LoadState();
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(SmallInteractTest, InteractCallEventFiresItsEventWhenCalledByName) {
    auto* call = zone->AddComponent<InteractCallEvent>();
    call->interactEvent.Add({a, "GameObject", "SetActive", OperationArg{false}});
    // The operation is looked up by its name in the class data and called with no arguments, the
    // way a caller that knows only the name would do it. The null check has to stop the test
    // before the pointer is used.
    const OperationInfo* op = call->classInfo()->FindOperation("InteractCall");
    ASSERT_NE(op, nullptr);
    std::string error;
    ASSERT_TRUE(Registry::Call(*call, *op, {}, error)) << error;
    EXPECT_FALSE(a->activeSelf());
}

}  // namespace
}  // namespace lb::game::test
