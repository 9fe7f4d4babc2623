// Outfits and hair styles shown from stored values, the writers and the
// components that follow a stored value every frame.
#include "support/TestWorld.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/outfit/Costume.h"
#include "game/outfit/PrefVisibility.h"
#include "game/outfit/PrefWriters.h"

#include <gtest/gtest.h>

namespace lb::game {
namespace {

/// A costume with its fourteen parts, indexed by outfit value (13 is none).
/// Every other part starts shown, so "left alone" can be seen.
Costume* MakeCostume(Scene& scene, std::vector<GameObject*>& parts) {
    // Costume holds a pointer for each part, and this helper fills them from objects that stay in
    // the scene. No frame runs here, so a test can store a value first and let the component's
    // first frame read it.
    auto* c = scene.CreateObject("Body")->AddComponent<Costume>();
    // The position in this array is the stored outfit value, so the order matters: seragam is 0
    // and naked is 14. The nullptr at 13 keeps naked in the right slot. A new part has to go in at
    // its own value, or the loops below check the wrong object.
    GameObject** fields[15] = {&c->seragam, &c->blazer,  &c->dress, &c->casual,  &c->maid,
                               &c->sport,   &c->legacy,  &c->swimsuit, &c->tanktop, &c->bikini,
                               &c->towel,   &c->sweater, &c->ninja, nullptr,     &c->naked};
    parts.assign(15, nullptr);
    for (int i = 0; i < 15; ++i) {
        if (!fields[i]) continue;
        parts[i] = scene.CreateObject("part" + std::to_string(i));
        // Parts 0, 2, 4 and so on start shown and the odd ones hidden, so a test has to see both
        // directions. With value 3, part 3 must appear while parts 0 and 2 must go.
        parts[i]->SetActive(i % 2 == 0);
        *fields[i] = parts[i];
    }
    return c;
}

// A null entry counts as hidden. Slot 13 therefore reads false and is not dropped, which keeps the
// result at fifteen entries whose index is still the outfit value.
std::vector<bool> Shown(const std::vector<GameObject*>& parts) {
    std::vector<bool> out;
    for (auto* p : parts) out.push_back(p && p->activeSelf());
    return out;
}

class OutfitTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so stored values and objects never pass from
    // one TEST_F to the next.
    lb::test::TestWorld world;
    Scene& scene() { return world.scene(); }
    PrefsStore& store() { return *world.prefs; }

    GameObject* Object(const std::string& name, bool active = true) {
        auto* o = scene().CreateObject(name);
        o->SetActive(active);
        return o;
    }

};

TEST(Outfit, EachKnownOutfitValueShowsItsPartOnly) {
    // 13 is left out because it has no part. Its slot is still checked in the inner loop, where i
    // == value is false for it and Shown gives false.
    for (int value : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}) {
        SCOPED_TRACE(value);
        // A new world for each value keeps the stored outfit and the Costume component of the
        // previous round out of this one.
        lb::test::TestWorld w;
        w.prefs->SetInt("Outfit", value);
        std::vector<GameObject*> parts;
        MakeCostume(w.scene(), parts);
        w.Frame();
        auto shown = Shown(parts);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(shown[i], i == value) << "part " << i;
    }
}

TEST(Outfit, UnknownOutfitValuesLeaveThePartsAlone) {
    // These are the gap inside the range, the first value past the end and a negative one.
    for (int value : {13, 15, -1}) {
        SCOPED_TRACE(value);
        lb::test::TestWorld w;
        w.prefs->SetInt("Outfit", value);
        std::vector<GameObject*> parts;
        MakeCostume(w.scene(), parts);
        // The snapshot is the alternating pattern from MakeCostume, so code that hid all parts on
        // an unknown value would fail the comparison.
        const auto before = Shown(parts);
        w.Frame();
        EXPECT_EQ(Shown(parts), before);
    }
}

