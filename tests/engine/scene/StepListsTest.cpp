// A scene calls each per-frame step only on the components whose class has
// it: which steps a class has, and that skipping the others changes nothing
// a component can see.
#include "support/TestWorld.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Checks which per-frame steps a class is said to have, and that a scene using this knowledge
// still runs the right steps in the right order. The first part compares the step mask of small
// component classes with the one expected. The second runs those classes in a world and reads the
// lines they write through this pointer, which names the fixture's log during a test and is null
// otherwise. The last part leaves steps aside and checks that a change high in the hierarchy is
// seen by the objects below it.
std::vector<std::string>* g_stepLog = nullptr;

void Log(const std::string& line) {
    if (g_stepLog) g_stepLog->push_back(line);
}

// Overrides nothing, so its mask is 0 and a scene need not call it in any frame.
class Quiet : public Component {};

class OnlyLate : public Component {
protected:
    void OnLateUpdate() override { Log("late"); }
};

// Steps in a base class count for the classes derived from it.
class Walker : public Component {
public:
    static void Reflect(Schema<Walker>&) {}

protected:
    void OnUpdate() override { Log(name + ".update"); }
    // The body is empty, but the override alone makes the class count as having this step.
    void OnPhysicsStep() override {}

public:
    std::string name = "walker";
};
// Has three steps: update and physics from Walker and the first-frame step of its own.
class Runner : public Walker {
protected:
    void OnFirstFrame() override { Log(name + ".first"); }
};

// Overrides no step, like Quiet, but is final, and for a final class StepsOf answers with every
// step. Such an answer only means calls that do nothing, whereas a step missing from the mask
// would not be called at all.
class Sealed final : public Component {};

struct StepsCase {
    const char* name;
    uint8_t steps;
    uint8_t expected;
};

class ComponentStepsTest : public ::testing::TestWithParam<StepsCase> {};

TEST_P(ComponentStepsTest, AClassHasTheStepsItOrItsBasesDeclare) {
    // Turned into int so that a failure prints numbers; a uint8_t is a character type and would
    // print as one.
    EXPECT_EQ(int(GetParam().steps), int(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ComponentStepsTest,
    ::testing::Values(
        StepsCase{"None", Component::StepsOf<Quiet>(), 0},
        StepsCase{"OnlyLate", Component::StepsOf<OnlyLate>(), Component::kLateUpdateStep},
        StepsCase{"UpdateAndPhysics", Component::StepsOf<Walker>(),
                  Component::kUpdateStep | Component::kPhysicsStep},
        StepsCase{"InheritedPlusOwn", Component::StepsOf<Runner>(),
                  Component::kUpdateStep | Component::kPhysicsStep | Component::kFirstFrameStep},
        StepsCase{"FinalGetsEveryStep", Component::StepsOf<Sealed>(), Component::kEveryStep}),
    [](const auto& info) { return std::string(info.param.name); });

class StepListsTest : public ::testing::Test {
protected:
    void SetUp() override { g_stepLog = &log; }
    // The world goes after TearDown, so whatever its components still do then is not logged.
    void TearDown() override { g_stepLog = nullptr; }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    lb::test::TestWorld world;
};

TEST_F(StepListsTest, ComponentsOfQuietClassesLeaveTheStepsOfOthersInSceneOrder) {
    Scene& s = world.scene();
    for (const char* name : {"a", "b", "c"}) {
        GameObject* o = s.CreateObject(name);
        o->AddComponent<Quiet>();
        // Set after the component is added, which is early enough because the name is first read
        // in a frame.
        o->AddComponent<Walker>()->name = name;
        o->AddComponent<OnlyLate>();
    }
    world.Frame();
    // Drops the first frame, so that the check is on an ordinary one.
    Take();
    world.Frame();
    // All updates come before the late updates, and the updates keep the order a, b, c although a
    // Quiet sits before each Walker.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.update", "b.update", "c.update", "late", "late",
                                                "late"}));
}

