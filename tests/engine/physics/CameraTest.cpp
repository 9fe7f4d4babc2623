// Camera rays, screen points, matrices and the main camera.
#include "support/TestWorld.h"

#include "engine/camera/Camera.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Checks that the camera's rays, screen points and matrices all describe the same view, then which
// camera counts as the main one and how odd settings are handled. Make puts a camera into the
// test's own world, by default with the tag Camera::main looks for. The screen size lives in the
// world's services and the camera's settings are plain fields, so tests change either after Make
// and expect the next call to follow.
class CameraTest : public ::testing::Test {
protected:
    Camera* Make(const Vec3& pos, const Vec3& euler, const std::string& tag = "MainCamera") {
        GameObject* o = world.scene().CreateObject("Cam");
        o->SetTag(tag);
        o->transform().SetPosition(pos);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
    lb::test::TestWorld world;
};

TEST_F(CameraTest, TheRayThroughTheScreenCentreIsTheForwardAxis) {
    Camera* cam = Make({1, 2, 3}, {20, 35, 0});
    const Vec2 screen = world.services.screenSize;
    const Ray ray = cam->ScreenPointToRay(screen * 0.5f);
    const Vec3 fwd = cam->transform().forward();
    EXPECT_NEAR(glm::length(ray.direction - fwd), 0.f, 1e-5f);
    // It starts on the near plane.
    EXPECT_NEAR(glm::length(ray.origin - (Vec3(1, 2, 3) + fwd * cam->nearClipPlane)), 0.f, 1e-5f);
}

TEST_F(CameraTest, TheTopEdgeOfTheScreenIsHalfTheFieldOfViewUp) {
    Camera* cam = Make({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90.f;
    const Vec2 s = world.services.screenSize;
    const Ray top = cam->ScreenPointToRay({s.x * 0.5f, s.y});
    // fieldOfView is the full vertical angle in degrees, so 90 puts the top edge 45 above the
    // axis. Screen y grows upward.
    EXPECT_NEAR(math::Angle(top.direction, math::kForward), 45.f, 1e-3f);
    EXPECT_GT(top.direction.y, 0.f);
    const Ray right = cam->ScreenPointToRay({s.x, s.y * 0.5f});
    EXPECT_GT(right.direction.x, 0.f);
    // Wider than tall: the side edge sits further out than the top edge.
    EXPECT_NEAR(right.direction.x / right.direction.z, s.x / s.y, 1e-4f);
}

TEST_F(CameraTest, WorldToScreenPointUndoesScreenPointToRay) {
    Camera* cam = Make({-2, 1.5f, 4}, {-10, 200, 5});
    cam->fieldOfView = 70.f;
    const Vec2 s = world.services.screenSize;
    for (Vec2 p : {Vec2(0, 0), Vec2(s.x, s.y), Vec2(100, 600), Vec2(s.x * 0.5f, 10), Vec2(640, 360)}) {
        const Ray ray = cam->ScreenPointToRay(p);
        // Distance 0 is the near plane itself. The pixel must come back the same however far along
        // the ray the point lies.
        for (float d : {0.f, 1.f, 25.f}) {
            const Vec3 back = cam->WorldToScreenPoint(ray.GetPoint(d));
            EXPECT_NEAR(back.x, p.x, 1e-2f) << p.x << "," << p.y << " at " << d;
            EXPECT_NEAR(back.y, p.y, 1e-2f) << p.x << "," << p.y << " at " << d;
            // z is the depth along the camera's forward.
            const float depth = glm::dot(ray.GetPoint(d) - cam->transform().position(), cam->transform().forward());
            EXPECT_NEAR(back.z, depth, 1e-3f);
        }
    }
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward()).z, 0.f);
}

TEST_F(CameraTest, TheMatricesAgreeWithWorldToScreenPoint) {
    Camera* cam = Make({3, 1, -2}, {15, -40, 0});
    const Vec2 s = world.services.screenSize;
    const Mat4 vp = cam->ProjectionMatrix(cam->aspect()) * cam->ViewMatrix();
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-4, 0.5f, 6)}) {
        const Vec3 screen = cam->WorldToScreenPoint(p);
        // At or behind the near plane the depth leaves the -1 to 1 range, and w may be zero or
        // negative, which spoils the divide below.
        if (screen.z <= cam->nearClipPlane) continue;
        const Vec4 clip = vp * Vec4(p, 1);
        const Vec3 ndc = Vec3(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1) * 0.5f * s.x, screen.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * s.y, screen.y, 1e-2f);
        EXPECT_GT(ndc.z, -1.f);
        EXPECT_LT(ndc.z, 1.f);
    }
    // The view looks down -z.
    const Vec4 ahead = cam->ViewMatrix() * Vec4(cam->transform().position() + cam->transform().forward(), 1);
    // An unrotated camera faces world +z, so the view matrix flips that axis: one unit ahead comes
    // out as -1.
    EXPECT_NEAR(ahead.z, -1.f, 1e-5f);
}

TEST_F(CameraTest, PixelRectAndAspectFollowTheScreenAndTheViewport) {
    Camera* cam = Make({0, 0, 0}, {0, 0, 0});
    world.services.screenSize = {1000, 500};
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    // Fractions of the screen: x is 0.5 * 1000 = 500, and a width of 500 against a height of 500
    // makes the aspect 1. Screen points still count from the whole screen's corner, hence 750
    // below.
    cam->rect = {0.5f, 0.f, 0.5f, 1.f};
    const PixelRect r = cam->pixelRect();
    EXPECT_FLOAT_EQ(r.x, 500.f);
    EXPECT_FLOAT_EQ(r.width, 500.f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
    // The centre of its own half is its forward.
    EXPECT_NEAR(glm::length(cam->ScreenPointToRay({750, 250}).direction - math::kForward), 0.f, 1e-5f);
    // An empty viewport would make the aspect 0 / 0; it falls back to 1.
    cam->rect = {0, 0, 0, 0};
    EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world.scene()), nullptr);
    Camera* other = Make({0, 0, 0}, {0, 0, 0}, "Untagged");
    (void)other;
    EXPECT_EQ(Camera::main(world.scene()), nullptr);
    Camera* first = Make({0, 0, 0}, {0, 0, 0});
    Camera* second = Make({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(world.scene()), first);
    // Disabling the component and deactivating its object both take a camera out of the search.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(world.scene()), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(world.scene()), nullptr);
}

TEST_F(CameraTest, NonsenseSettingsStillGiveFiniteResults) {
    Camera* cam = Make({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 0.f;
    cam->nearClipPlane = -1.f;
    cam->farClipPlane = -5.f;
    // A zero field of view or aspect would divide by zero in a plain perspective matrix, and these
    // clip planes are negative and out of order, so finite entries need the inputs limited first.
    const Mat4 p = cam->ProjectionMatrix(0.f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
    const Ray ray = cam->ScreenPointToRay({0, 0});
    EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y));
}

}  // namespace
}  // namespace lb
