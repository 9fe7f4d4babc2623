/*
 * Checks that a transform's world pose stays equal to its local poses composed up the parent
 * chain, whatever is moved, turned, scaled or reparented in between. Small tests pin single
 * operations with hand-computed numbers. Parameterized and randomized ones compare the cached
 * answers with ComposedWorld and ComposedRotation, which work from local values alone. Reads
 * matter as much as writes here: a read fills the cache, so a test first reads poses, then changes
 * one, then reads again to catch a stale value. The last test covers the scene's counted journal
 * of pose changes, which can be asked for what changed since an earlier count.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <glm/gtc/matrix_transform.hpp>

namespace lb {
namespace {

// Compares component by component with an absolute tolerance. The checks are non-fatal, so a
// failing test goes on and can report several wrong axes at once.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Google Test builds a new fixture object for each test, so each one starts with its own world and
// scene.
class TransformTest : public ::testing::Test {
protected:
    lb::test::TestWorld world;
    Scene& scene() { return world.scene(); }
};

// The child's offset is scaled, then turned, then moved: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
// 0), then (12, 0, 0).
TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    auto* p = scene().CreateObject("P");
    auto* c = scene().CreateObject("C", &p->transform());
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({0, 0, 1});
    // Forward of a parent turned right by 90 degrees is +x; scaled by 2.
    ExpectNear(c->transform().position(), {12, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    // Setting a world position runs the same steps backwards. The offset from the parent is (0, 5,
    // 0), the turn about y leaves it alone, and dividing by the scale of 2 gives 2.5.
    c->transform().SetPosition({10, 5, 0});
    ExpectNear(c->transform().localPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
    auto* p = scene().CreateObject("P");
    p->transform().SetPosition({5, 0, 0});
    auto* a = scene().CreateObject("A");
    auto* b = scene().CreateObject("B");
    a->transform().SetPosition({1, 2, 3});
    b->transform().SetPosition({1, 2, 3});
    // Keeping the world pose means the local position is rewritten, here to (1, 2, 3) - (5, 0, 0)
    // = (-4, 2, 3).
    a->transform().SetParent(&p->transform(), true);
    // Dropping it keeps the local (1, 2, 3) instead, which under the parent at x = 5 lands at (6,
    // 2, 3).
    b->transform().SetParent(&p->transform(), false);
    ExpectNear(a->transform().position(), {1, 2, 3});
    ExpectNear(b->transform().position(), {6, 2, 3});
    EXPECT_EQ(p->transform().childCount(), 2);
    // Without the second argument the world pose is kept. Had the local position been kept, the
    // object would have jumped to (-4, 2, 3).
    a->transform().SetParent(nullptr);
    ExpectNear(a->transform().position(), {1, 2, 3});
    EXPECT_EQ(p->transform().childCount(), 1);
}

TEST_F(TransformTest, ParentInsideOwnSubtreeIsRefused) {
    auto* a = scene().CreateObject("A");
    auto* b = scene().CreateObject("B", &a->transform());
    // B already hangs under A, so this would close a loop, and a walk up the parents, as in
    // ComposedWorld, would never end. The refusal must leave both existing links as they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(TransformTest, MoveToFirstChangesChildOrder) {
    auto* p = scene().CreateObject("P");
    auto* a = scene().CreateObject("A", &p->transform());
    auto* b = scene().CreateObject("B", &p->transform());
    auto* c = scene().CreateObject("C", &p->transform());
    EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
    // Moving C to the front shifts the others back by one and keeps their relative order: A, B, C
    // becomes C, A, B.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(p->transform().GetChild(1), &a->transform());
    EXPECT_EQ(p->transform().GetChild(2), &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    // An index outside the children, past the end or negative, gives null, so a caller can probe
    // without checking the count first.
    EXPECT_EQ(p->transform().GetChild(3), nullptr);
    EXPECT_EQ(p->transform().GetChild(-1), nullptr);
}

TEST_F(TransformTest, RotateAboutOwnAndWorldAxes) {
    auto* o = scene().CreateObject("O");
    o->transform().Rotate(Vec3{0, 90, 0});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    // Pitching down about its own right axis (now world -z... i.e. own x).
    o->transform().Rotate(Vec3{90, 0, 0}, Space::Self);
    // The pitch is applied before the earlier yaw: forward +z tips to -y, and a turn about y
    // leaves -y where it is.
    ExpectNear(o->transform().forward(), {0, -1, 0});
    auto* w = scene().CreateObject("W");
    w->transform().SetEulerAngles({0, 90, 0});
    // The space matters here: a roll about the object's own z axis would leave its forward
    // direction at +x.
    w->transform().Rotate(Vec3{0, 0, 90}, Space::World);  // world z roll turns x toward y
    ExpectNear(w->transform().forward(), {0, 1, 0});
}

TEST_F(TransformTest, FindByPath) {
    auto* a = scene().CreateObject("A");
    auto* b = scene().CreateObject("B", &a->transform());
    auto* c = scene().CreateObject("C", &b->transform());
    // The path starts below the transform it is asked on, so A itself is not part of it.
    EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
    // C is a grandchild: a bare name is matched against direct children, not searched for deeper
    // down.
    EXPECT_EQ(a->transform().Find("C"), nullptr);
    // From the scene the path begins with the root object's name, the same form that Path()
    // returns.
    EXPECT_EQ(scene().FindObject("A/B/C"), c);
    EXPECT_EQ(c->Path(), "A/B/C");
}


// The world pose by its definition: local poses composed up the chain, asked
// afresh; the transforms' own answers must match it after any change.
Mat4 ComposedWorld(const Transform& t) {
    // The order is translate * rotate * scale, so a point is scaled first and moved last. Only
    // local values are read, which keeps this independent of the cached world answers under test.
    const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) *
                       glm::mat4_cast(t.localRotation()) *
                       glm::scale(Mat4(1.0f), t.localScale());
    // Ancestors multiply from the left. The grouping is part of the definition: float products
    // round differently when regrouped, and one test compares this result exactly.
    return t.parent() ? ComposedWorld(*t.parent()) * local : local;
}
// Multiplies the rotations alone, because a chain with uneven scales can shear the matrix, and
// then its columns no longer give the rotation. The product may drift from unit length, so callers
// normalize it before comparing angles.
Quat ComposedRotation(const Transform& t) {
    return t.parent() ? ComposedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// One change to the four-object tree. The name becomes the test's suffix, so it must be unique and
// made of characters Google Test accepts in a name, without spaces.
struct PoseChange {
    const char* name;
    // Receives the transforms in the order A, B, C, D and may change several of them. The test
    // checks all four afterwards, including those the change should not touch.
    std::function<void(Transform& a, Transform& b, Transform& c, Transform& d)> apply;
};

// Runs one test body over many PoseChange values. Each run builds the tree anew, so changes of
// parent in one case don't reach the next.
class CachedWorldPoseTest : public TransformTest, public ::testing::WithParamInterface<PoseChange> {
protected:
    // A -> B -> C, and D beside B under A: every pose read (and cached) first.
    void SetUp() override {
        a = &scene().CreateObject("A")->transform();
        b = &scene().CreateObject("B", a)->transform();
        c = &scene().CreateObject("C", b)->transform();
        d = &scene().CreateObject("D", a)->transform();
        a->SetPosition({1, 2, 3});
        a->SetEulerAngles({0, 30, 0});
        b->SetLocalPosition({0, 1, 4});
        // B's pitch and scale make C's pose depend on more than added offsets, so a missed
        // rotation or scale up the chain shows in C.
        b->SetLocalEulerAngles({10, 0, 0});
        b->SetLocalScale({2, 2, 2});
        c->SetLocalPosition({1, 0, 0});
        d->SetLocalPosition({-3, 0, 0});
        // Must come after the poses are set: a change can only expose a stale cache if the cache
        // was filled before it.
        ReadAll();
    }
    // The values are thrown away; the calls are made so that each kind of world answer has been
    // asked for, and cached, for all four objects.
    void ReadAll() {
        for (Transform* t : {a, b, c, d}) {
            (void)t->position();
            (void)t->rotation();
            (void)t->lossyScale();
            (void)t->localToWorldMatrix();
            (void)t->worldToLocalMatrix();
        }
    }
    // Checks each world answer of one transform against the composed definition. They are compared
    // separately, as one can be stale while another is right.
    void ExpectFresh(const Transform& t) {
        // Adds the object's name to any failure below, since the same checks run for four objects.
        SCOPED_TRACE(t.gameObject().name());
        const Mat4 want = ComposedWorld(t);
        // Column 3 of the matrix holds the translation, which is the world position.
        ExpectNear(t.position(), Vec3(want[3]), 1e-4f);
        const Mat4 got = t.localToWorldMatrix();
        for (int col = 0; col < 4; ++col) ExpectNear(Vec3(got[col]), Vec3(want[col]), 1e-4f);
        EXPECT_LT(math::Angle(t.rotation(), glm::normalize(ComposedRotation(t))), 0.01f);
        // The w of 1 makes the matrix apply its translation too, as a point needs; with 0 it would
        // transform a direction.
        ExpectNear(t.TransformPoint({0, 0, 1}), Vec3(want * Vec4(0, 0, 1, 1)), 1e-4f);
        // The inverse is taken from the composed matrix, so an outdated cached inverse is caught
        // even when the forward matrix is up to date.
        const Mat4 inverse = glm::inverse(want);
        const Mat4 gotInverse = t.worldToLocalMatrix();
        for (int col = 0; col < 4; ++col)
            ExpectNear(Vec3(gotInverse[col]), Vec3(inverse[col]), 1e-4f);
        ExpectNear(t.InverseTransformPoint({2, -1, 3}), Vec3(inverse * Vec4(2, -1, 3, 1)), 1e-4f);
    }
    Transform *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_P(CachedWorldPoseTest, EveryObjectReadsItsPoseAfreshAfterTheChange) {
    // The change comes straight after SetUp has read the poses, so it always meets filled caches.
    GetParam().apply(*a, *b, *c, *d);
    for (Transform* t : {a, b, c, d}) ExpectFresh(*t);
    // And again after a second change further up, with the caches warm.
    ReadAll();
    // Moves A in world space after the reads. Objects still under A must follow, while those a
    // case moved out of its subtree must stay where they are.
    a->Translate({0, 0, 5}, Space::World);
    for (Transform* t : {a, b, c, d}) ExpectFresh(*t);
}

// The cached world matrix skips the products with the zeros and ones of a
// pose, and a moved object's rotation and scale are read from its parents
// without it; all must still be exactly what the general product gives.
TEST_F(TransformTest, WorldPoseIsTheGeneralProductBitForBit) {
    // A fixed seed repeats the same poses on each run with one standard library. The distributions
    // may give other numbers with another library, so no expected value is written down.
    std::mt19937 rng(7);
    // The scales start at 0.1, so no axis collapses to zero.
    std::uniform_real_distribution<float> pos(-50, 50), angle(-180, 180), scale(0.1f, 4);
    // Each transform is the child of the one before it, so T3 composes four poses.
    Transform* chain[4] = {};
    for (int i = 0; i < 4; ++i)
        chain[i] = &scene().CreateObject("T" + std::to_string(i), i ? chain[i - 1] : nullptr)->transform();
    for (int round = 0; round < 50; ++round) {
        // Sets the whole chain before anything is read, so all four world poses are out of date at
        // the first read below.
        for (Transform* t : chain) {
            t->SetLocalPosition({pos(rng), pos(rng), pos(rng)});
            t->SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
            t->SetLocalScale({scale(rng), scale(rng), scale(rng)});
        }
        // Read while stale (from the parents) and again once composed: the same bits.
        Quat staleRotation[4];
        Vec3 staleScale[4];
        for (int i = 0; i < 4; ++i) {
            // These reads must come before localToWorldMatrix is called, as that call composes the
            // cached pose and would leave only the second way of reading to test.
            staleRotation[i] = chain[i]->rotation();
            staleScale[i] = chain[i]->lossyScale();
        }
        for (int i = 0; i < 4; ++i) {
            (void)chain[i]->localToWorldMatrix();
            // Compares each quaternion component exactly. A tolerance would hide a rounding
            // difference between the two ways of getting the rotation.
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(chain[i]->rotation()[k], staleRotation[i][k]) << "T" << i << " round " << round;
            ASSERT_EQ(chain[i]->lossyScale(), staleScale[i]) << "T" << i << " round " << round;
        }
        for (Transform* t : chain) {
            // Compared with ==, under which 0 and -0 are equal, so a skipped product may differ in
            // the sign of a zero but in no other value.
            const Mat4 want = ComposedWorld(*t);
            const Mat4 got = t->localToWorldMatrix();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    ASSERT_EQ(got[col][row], want[col][row])
                        << t->gameObject().name() << " round " << round << " [" << col << "][" << row << "]";
        }
    }
}

// Each entry is a separate test named after its PoseChange. Together they move an ancestor, turn
// and scale it, and rearrange the tree in different ways.
INSTANTIATE_TEST_SUITE_P(
    Changes, CachedWorldPoseTest,
    ::testing::Values(
        PoseChange{"GrandparentMoves", [](Transform& a, Transform&, Transform&, Transform&) {
                       a.SetPosition({-4, 0, 7});
                   }},
        PoseChange{"GrandparentTurnsAndScales",
                   [](Transform& a, Transform&, Transform&, Transform&) {
                       a.Rotate(Vec3{0, 45, 0});
                       // An uneven scale above B's pitch shears the matrices of B and C. The
                       // rotation must still match the product of the quaternions.
                       a.SetLocalScale({1, 3, 1});
                   }},
        PoseChange{"ParentTurnsByLookAt", [](Transform&, Transform& b, Transform&, Transform&) {
                       // Turns B in the middle of the tree: C must follow, while A above and D
                       // beside it keep their poses.
                       b.LookAt({10, 0, 10});
                   }},
        PoseChange{"ChildMovesToTheSiblingKeepingItsWorldPose",
                   [](Transform&, Transform&, Transform& c, Transform& d) {
                       c.SetParent(&d, true);
                       // The kept world pose holds only until the new parent moves; from then on C
                       // must follow D.
                       d.SetLocalPosition({0, 0, -6});
                   }},
        PoseChange{"ChildMovesToTheSiblingKeepingItsLocalPose",
                   [](Transform&, Transform&, Transform& c, Transform& d) {
                       // C keeps its local (1, 0, 0) but loses B's pitch and scale of 2, so its
                       // world pose changes with no local value changing.
                       c.SetParent(&d, false);
                   }},
        PoseChange{"ParentMovesToTheSceneRootThenMoves",
                   [](Transform&, Transform& b, Transform&, Transform&) {
                       // Once B is a root, its local position is its world position, and C must be
                       // composed without A.
                       b.SetParent(nullptr, true);
                       b.SetLocalPosition({0, 0, 0});
                   }},
        PoseChange{"ChildMovesUnderItsOldGrandparentsSibling",
                   [](Transform& a, Transform& b, Transform& c, Transform& d) {
                       // D leaves A before C joins it, so the later moves of B and A must reach
                       // neither C nor D.
                       d.SetParent(nullptr, true);
                       c.SetParent(&d, false);
                       b.SetLocalPosition({9, 9, 9});
                       a.SetLocalPosition({5, 5, 5});
                   }}),
    [](const ::testing::TestParamInfo<PoseChange>& info) { return std::string(info.param.name); });

// Moves and reads in any order, each read of only some objects of a tree:
// a cached pose is never left stale, however much of the tree was read
// before a parent moved (reads fill the cache a subtree at a time).
TEST_F(TransformTest, PartialReadsBetweenMovesNeverLeaveAStalePose) {
    std::vector<Transform*> all;
    all.push_back(&scene().CreateObject("Root")->transform());
    // Index of each object's parent. Parents come before their children, so the parent is already
    // in the list when a child is made. The -1 marks the root and is never used as an index, as
    // the loop starts at 1. The longest chains are Root, N1, N3, N5 and Root, N2, N6, N7.
    const int parentOf[] = {-1, 0, 0, 1, 1, 3, 2, 6};
    for (int i = 1; i < int(std::size(parentOf)); ++i)
        all.push_back(&scene().CreateObject("N" + std::to_string(i), all[size_t(parentOf[i])])
                           ->transform());
    std::mt19937 rng(11);
    // Shares one generator with coord and the switch below, so adding or dropping a single draw
    // changes all the steps after it.
    auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
    auto coord = [&] { return std::uniform_real_distribution<float>(-3, 3)(rng); };
    for (int step = 0; step < 3000; ++step) {
        Transform& t = *pick();
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            case 0: t.SetLocalPosition({coord(), coord(), coord()}); break;
            case 1: t.SetPosition({coord(), coord(), coord()}); break;
            // With coord() between -3 and 3, x and z turn up to 60 degrees either way and y up to
            // 180.
            case 2: t.SetLocalEulerAngles({coord() * 20, coord() * 60, coord() * 20}); break;
            case 3: {
                // Another parent now and then (refused inside its own subtree).
                Transform& p = *pick();
                // Picking the object itself makes it a root. Even steps keep the world pose and
                // odd ones the local pose, so both ways of changing parent are mixed in.
                t.SetParent(&p == &t ? nullptr : &p, step % 2 == 0);
                break;
            }
            // Values 4 and 5 both land here, so about a third of the steps read. One object is
            // read at a time, which leaves the rest of the tree partly cached and partly out of
            // date.
            default: {
                const Transform& r = *pick();
                // Names the step and the object, as a failure here depends on the whole sequence
                // of steps before it.
                SCOPED_TRACE("step " + std::to_string(step) + ", " + r.gameObject().name());
                const Mat4 want = ComposedWorld(r);
                ASSERT_LT(glm::length(r.position() - Vec3(want[3])), 1e-3f);
                const Mat4 got = r.localToWorldMatrix();
                for (int col = 0; col < 4; ++col)
                    ASSERT_LT(glm::length(Vec3(got[col]) - Vec3(want[col])), 1e-3f);
                ASSERT_LT(math::Angle(r.rotation(), glm::normalize(ComposedRotation(r))), 0.05f);
                break;
            }
        }
    }
}

TEST_F(TransformTest, ANewChildOfAReadParentTakesThatParentsPose) {
    auto* p = scene().CreateObject("P");
    p->transform().SetPosition({3, 0, 0});
    (void)p->transform().position();
    // Created after the parent's pose was cached, so the new child must not assume that its parent
    // still has to be composed.
    auto* c = scene().CreateObject("C", &p->transform());
    c->transform().SetLocalPosition({0, 0, 2});
    ExpectNear(c->transform().position(), {3, 0, 2});
    p->transform().SetEulerAngles({0, 90, 0});
    // The offset (0, 0, 2) turns to (2, 0, 0) and adds to the parent's x of 3.
    ExpectNear(c->transform().position(), {5, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
}

// The scene names the last few transforms that changed, in order, and
// refuses once it cannot name them all or they may have been freed.
TEST_F(TransformTest, TheSceneNamesTheLastFewPoseChanges) {
    auto* a = scene().CreateObject("A");
    auto* b = scene().CreateObject("B");
    auto* c = scene().CreateObject("C", &b->transform());
    // Empties the list before asking, so an empty list after a refusal shows that the callback was
    // not called at all.
    auto changedSince = [&](uint64_t since, std::vector<const Transform*>& out) {
        out.clear();
        return scene().ForEachPoseChangeSince(since, [&](const Transform& t) { out.push_back(&t); });
    };
    std::vector<const Transform*> seen;
    // The count works as a bookmark: keep it, then ask later for the changes made after it.
    const uint64_t start = scene().poseChanges();
    EXPECT_TRUE(changedSince(start, seen));
    EXPECT_TRUE(seen.empty());

    a->transform().SetPosition({1, 0, 0});
    c->transform().SetLocalRotation(math::Euler({0, 30, 0}));
    a->transform().SetPosition({2, 0, 0});
    ASSERT_TRUE(changedSince(start, seen));
    // A is named twice: repeated changes are listed one by one in the order they were made, not
    // merged.
    EXPECT_EQ(seen, (std::vector<const Transform*>{&a->transform(), &c->transform(), &a->transform()}));
    // Skips the first two of the three changes, leaving A's second move.
    ASSERT_TRUE(changedSince(start + 2, seen));
    EXPECT_EQ(seen, (std::vector<const Transform*>{&a->transform()}));
    EXPECT_FALSE(changedSince(scene().poseChanges() + 1, seen)) << "a count not reached yet";

    const uint64_t before = scene().poseChanges();
    // Fills the journal to its exact capacity. C moves along with its parent B but adds no
    // entries, as the size checked below shows: the journal names the transform that was set, not
    // its subtree.
    for (uint64_t i = 0; i < Scene::kPoseJournal; ++i) b->transform().SetPosition({float(i), 0, 0});
    EXPECT_TRUE(changedSince(before, seen));
    EXPECT_EQ(seen.size(), size_t(Scene::kPoseJournal));
    // Starting one count earlier asks for kPoseJournal + 1 changes. It refuses outright rather
    // than handing over the part it still has.
    EXPECT_FALSE(changedSince(before - 1, seen)) << "one more than it keeps";
    EXPECT_TRUE(seen.empty());

    // Freeing an object may free a transform it names: nothing from before counts.
    a->transform().SetPosition({3, 0, 0});
    // One less than the current count, so the range holds just A's last move. It is well within
    // capacity, and the refusal below can come only from the freed object.
    const uint64_t beforeFree = scene().poseChanges() - 1;
    scene().Destroy(c);
    // Destroy is followed by a frame before the journal is asked, so the object has been freed by
    // then.
    world.Frame();
    EXPECT_FALSE(changedSince(beforeFree, seen));
    // A count taken after the free works again, so a reader that was refused can start over from
    // the current count.
    const uint64_t afterFree = scene().poseChanges();
    a->transform().SetPosition({4, 0, 0});
    ASSERT_TRUE(changedSince(afterFree, seen));
    EXPECT_EQ(seen, (std::vector<const Transform*>{&a->transform()}));
}

}  // namespace
}  // namespace lb
