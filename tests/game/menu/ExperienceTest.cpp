// The separate experience counter ("EXP") and the stored variant switch.
#include "support/TestWorld.h"

#include "game/menu/AddExperience.h"
#include "game/menu/Experience.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/SetLevel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lb::game {
namespace {

// Keeps one world per test. The component classes are registered in the constructor body, after
// `world` is built and before a test adds its first component.
class ExpTest : public ::testing::Test {
protected:
    ExpTest() {
        RegisterUiComponents();
        RegisterMenuComponents();
    }
    // The world's own store, used both to prepare values and to read back what the components
    // wrote.
    PrefsStore& store() { return *world.prefs; }
    lb::test::TestWorld world;
};

TEST_F(ExpTest, AddExperienceAddsOneWhenFirstShown) {
    store().SetInt("EXP", 10);
    GameObject* o = world.scene().CreateObject("Exp");
    o->AddComponent<AddExperience>();
    // Adding the component must not touch the counter; the single point is booked in the first
    // frame, 10 to 11.
    EXPECT_EQ(store().GetInt("EXP"), 10) << "nothing before its first frame";
    world.Frame();
    EXPECT_EQ(store().GetInt("EXP"), 11);
    world.Frames(3);
    EXPECT_EQ(store().GetInt("EXP"), 11) << "once per instance";
}

TEST_F(ExpTest, AddExperienceOnAHiddenObjectWaitsUntilShownAndAddsOnce) {
    GameObject* o = world.scene().CreateObject("Exp");
    o->SetActive(false);
    o->AddComponent<AddExperience>();
    world.Frames(2);
    // While hidden, the component does not even write a 0: the key stays absent.
    EXPECT_FALSE(store().HasKey("EXP"));
    o->SetActive(true);
    world.Frame();
    EXPECT_EQ(store().GetInt("EXP"), 1) << "absent counts as 0";
    // Hiding and showing again is not a new first showing, so the count stays at 1.
    o->SetActive(false);
    o->SetActive(true);
    world.Frame();
    EXPECT_EQ(store().GetInt("EXP"), 1);
}

TEST_F(ExpTest, AddExpAddsToTheStoredCounterInsteadOfReplacingIt) {
    store().SetInt("EXP", 10);
    auto* adder = world.scene().CreateObject("Exp")->AddComponent<AddExperience>();
    // The first frame books its own point, 10 to 11, before AddExp() is called. The stored counter
    // and the `exp` field therefore differ from here on: `exp` counts only the AddExp() calls.
    world.Frame();
    ASSERT_EQ(store().GetInt("EXP"), 11);

    // Set up after the first frame, so the exact list below holds just the lines of one AddExp()
    // call. The trailing blank in the second message is part of the text.
    LogCapture log;
    adder->AddExp();
    EXPECT_EQ(store().GetInt("EXP"), 12) << "what was earned before is kept";
    EXPECT_EQ(adder->exp, 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Game saved!", "Game normally saved "}));
    adder->AddExp();
    EXPECT_EQ(store().GetInt("EXP"), 13);
    EXPECT_EQ(adder->exp, 2);
}

TEST_F(ExpTest, ExperienceShowsTheCounterBeforeItsFirstFrameAndEveryFrame) {
    store().SetInt("EXP", 10);
    auto* label = world.scene().CreateObject("Label")->AddComponent<Text>();
    auto* shown = world.scene().CreateObject("Exp")->AddComponent<Experience>();
    // Linked after the component is added but before the first frame, which is when the label is
    // first filled.
    shown->exps = label;
    world.Frame();
    EXPECT_EQ(label->text, "10");
    // Changed behind the component's back: the label has to be read from the store again in each
    // frame, not from a copy kept at the start.
    store().SetInt("EXP", 42);
    world.Frame();
    EXPECT_EQ(label->text, "42");
}

TEST_F(ExpTest, ExperienceAddExpAddsOnePerCallAcrossInstances) {
    store().SetInt("EXP", 10);
    auto* label = world.scene().CreateObject("Label")->AddComponent<Text>();
    auto* a = world.scene().CreateObject("A")->AddComponent<Experience>();
    auto* b = world.scene().CreateObject("B")->AddComponent<Experience>();
    // Only `a` gets a label. `b` goes through the same frames without one, and its AddExp() must
    // still count.
    a->exps = label;
    world.Frame();

    LogCapture log;
    a->AddExp();
    b->AddExp();
    // 10 plus one for each of the two calls. Unlike AddExperience, this component books nothing by
    // itself in its first frame, or the sum would be higher.
    EXPECT_EQ(store().GetInt("EXP"), 12)
        << "a fresh instance's first call does not reset the counter";
    EXPECT_EQ(a->exp, 1);
    EXPECT_EQ(b->exp, 1);
    EXPECT_EQ(log.Count("Game saved!"), 2u);
    EXPECT_EQ(log.Count("Game normally saved "), 2u);
    world.Frame();
    EXPECT_EQ(label->text, "12");
}

TEST_F(ExpTest, TheCounterSaturatesAtTheIntegerLimit) {
    store().SetInt("EXP", INT32_MAX);
    auto* adder = world.scene().CreateObject("Exp")->AddComponent<AddExperience>();
    // Two additions are tried at the limit, the one of the first frame and the one of AddExp().
    // Signed overflow is undefined in C++, so the sum has to stop at INT32_MAX and not wrap to a
    // negative counter.
    world.Frame();
    adder->AddExp();
    EXPECT_EQ(store().GetInt("EXP"), INT32_MAX);
}

TEST_F(ExpTest, AddExpIsABindableOperationOfBoth) {
    auto* adder = world.scene().CreateObject("A")->AddComponent<AddExperience>();
    auto* shown = world.scene().CreateObject("B")->AddComponent<Experience>();
    // ASSERT, since the class info is dereferenced below. Operations and fields are looked up by
    // name, so renaming AddExp or `exps` in the registration breaks this lookup.
    ASSERT_NE(adder->classInfo(), nullptr);
    ASSERT_NE(shown->classInfo(), nullptr);
    EXPECT_NE(adder->classInfo()->FindOperation("AddExp"), nullptr);
    EXPECT_NE(shown->classInfo()->FindOperation("AddExp"), nullptr);
    EXPECT_NE(shown->classInfo()->FindField("exps"), nullptr);
}

// Reuses the registration and the store of ExpTest for the switch that picks one of three
// variants.
class SetLevelTest : public ExpTest {
protected:
    struct Objects {
        GameObject *a, *b, *c;
        SetLevel* switcher;
    };
    // Three variants as the scene has them: the first and third shown.
    Objects Make(bool withLevel1 = true) {
        Scene& s = world.scene();
        // The switch pointer starts as null and is filled in below, once the middle variant is
        // hidden. Nothing reacts to the stored value until the test runs a frame.
        Objects o{s.CreateObject("L0"), s.CreateObject("L1"), s.CreateObject("L2"), nullptr};
        o.b->SetActive(false);
        o.switcher = s.CreateObject("Switch")->AddComponent<SetLevel>();
        o.switcher->level0 = o.a;
        // Passing false leaves the reference null while the object itself still exists in `o.b`,
        // so a test can see whether it was touched.
        o.switcher->level1 = withLevel1 ? o.b : nullptr;
        o.switcher->level2 = o.c;
        return o;
    }
};

TEST_F(SetLevelTest, TheStoredValueShowsOneVariant) {
    struct Case {
        bool stored;
        int value;
        bool a, b, c;
    };
    // An absent key counts as 0. Values outside 0 to 2 change nothing, so 5 and -1 leave the
    // starting state of first and third shown, which is why their rows read true, false, true.
    for (const Case& c : {Case{false, 0, true, false, false}, Case{true, 0, true, false, false},
                          Case{true, 1, false, true, false}, Case{true, 2, false, false, true},
                          Case{true, 5, true, false, true}, Case{true, -1, true, false, true}}) {
        SCOPED_TRACE(c.stored ? "Level = " + std::to_string(c.value) : std::string("absent"));
        store().DeleteAll();
        if (c.stored) store().SetInt("Level", c.value);
        // Objects of earlier rounds stay in the same scene; the checks look only at the ones made
        // here. The store, too, outlives a round, hence the DeleteAll() above.
        Objects o = Make();
        world.Frame();
        EXPECT_EQ(o.a->activeSelf(), c.a);
        EXPECT_EQ(o.b->activeSelf(), c.b);
        EXPECT_EQ(o.c->activeSelf(), c.c);
    }
}

TEST_F(SetLevelTest, AnUnsetVariantIsLeftOut) {
    store().SetInt("Level", 1);
    Objects o = Make(/*withLevel1=*/false);
    // Shown by hand, so it would be noticed if the switch hid it. The null reference must also not
    // keep the switch from hiding the other two.
    o.b->SetActive(true);
    world.Frame();
    EXPECT_FALSE(o.a->activeSelf());
    EXPECT_TRUE(o.b->activeSelf()) << "not set on the switch, so not touched";
    EXPECT_FALSE(o.c->activeSelf());
}

TEST_F(SetLevelTest, ReadsItsOwnKeyOnceBeforeItsFirstFrame) {
    // The two keys ask for different variants: "Level" would show the first, "Stage" the third.
    // What is shown tells which key was read.
    store().SetInt("Level", 0);
    store().SetInt("Stage", 2);
    Objects o = Make();
    // Set after the component was added, so the key name must be read no earlier than the first
    // frame.
    o.switcher->prefs = "Stage";
    world.Frame();
    EXPECT_TRUE(o.c->activeSelf());
    EXPECT_FALSE(o.a->activeSelf());
    // A switch that read the store again would go back to the first variant within these three
    // frames.
    store().SetInt("Stage", 0);
    world.Frames(3);
    EXPECT_TRUE(o.c->activeSelf()) << "a later change shows after the scene loads again";
    EXPECT_FALSE(o.a->activeSelf());
}

}  // namespace
}  // namespace lb::game
