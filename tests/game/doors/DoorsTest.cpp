// Manual doors and automatic doors: clips, sides, actors, locks, keys, power.
#include "../interact/InteractFixture.h"

namespace lb::game::test {
namespace {

class DoorsTest : public InteractTest {
protected:
    // Filled in by AutoDoor and owned by the scene. A test that builds a manual door leaves them
    // null.
    AutomaticDoor* door = nullptr;
    Animation* anim = nullptr;
    DoorTrigger* sideA = nullptr;
    DoorTrigger* sideB = nullptr;
    GameObject* triggers = nullptr;

    /// An automatic door at z = 6 across the camera's view, side A from z = 3.9 to 6.1, B from 5.9 to 8.1.
    void AutoDoor(bool locked, bool jammed, bool needPower, int keyId = 1) {
        // Stored for Build, which runs at the end of AutoDoor. The settings are captured by value
        // and the fixture by pointer, so that the function can fill in the members above.
        extra = [=, this](Scene& s) {
            GameObject* o = s.CreateObject("AutoDoor");
            o->SetTag("Interact");
            o->transform().SetPosition({0, 0, 6});
            o->AddComponent<BoxCollider>()->size = Vec3(2, 2, 0.2f);
            // Each clip lasts one second. The two sides have clips of their own, so a test can
            // tell from the clip which way the door opened.
            anim = AddAnimation(o, {{"OpenA", 1}, {"OpenB", 1}, {"CloseA", 1}, {"CloseB", 1}});
            door = o->AddComponent<AutomaticDoor>();
            door->m_doorAnimation = anim;
            door->m_open_A_Name = "OpenA";
            door->m_open_B_Name = "OpenB";
            door->m_close_A_Name = "CloseA";
            door->m_close_B_Name = "CloseB";
            door->m_locked = locked;
            door->m_jamned = jammed;
            door->m_needPower = needPower;
            door->m_keyId = keyId;
            door->m_openSound = MakeSound("open");
            door->m_closeSound = MakeSound("close");
            door->m_unlockSound = MakeSound("unlock");
            // Has to exist, like the door, before Side is called: Side hangs the volume under this
            // object and points it back at the door. Switching this one object off silences both
            // sides at once.
            triggers = s.CreateObject("Triggers", &o->transform());
            // The two volumes overlap in the doorway, so crossing never leaves both.
            sideA = Side(s, "SideA", 0, -1);
            sideB = Side(s, "SideB", 1, 1);
            door->m_triggerA = sideA;
            door->m_triggerB = sideB;
            door->m_triggersParent = triggers;
        };
        Build();
    }
    // Places a volume 1 m before or behind the door. It is 2.2 m deep, so side A around z = 5
    // reaches from 3.9 to 6.1.
    DoorTrigger* Side(Scene& s, const std::string& name, int id, float z) {
        GameObject* o = s.CreateObject(name, &triggers->transform());
        o->transform().SetLocalPosition({0, 0, z});
        auto* box = o->AddComponent<BoxCollider>();
        box->size = Vec3(2, 2, 2.2f);
        box->isTrigger = true;
        auto* t = o->AddComponent<DoorTrigger>();
        t->triggerID = id;
        t->m_automaticDoor = door;
        return t;
    }
    GameObject* Actor(const std::string& name, const std::string& tag) {
        GameObject* o = scene().CreateObject(name);
        o->SetTag(tag);
        // At x = 5, well outside the volumes, which end at x = 1, so an actor touches nothing
        // until a test moves it.
        o->transform().SetPosition({5, 0, 0});
        o->AddComponent<SphereCollider>()->radius = 0.3f;
        // Kinematic, so it stays where the test puts it instead of falling or being pushed.
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
    // Jumps straight to the new place and runs one frame, so that the volumes notice the change
    // before the next check.
    void Move(GameObject* actor, float z) {
        actor->transform().SetPosition({0, 0, z});
        world.Frame();
    }
    void Away(GameObject* actor) {
        actor->transform().SetPosition({5, 0, 0});
        world.Frame();
    }
    // Counts from the start of the test, not since the last call, so a count that stays the same
    // means no new sound.
    size_t Played(const std::string& clip) const { return PointSounds(clip).size(); }
};

TEST_F(DoorsTest, AManualDoorTogglesOnTapsButNotWhileItsClipPlays) {
    Build();
    GameObject* o = Tappable("Door", {0, 0, 5});
    Animation* clips = AddAnimation(o, {{"Open", 1}, {"Close", 1}});
    auto* manual = o->AddComponent<Door>();
    manual->m_doorAnimation = clips;
    manual->m_openDoorAnimationName = "Open";
    manual->m_closeDoorAnimationName = "Close";
    manual->openSound = MakeSound("creak");
    manual->closeSound = MakeSound("slam");
    world.Frame();

    Tap(o);
    EXPECT_TRUE(manual->m_isOpen);
    EXPECT_TRUE(clips->IsPlaying("Open"));
    ASSERT_EQ(PointSounds("creak").size(), 1u);
    EXPECT_EQ(PointSounds("creak")[0].position, Vec3(0, 0, 5));
    // Half of the one-second clip has played, so this tap falls in the middle of the swing and
    // must change neither the state nor the sounds.
    world.Wait(0.5f);
    Tap(o);
    EXPECT_TRUE(manual->m_isOpen) << "mid-swing taps are ignored";
    EXPECT_TRUE(PointSounds("slam").empty());
    // 0.5 and 0.6 seconds together pass the clip's one second, so the door takes taps again.
    world.Wait(0.6f);
    ASSERT_FALSE(clips->IsPlaying());
    Tap(o);
    EXPECT_FALSE(manual->m_isOpen);
    EXPECT_TRUE(clips->IsPlaying("Close"));
    EXPECT_EQ(PointSounds("slam").size(), 1u);
}

// True stands for side A and false for side B.
class DoorSideTest : public DoorsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DoorSideTest, OpensFromEitherSideAndClosesTheWayItOpened) {
    const bool fromA = GetParam();
    AutoDoor(false, false, false);
    GameObject* p = Actor("Walker", "Player");
    world.Frame();
    EXPECT_TRUE(triggers->activeSelf());