TEST_F(StepListsTest, AComponentOnAHiddenObjectStartsWhenItIsShown) {
    Scene& s = world.scene();
    GameObject* o = s.CreateObject("Later");
    o->AddComponent<Runner>()->name = "later";
    // Hidden before any frame has run, so the first-frame step is still to come.
    o->SetActive(false);
    world.Frames(3);
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    world.Frames(2);
    // Two frames give one first-frame step and two updates; the three hidden frames are not made
    // up for.
    EXPECT_EQ(Take(), (std::vector<std::string>{"later.first", "later.update", "later.update"}));
}

TEST_F(StepListsTest, AComponentAddedByAnotherIsUpdatedFromTheNextFrame) {
    Scene& s = world.scene();
    // Puts the scene into play, so the object below joins one that has already run a frame.
    world.Frame();
    GameObject* o = s.CreateObject("New");
    o->AddComponent<Runner>()->name = "new";
    // Adding the component runs no per-frame step by itself.
    EXPECT_TRUE(Take().empty());
    world.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"new.first", "new.update"}));
}

TEST_F(StepListsTest, AComponentMadeByNameFromASceneFileGetsItsSteps) {
    // Registered under a name other than the class's, so it can only be found by the string.
    Registry::Get().Register<Walker>("StepListsWalker");
    const ClassInfo* info = Registry::Get().Find("StepListsWalker");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->create);
    GameObject* o = world.scene().CreateObject("ByName");
    // The class is chosen by name at run time and AddComponent is not told of Walker here, yet the
    // scene must still find its steps. The cast is right because this name was registered for
    // Walker.
    auto* w = static_cast<Walker*>(o->AddComponent(info->create()));
    w->name = "byname";
    world.Frames(2);
    // Walker has no first-frame step, so two frames give just two updates.
    EXPECT_EQ(Take(), (std::vector<std::string>{"byname.update", "byname.update"}));
}

}  // namespace
}  // namespace lb

namespace lb {
namespace {

// Whether an object is active in the hierarchy is kept between changes;
// each kind of change must be seen by every object below it, asked before.
struct ActivityCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing; the scene and the
    // objects are handed to them instead.
    void (*change)(Scene& s, GameObject& top, GameObject& middle, GameObject& leaf);
    bool leafActive;
};

class HierarchyActivityTest : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(HierarchyActivityTest, EveryObjectBelowSeesTheChange) {
    lb::test::TestWorld world;
    Scene& s = world.scene();
    GameObject* top = s.CreateObject("Top");
    GameObject* middle = s.CreateObject("Middle", &top->transform());
    GameObject* leaf = s.CreateObject("Leaf", &middle->transform());
    // Asking now makes the leaf keep an answer. Without this the later question could be worked
    // out afresh, and an outdated answer would go unnoticed.
    ASSERT_TRUE(leaf->activeInHierarchy());  // asked once before the change
    GetParam().change(s, *top, *middle, *leaf);
    EXPECT_EQ(leaf->activeInHierarchy(), GetParam().leafActive);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HierarchyActivityTest,
    ::testing::Values(
        ActivityCase{"TopHidden", [](Scene&, GameObject& t, GameObject&, GameObject&) { t.SetActive(false); },
                     false},
        ActivityCase{"TopHiddenAndShown",
                     [](Scene&, GameObject& t, GameObject&, GameObject&) {
                         t.SetActive(false);
                         // The second change must undo what the first made the leaf keep.
                         t.SetActive(true);
                     },
                     true},
        ActivityCase{"MovedUnderAHiddenObject",
                     [](Scene& s, GameObject&, GameObject&, GameObject& l) {
                         GameObject* hidden = s.CreateObject("Hidden");
                         // Hidden before the leaf arrives, so the move alone has to change the
                         // leaf's answer.
                         hidden->SetActive(false);
                         l.transform().SetParent(&hidden->transform());
                     },
                     false},
        ActivityCase{"MovedOutFromUnderAHiddenObject",
                     [](Scene&, GameObject&, GameObject& m, GameObject& l) {
                         m.SetActive(false);
                         // Asked in between so that the leaf keeps "not active", which the move
                         // must then replace.
                         EXPECT_FALSE(l.activeInHierarchy());
                         // A null parent makes the leaf a root, out of reach of the hidden object.
                         l.transform().SetParent(nullptr);
                     },
                     true},
        ActivityCase{"MiddleDestroyed",
                     [](Scene& s, GameObject&, GameObject& m, GameObject&) { s.Destroy(&m); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lb
