#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    test::TestWorld world;
    Scene& scene() { return world.scene(); }
};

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
    a->transform().SetParent(&p->transform(), true);
    b->transform().SetParent(&p->transform(), false);
    ExpectNear(a->transform().position(), {1, 2, 3});
    ExpectNear(b->transform().position(), {6, 2, 3});
    EXPECT_EQ(p->transform().childCount(), 2);
    a->transform().SetParent(nullptr);
    ExpectNear(a->transform().position(), {1, 2, 3});
    EXPECT_EQ(p->transform().childCount(), 1);
}

TEST_F(TransformTest, ParentInsideOwnSubtreeIsRefused) {
    auto* a = scene().CreateObject("A");
    auto* b = scene().CreateObject("B", &a->transform());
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
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(p->transform().GetChild(1), &a->transform());
    EXPECT_EQ(p->transform().GetChild(2), &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(p->transform().GetChild(3), nullptr);
    EXPECT_EQ(p->transform().GetChild(-1), nullptr);
}

TEST_F(TransformTest, RotateAboutOwnAndWorldAxes) {
    auto* o = scene().CreateObject("O");
    o->transform().Rotate(Vec3{0, 90, 0});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    // Pitching down about its own right axis (now world -z... i.e. own x).
    o->transform().Rotate(Vec3{90, 0, 0}, Space::Self);
    ExpectNear(o->transform().forward(), {0, -1, 0});
    auto* w = scene().CreateObject("W");
    w->transform().SetEulerAngles({0, 90, 0});
    w->transform().Rotate(Vec3{0, 0, 90}, Space::World);  // world z roll turns x toward y
    ExpectNear(w->transform().forward(), {0, 1, 0});
}

TEST_F(TransformTest, FindByPath) {
    auto* a = scene().CreateObject("A");
    auto* b = scene().CreateObject("B", &a->transform());
    auto* c = scene().CreateObject("C", &b->transform());
    EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
    EXPECT_EQ(a->transform().Find("C"), nullptr);
    EXPECT_EQ(scene().FindObject("A/B/C"), c);
    EXPECT_EQ(c->Path(), "A/B/C");
}

}  // namespace
}  // namespace lb