TEST_F(OutfitTest, EmptyStoreWearsTheUniform) {
    std::vector<GameObject*> parts;
    MakeCostume(scene(), parts);
    world.Frame();
    auto shown = Shown(parts);
    // With no "Outfit" key the result is the same as for a stored 0: seragam alone is shown.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shown[i], i == 0) << i;
}

TEST_F(OutfitTest, AnOutfitOperationShowsAtOnceAndIsStored) {
    std::vector<GameObject*> parts;
    auto* c = MakeCostume(scene(), parts);
    world.Frame();
    // No frame runs between this call and the checks, so the operation itself has to store the
    // value and switch the parts. Waiting for the next frame would not pass.
    c->SetNaked();
    EXPECT_EQ(store().GetInt("Outfit"), 14);
    auto shown = Shown(parts);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shown[i], i == 14) << i;
    // The second change starts from a shown part, which checks that the part put on before is
    // taken off again.
    c->SetBikini();
    EXPECT_EQ(store().GetInt("Outfit"), 9);
    EXPECT_TRUE(c->bikini->activeSelf());
    EXPECT_FALSE(c->naked->activeSelf());
}

TEST_F(OutfitTest, HairAppliesStylesZeroToFourAndStoresThem) {
    auto* h = Object("Head")->AddComponent<Hair>();
    // Taking the addresses of the members lets the loops both assign the objects and read them
    // back through h. The index is the stored style number.
    GameObject** fields[5] = {&h->rambut, &h->rambut1, &h->rambut2, &h->rambut3, &h->rambut4};
    // All five start active, so applying style 3 has to hide the other four as well as keep its
    // own.
    for (int i = 0; i < 5; ++i) *fields[i] = Object("hair" + std::to_string(i));
    store().SetInt("Hair", 3);
    world.Frame();
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*fields[i])->activeSelf(), i == 3) << i;
    h->SetHair1();
    EXPECT_EQ(store().GetInt("Hair"), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*fields[i])->activeSelf(), i == 1) << i;
    // 5 is the first number past the last style. Apply reports false and leaves style 1 on the
    // head.
    EXPECT_FALSE(h->Apply(5));
    EXPECT_TRUE(h->rambut1->activeSelf());
}

TEST_F(OutfitTest, SetPrefStoresWhenItsObjectIsFirstShown) {
    auto* result = Object("Result", false);
    result->AddComponent<SetPref>()->prefs = "Costume1";
    // While the object is hidden its component gets no frame, so the key must still be missing
    // after three of them.
    world.Frames(3);
    EXPECT_FALSE(store().HasKey("Costume1"));
    result->SetActive(true);
    world.Frame();
    EXPECT_EQ(store().GetInt("Costume1"), 1);
    // Shown again later: not stored again.
    store().SetInt("Costume1", 0);
    result->SetActive(false);
    world.Frame();
    result->SetActive(true);
    world.Frame();
    // The 0 written above is what makes a second store visible. Had the value been left at 1,
    // storing 1 again would look the same.
    EXPECT_EQ(store().GetInt("Costume1"), 0);
}

TEST_F(OutfitTest, SetPrefButtonSwitchesSetCostumeOnTheNextFrame) {
    // The button and the switch hold no pointer to each other. They meet only through the stored
    // "Level" key.
    auto* button = Object("Button")->AddComponent<SetPrefButton>();
    button->prefs = "Level";
    auto* sc = Object("Switch")->AddComponent<SetCostume>();
    sc->level0 = Object("level0");
    sc->level1 = Object("level1");
    world.Frame();
    EXPECT_TRUE(sc->level0->activeSelf());
    EXPECT_FALSE(sc->level1->activeSelf());
    button->SetPref();
    // SetCostume reads the store in its frame step, so the button's write shows only after this
    // frame.
    world.Frame();
    EXPECT_FALSE(sc->level0->activeSelf());
    EXPECT_TRUE(sc->level1->activeSelf());
}

