// The order in which the scene calls a component's steps.
#include "support/TestWorld.h"

#include "engine/scene/Registry.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Records the lifecycle steps of probe components as text and compares the list with the order
// expected. A probe appends "label.step" to the list this pointer names, which is the fixture's
// own list while a test runs and null otherwise. Load builds a scene and throws away the steps
// that loading caused; Take hands over what has been noted since and empties the list. A test
// therefore changes something, takes the steps, runs a frame and takes again, which shows what
// happens at once and what waits for a frame.
std::vector<std::string>* g_events = nullptr;

class Probe : public Component {
public:
    // A "?" in a list means that a step ran before the probe was given its label.
    std::string label = "?";
    static void Reflect(Schema<Probe>& s) { s.Field("label", &Probe::label); }

protected:
    void Note(const std::string& what) {
        if (g_events) g_events->push_back(label + "." + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Set to null before the fixture's members go: the world then ends its probes, and their last
    // steps are not noted.
    void TearDown() override { g_events = nullptr; }

    // Builds a scene in code, with lifecycle suspended like the loader does.
    void Load(const std::function<void(Scene&)>& build) {
        // The builder is kept by value, since the scene list holds on to it after this call. Its
        // true tells the loader that the build worked.
        world.scenes->AddScene("Built", [build](Scene& s) {
            build(s);
            return true;
        });
        world.scenes->LoadNow("Built");
        // Drops the creation and enable steps that LoadNow ran.
        events.clear();
    }
    // The label is set after the component is added. That is early enough inside a builder, where
    // no step runs yet; during play the creation step would already have been noted as "?".
    Probe* AddProbe(GameObject* o, const std::string& label) {
        auto* p = o->AddComponent<Probe>();
        p->label = label;
        return p;
    }
    // Returns the steps so far and leaves an empty list, so each check sees only what is new.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    lb::test::TestWorld world;
};

TEST_F(LifecycleTest, CreationStepsOfALoadedSceneRunBeforeAnyFirstFrameStep) {
    world.scenes->AddScene("Two", [this](Scene& s) {
        AddProbe(s.CreateObject("A"), "a");
        AddProbe(s.CreateObject("B"), "b");
        return true;
    });
    events.clear();
    world.scenes->LoadNow("Two");
    world.Frame();
    // Creation and enabling go together, object by object. First-frame, update and late-update
    // steps each run over all objects before the next kind begins.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "a.first",
                                                "b.first", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, HiddenObjectIsCreatedWhenFirstShownAndNeverAgain) {
    Probe* hidden = nullptr;
    GameObject* obj = nullptr;
    Load([&](Scene& s) {
        obj = s.CreateObject("Hidden");
        hidden = AddProbe(obj, "h");
        // Hidden while still in the builder, before any step could run.
        obj->SetActive(false);
    });
    world.Frames(3);
    EXPECT_TRUE(Take().empty()) << "a hidden object runs nothing";

    obj->SetActive(true);
    // Showing the object runs both steps inside SetActive, without waiting for a frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.create", "h.enable"}));
    world.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.first", "h.update", "h.late"}));

    obj->SetActive(false);
    obj->SetActive(true);
    world.Frame();
    // Hiding and showing between two frames is still noted as a disable and an enable, but
    // creation and the first-frame step are not repeated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"h.disable", "h.enable", "h.update", "h.late"}));
    (void)hidden;
}

TEST_F(LifecycleTest, ChildOfHiddenParentWaitsForTheParent) {
    GameObject *parent = nullptr, *child = nullptr;
    Load([&](Scene& s) {
        parent = s.CreateObject("P");
        child = s.CreateObject("C", &parent->transform());
        AddProbe(child, "c");
        parent->SetActive(false);
    });
    child->SetActive(true);  // already its own flag: nothing changes
    // The child's own flag is on, yet a hidden parent is enough to keep it inactive.
    EXPECT_FALSE(child->activeInHierarchy());
    world.Frame();
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    // Showing the parent reaches down to the child and runs its steps at once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.create", "c.enable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButStartsOnlyWhenEnabled) {
    Probe* p = nullptr;
    world.scenes->AddScene("Again", [&](Scene& s) {
        p = AddProbe(s.CreateObject("A"), "a");
        p->SetEnabled(false);
        return true;
    });
    events.clear();
    world.scenes->LoadNow("Again");
    // Unlike hiding the object, disabling the component does not hold back creation, which runs
    // within LoadNow.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.create"}));
    world.Frame();
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.enable"}));
    world.Frame();
    // The first-frame step waits for the first frame in which the component is enabled, not the
    // first after creation.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.first", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringPlayIsCreatedAtOnceAndStartsNextFrame) {
    GameObject* o = nullptr;
    Load([&](Scene& s) { o = s.CreateObject("A"); });
    world.Frame();
    // Sets its label in the constructor, because in play the creation step runs inside
    // AddComponent, before AddProbe could set one.
    struct Late : Probe {
        Late() { label = "late"; }
    };
    o->AddComponent<Late>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.create", "late.enable"}));
    world.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.first", "late.update", "late.late"}));
}

TEST_F(LifecycleTest, DestroyStopsAtOnceAndFreesAtTheEndOfTheFrame) {
    GameObject *a = nullptr, *child = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("A");
        AddProbe(a, "a");
        child = s.CreateObject("Child", &a->transform());
        AddProbe(child, "c");
        s.CreateObject("B");
    });
    world.Frame();
    // Throws away the steps of the normal first frame.
    Take();
    world.scene().Destroy(a);
    // Disabling runs within Destroy, the parent before its child.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.disable", "c.disable"}));
    // The pointer may still be used here, as the object is freed only in the next frame; the
    // finders below already pass it over.
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(world.scene().FindObject("A"), nullptr);
    EXPECT_EQ(world.scene().FindAll<Probe>().size(), 0u);
    world.Frame();
    // Both objects are freed in this frame, so a and child must not be used after it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.destroy", "c.destroy"}));
    ASSERT_EQ(world.scene().roots().size(), 1u);
    EXPECT_EQ(world.scene().roots()[0]->name(), "B");
}