    // At z = 4 the 0.3 m sphere touches side A alone, which ends at 6.1 while B begins at 5.9. At
    // z = 8 it touches B alone.
    Move(p, fromA ? 4 : 8);
    // State 0 is shut, 1 is opened from side A and 2 is opened from side B.
    EXPECT_EQ(door->m_state, fromA ? 1 : 2);
    EXPECT_TRUE(anim->IsPlaying(fromA ? "OpenA" : "OpenB"));
    ASSERT_EQ(Played("open"), 1u);
    EXPECT_EQ(PointSounds("open")[0].position, Vec3(0, 0, 6));

    // Crossing to the other side neither re-opens nor closes it.
    Move(p, 6);
    // The stop at z = 6 stood in both volumes, so the far side was marked before the near one is
    // left here. A direct jump would leave one side and enter the other in the same frame.
    Move(p, fromA ? 8 : 4);
    EXPECT_EQ(door->m_state, fromA ? 1 : 2);
    EXPECT_EQ(Played("open"), 1u);
    EXPECT_EQ(Played("close"), 0u);

    Away(p);
    EXPECT_EQ(door->m_state, 0);
    // The closing clip follows the side the door was opened from, although the walker left by the
    // other one.
    EXPECT_TRUE(anim->IsPlaying(fromA ? "CloseA" : "CloseB"));
    EXPECT_EQ(Played("close"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sides, DoorSideTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "A" : "B"; });

// A side remembers one flag and no count of actors. The test fixes what follows from that, so a
// change to counting would have to change it too.
TEST_F(DoorsTest, TwoActorsInOneSideCountAsOneFlag) {
    AutoDoor(false, false, false);
    GameObject* player = Actor("Player1", "Player");
    GameObject* enemy = Actor("Enemy1", "Enemy");
    GameObject* crate = Actor("Crate", "Untagged");
    world.Frame();

    Move(crate, 4);
    EXPECT_EQ(door->m_state, 0) << "only players and enemies open it";
    Away(crate);
    Move(enemy, 4);
    EXPECT_EQ(door->m_state, 1) << "enemies open doors like the player";
    // The enemy has already set the flag, so the player's entry adds nothing that could outlast
    // the enemy's leaving.
    Move(player, 4);
    Away(enemy);
    // The side's flag was cleared by the enemy leaving: the door closes with the player inside.
    EXPECT_EQ(door->m_state, 0);
    EXPECT_FALSE(sideA->m_actorOnTrigger);
}

struct StartCase {
    const char* name;
    bool locked, jammed, needPower;
    const char* tapTip;
};

class DoorStartTest : public DoorsTest, public ::testing::WithParamInterface<StartCase> {};

// A lock, a jam or missing power each keeps the door's volumes switched off from the start. Both
// sides are tried, one with a player and one with an enemy, and then a tap has to name the reason.
TEST_P(DoorStartTest, AGatedDoorStartsWithItsTriggersOffAndStaysShut) {
    const StartCase& c = GetParam();
    // Item 2 instead of the default, so the tip for the locked door must look up the name of its
    // own key.
    AutoDoor(c.locked, c.jammed, c.needPower, 2);
    GameObject* player = Actor("P", "Player");
    GameObject* enemy = Actor("E", "Enemy");
    world.Frame();
    EXPECT_FALSE(triggers->activeSelf());
    Move(player, 4);
    Move(enemy, 8);
    EXPECT_EQ(door->m_state, 0);
    EXPECT_TRUE(Played("open") == 0u);

    Away(player);
    Tap(&door->gameObject());
    EXPECT_TRUE(TipShown(c.tapTip)) << tip->text;
}

// The last case sets two gates at once: the jam is reported before the lock, and no key is asked
// for.
INSTANTIATE_TEST_SUITE_P(
    States, DoorStartTest,
    ::testing::Values(StartCase{"Locked", true, false, false, "You need a Crowbar"},
                      StartCase{"Jammed", false, true, false, "Door is jamned!"},
                      StartCase{"NoPower", false, false, true, "No Power!"},
                      StartCase{"JammedAndLocked", true, true, false, "Door is jamned!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorsTest, TheRightKeyIsUsedOnceAndTheDoorOpensBySteppingUpASecondLater) {
    AutoDoor(true, false, false, 1);
    // Two of the same key, so that a key spent twice would show in the count.
    inventory->AddItem(1, 2);
    GameObject* player = Actor("P", "Player");
    world.Frame();

    // DropItemCheck gets an item id and no target, so the pointer has to be over the door first.
    world.input.SetMousePosition(ScreenOf(&door->gameObject()));
    interact->DropItemCheck(2);  // the wrong item
    EXPECT_TRUE(TipShown("You need a Key"));
    EXPECT_EQ(HeldCount(1), 2);

    interact->DropItemCheck(1);
    EXPECT_EQ(HeldCount(1), 1);
    EXPECT_TRUE(TipShown("Used a Key"));
    EXPECT_EQ(Played("unlock"), 1u);
    interact->DropItemCheck(1);
    EXPECT_EQ(HeldCount(1), 1) << "a second key is not spent on a door already unlocking";

    // Brackets the one-second delay: three frames before it ends the door is still locked, and one
    // frame after it the lock is off and the volumes are on.
    world.Wait(1.0f - 3 * kFrame);
    EXPECT_TRUE(door->m_locked);
    EXPECT_FALSE(triggers->activeSelf());
    world.Wait(4 * kFrame);
    EXPECT_FALSE(door->m_locked);
    EXPECT_TRUE(triggers->activeSelf());
    Move(player, 4);
    EXPECT_EQ(door->m_state, 1);
}

TEST_F(DoorsTest, ALockedDoorWithoutAKeyOpensOnATapAndUnlockClearsTheJam) {
    // With -1 the lock asks for no item, so a plain tap starts the same delayed unlocking, with
    // its sound.
    AutoDoor(true, false, false, -1);
    world.Frame();
    Tap(&door->gameObject());
    EXPECT_EQ(Played("unlock"), 1u);
    EXPECT_FALSE(tip->gameObject().activeSelf()) << "no key, no tip";
    world.Wait(1.1f);
    EXPECT_FALSE(door->m_locked);
    EXPECT_TRUE(triggers->activeSelf());

    // Jammed and locked again by hand. Unlock is called directly here, and after its delay both
    // flags must be clear.
    door->m_jamned = true;
    door->m_locked = true;
    door->Unlock();
    world.Wait(1.1f);
    EXPECT_FALSE(door->m_jamned);
    EXPECT_FALSE(door->m_locked);
}

// Power and lock are separate gates. SetPower switches the volumes on, but the door still checks
// its lock when someone enters, so live volumes do not mean that it opens.
TEST_F(DoorsTest, SetPowerSwitchesTheTriggersOnWhateverTheLock) {
    AutoDoor(true, false, true, 1);
    GameObject* player = Actor("P", "Player");
    world.Frame();
    door->SetPower();
    EXPECT_FALSE(door->m_needPower);
    EXPECT_TRUE(triggers->activeSelf());
    Move(player, 4);
    EXPECT_EQ(door->m_state, 0) << "still locked";
    // Cleared directly, which skips the unlock delay and sound. The player then leaves and enters
    // side B, so state 2 can come only from this new entry and not from the refused one in side A.
    door->m_locked = false;
    Away(player);
    Move(player, 8);
    EXPECT_EQ(door->m_state, 2);
}

}  // namespace
}  // namespace lb::game::test