TEST_F(OutfitTest, SetCostumeIgnoresOtherValuesAndSkipsAnUnsetObject) {
    auto* sc = Object("Switch")->AddComponent<SetCostume>();
    sc->level0 = Object("level0");
    // 2 matches neither object, so level0 keeps the active state it was created with.
    store().SetInt("Level", 2);
    world.Frame();
    EXPECT_TRUE(sc->level0->activeSelf());
    // 1 hides level0 and would show level1, which was never assigned. The frame has to get past
    // that missing object.
    store().SetInt("Level", 1);
    world.Frame();
    EXPECT_FALSE(sc->level0->activeSelf());
}

TEST_F(OutfitTest, GetCostumeRule) {
    auto* gc = Object("Get")->AddComponent<GetCostume>();
    gc->outfitsatu = Object("one");
    gc->outfitdua = Object("two");
    world.Frame();
    EXPECT_TRUE(gc->outfitsatu->activeSelf());
    EXPECT_FALSE(gc->outfitdua->activeSelf());
    // Any stored 3 is enough to pick the second object here, while the empty store above picked
    // the first.
    store().SetInt("Outfit2", 3);
    world.Frame();
    EXPECT_FALSE(gc->outfitsatu->activeSelf());
    EXPECT_TRUE(gc->outfitdua->activeSelf());
    store().SetInt("Outfit2", -1);
    // Showing both objects gives a state that neither earlier result produces. If both are still
    // shown after the frame, -1 changed nothing.
    gc->outfitsatu->SetActive(true);
    world.Frame();
    EXPECT_TRUE(gc->outfitsatu->activeSelf());
    EXPECT_TRUE(gc->outfitdua->activeSelf());
}

TEST_F(OutfitTest, ActivePrefFollowersTrackTheStoreEveryFrame) {
    auto* on = Object("On")->AddComponent<SetActivePref>();
    on->muncul = Object("muncul");
    auto* off = Object("Off")->AddComponent<SetNotActivePref>();
    // Each follower starts in the opposite of its expected state, muncul shown and hilang hidden,
    // so the first frame has to change both.
    off->hilang = Object("hilang", false);
    world.Frame();
    EXPECT_FALSE(on->muncul->activeSelf());
    EXPECT_TRUE(off->hilang->activeSelf());
    store().SetInt("Bikini", 1);
    world.Frame();
    EXPECT_TRUE(on->muncul->activeSelf());
    EXPECT_FALSE(off->hilang->activeSelf());
}

TEST_F(OutfitTest, FollowerOnItsOwnObjectStopsOnceItHidesIt) {
    auto* self = Object("Self");
    auto* f = self->AddComponent<SetActivePref>();
    f->muncul = self;
    world.Frame();
    EXPECT_FALSE(self->activeSelf());
    // A hidden object runs no per-frame step: the unlock is not picked up.
    store().SetInt("Bikini", 1);
    world.Frames(2);
    EXPECT_FALSE(self->activeSelf());
}

TEST_F(OutfitTest, CostumesSwitchBetweenThreeObjects) {
    auto* c = Object("C")->AddComponent<Costumes>();
    c->outfitsatu = Object("1");
    c->outfitdua = Object("2");
    c->outfittiga = Object("3");
    struct Case {
        void (Costumes::*op)();
        // All three objects start active, so the first row has to hide two of them. The later rows
        // each move away from the object shown by the row before.
        bool one, two, three;
    } cases[] = {{&Costumes::Gantitiga, false, false, true},
                 {&Costumes::Gantidua, false, true, false},
                 {&Costumes::Gantisatu, true, false, false}};
    for (auto& k : cases) {
        (c->*k.op)();
        EXPECT_EQ(c->outfitsatu->activeSelf(), k.one);
        EXPECT_EQ(c->outfitdua->activeSelf(), k.two);
        EXPECT_EQ(c->outfittiga->activeSelf(), k.three);
    }
    // Unlike the operations of Costume, these switches leave no stored value behind.
    EXPECT_TRUE(store().All().empty());
}

}  // namespace
}  // namespace lb::game