TEST_F(LifecycleTest, DestroyAfterADelayOfGameTime) {
    GameObject* a = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("A");
        AddProbe(a, "a");
    });
    world.Frame();
    world.scene().Destroy(a, 0.5f);
    // 0.4 of the 0.5 seconds pass, which leaves 0.1.
    world.Wait(0.4f);
    EXPECT_NE(world.scene().FindObject("A"), nullptr);
    world.time.SetTimeScale(0);
    // At a time scale of 0 a hundred frames add nothing to the delay.
    world.Frames(100);
    EXPECT_NE(world.scene().FindObject("A"), nullptr) << "the delay is game time";
    world.time.SetTimeScale(1);
    // 0.4 + 0.11 = 0.51, just past the delay; the further frame lets the object go.
    world.Wait(0.11f);
    world.Frame();
    EXPECT_EQ(world.scene().FindObject("A"), nullptr);
}

// Holds references in three forms: an object, a component and a list of objects. They are plain
// pointers, which cannot notice that their target is gone, so the scene has to set them to null.
class Holder : public Component {
public:
    GameObject* target = nullptr;
    Probe* probe = nullptr;
    std::vector<GameObject*> list;
    static void Reflect(Schema<Holder>& s) {
        s.Field("target", &Holder::target);
        s.Field("probe", &Holder::probe);
        s.Field("list", &Holder::list);
    }
};

TEST_F(LifecycleTest, ReferencesToDestroyedObjectsBecomeNull) {
    Registry::Get().Register<Probe>("Probe");
    Registry::Get().Register<Holder>("Holder");
    GameObject *a = nullptr, *b = nullptr;
    Holder* h = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("A");
        AddProbe(a, "a");
        b = s.CreateObject("B");
        h = s.CreateObject("H")->AddComponent<Holder>();
    });
    h->target = a;
    h->probe = a->GetComponent<Probe>();
    h->list = {a, b};
    world.scene().Destroy(a);
    world.Frame();
    EXPECT_EQ(h->target, nullptr);
    EXPECT_EQ(h->probe, nullptr);
    // The place in the list is kept and set to null, so b stays at index 1.
    EXPECT_EQ(h->list, (std::vector<GameObject*>{nullptr, b}));
}

TEST_F(LifecycleTest, FindersUseSceneOrderAndSkipHiddenObjects) {
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("A");
        b = s.CreateObject("B");
        c = s.CreateObject("C", &a->transform());
        AddProbe(b, "b");
        AddProbe(c, "c");
        // Created as A, B, C, but C hangs under A, so the scene order is A, C, B.
        for (auto* o : {a, b, c}) o->SetTag("Enemy");
    });
    auto all = world.scene().FindAll<Probe>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->label, "c") << "depth first: A's child comes before B";
    EXPECT_EQ(world.scene().FindAllWithTag("Enemy"), (std::vector<GameObject*>{a, c, b}));
    a->SetActive(false);
    // Hiding A hides C with it, which leaves B's probe as the first active one.
    EXPECT_EQ(world.scene().FindFirst<Probe>()->label, "b");
    // The argument true takes in hidden objects, and C comes first again.
    EXPECT_EQ(world.scene().FindFirst<Probe>(true)->label, "c");
    EXPECT_EQ(world.scene().FindWithTag("Enemy"), b);
    EXPECT_EQ(world.scene().FindObject("A/C"), c) << "paths reach hidden objects";
}

}  // namespace
}  // namespace lb
