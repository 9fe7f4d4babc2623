// The scene renderer on a real GL context: lit meshes, fog, culling masks.
#include "RenderFixture.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace lb::render::test {
namespace {

// Builds small scenes in the test world, renders them into a 64 by 64 target and judges single
// pixels. Box() and Sun() fill the scene, Forward() gives the usual view, and Draw() binds,
// renders and reads back. The scene starts out empty in each test, with no lights and no settings,
// so a test adds just what its pixels depend on. The last test needs no window and checks the
// primitive meshes by themselves.
class SceneRendererTest : public RenderTest {
protected:
    SceneRenderer renderer;
    std::unique_ptr<RenderTarget> target;

    void SetUp() override {
        RenderTest::SetUp();
        // The base SetUp may have skipped, which returns only from there; Init needs the context
        // that would then be missing.
        if (!window) return;
        std::string error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        target = std::make_unique<RenderTarget>(64, 64);
    }

    // Position is the centre, so a unit box at z 5 shows its near face at z 4.5.
    GameObject* Box(Vec3 pos, Vec3 scale = Vec3(1), Color c = {1, 1, 1, 1}, int layer = 0) {
        auto* o = world.scene().CreateObject("Box");
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        o->SetLayer(layer);
        o->AddComponent<MeshRenderer>()->color = c;
        return o;
    }
    Light* Sun(Vec3 eulerDegrees) {
        auto* o = world.scene().CreateObject("Sun");
        o->transform().SetEulerAngles(eulerDegrees);
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Directional;
        return l;
    }
    std::vector<uint8_t> Draw(const CameraView& view) {
        target->Bind();
        renderer.Render(world.scene(), view, 64, 64);
        return ReadPixels(64, 64);
    }
    // The quaternion has w first, so this is no rotation: the camera sits at the origin and looks
    // along +z.
    static CameraView Forward() { return MakeCameraView({0, 0, 0}, Quat(1, 0, 0, 0), 60, 0.1f, 100, 1); }
};

TEST_F(SceneRendererTest, LitBoxWhereTheCameraLooks) {
    Box({0, 0, 5});
    Sun({0, 0, 0});  // shines along +z, onto the face toward the camera
    auto px = Draw(Forward());
    EXPECT_GT(At(px, 64, 32, 32).Brightness(), 600);
    EXPECT_LT(At(px, 64, 1, 1).Brightness(), 10) << "background stays clear";
}

TEST_F(SceneRendererTest, UnlitSideGetsOnlyTheAmbient) {
    Box({0, 0, 5});
    Sun({0, 180, 0});  // shines toward the camera: the visible face is in shade
    auto px = Draw(Forward());
    const Pixel p = At(px, 64, 32, 32);
    // The face gets no sun, so white times 0.2 ambient is left: 0.2 * 255 = 51.
    EXPECT_NEAR(p.r, 51, 3) << "0.2 ambient";
}

TEST_F(SceneRendererTest, FogDarkensTheFarEnd) {
    auto* settings = world.scene().CreateObject("Mood")->AddComponent<RenderSettings>();
    settings->fog = true;
    settings->fogStart = 2;
    // Counted linearly from 2 to 20, the near box's face at z 2.5 is about 3% in the fog and the
    // far one's at z 13 about 61%, so less than half of its brightness is left.
    settings->fogEnd = 20;
    settings->ambientColor = {1, 1, 1, 1};
    Box({-1.2f, 0, 3}, Vec3(1));
    Box({6, 0, 15}, Vec3(4));
    auto px = Draw(Forward());
    // Left half: the near box; right half: the far one, mostly fogged.
    const int nearB = At(px, 64, 14, 32).Brightness();
    // The far box's front face starts near column 49, so column 50 is just inside it.
    const int farB = At(px, 64, 50, 32).Brightness();
    EXPECT_GT(nearB, 500);
    EXPECT_LT(farB, nearB / 2);
    EXPECT_GT(farB, 0);
}

TEST_F(SceneRendererTest, CullingMaskLeavesOutOtherLayers) {
    Box({0, 0, 5}, Vec3(1), {1, 0, 0, 1}, 12);
    world.scene().CreateObject("Mood")->AddComponent<RenderSettings>()->ambientColor = {1, 1, 1, 1};
    CameraView world0 = Forward();
    // Each layer is one bit of the mask: this has all of them but 12, and the overlay below has 12
    // alone.
    world0.cullingMask = ~(1u << 12);
    EXPECT_LT(At(Draw(world0), 64, 32, 32).Brightness(), 10);
    CameraView overlay = Forward();
    overlay.cullingMask = 1u << 12;
    EXPECT_GT(At(Draw(overlay), 64, 32, 32).r, 240);
}

TEST_F(SceneRendererTest, OverlayCameraDrawsAboveAWall) {
    world.scene().CreateObject("Mood")->AddComponent<RenderSettings>()->ambientColor = {1, 1, 1, 1};
    Box({0, 0, 2}, {10, 10, 0.2f}, {0, 0, 1, 1}, 0);   // a wall close by
    Box({0, 0, 5}, Vec3(1), {1, 0, 0, 1}, 12);          // the picture behind it
    CameraView main = Forward();
    main.cullingMask = ~(1u << 12);
    // Draw() is not used, since both cameras have to render into the same picture before it is
    // read.
    target->Bind();
    renderer.Render(world.scene(), main, 64, 64);
    CameraView overlay = Forward();
    overlay.cullingMask = 1u << 12;
    // Keeps the first camera's colours, so the wall stays around the box. The box is farther off
    // than the wall and still has to show, so the wall's depth must not hide it.
    overlay.clearColor = false;
    renderer.Render(world.scene(), overlay, 64, 64);
    auto px = ReadPixels(64, 64);
    EXPECT_GT(At(px, 64, 32, 32).r, 240) << "the picture over the wall";
    EXPECT_GT(At(px, 64, 2, 2).b, 240) << "the wall around it";
}

TEST(Primitives, UnitSizes) {
    struct Case {
        MeshShape shape;
        // Capsule and cylinder are 2 high and 1 across; the plane is flat in y and the quad in z,
        // so their extent there is 0.
        Vec3 extent;
    } cases[] = {{MeshShape::Box, {1, 1, 1}},      {MeshShape::Sphere, {1, 1, 1}},
                 {MeshShape::Capsule, {1, 2, 1}},  {MeshShape::Cylinder, {1, 2, 1}},
                 {MeshShape::Plane, {1, 0, 1}},    {MeshShape::Quad, {1, 1, 0}}};
    for (const auto& c : cases) {
        MeshData m = MakePrimitive(c.shape);
        ASSERT_FALSE(m.indices.empty());
        // Starts inside out, so the first vertex sets both corners.
        Vec3 lo(1e9f), hi(-1e9f);
        for (auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hi[k] - lo[k], c.extent[k], 1e-4) << int(c.shape) << " axis " << k;
        // An index past the end would make the draw read beyond the vertices.
        for (auto i : m.indices) EXPECT_LT(i, m.vertices.size());
    }
}

}  // namespace
}  // namespace lb::render::test
