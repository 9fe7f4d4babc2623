// Colliders, bodies, movers and cameras declared in a scene file.
#include "PhysicsFixture.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Registry.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// Each test runs on a fresh fixture, so every test has its own TestWorld and nothing loaded by one
// is seen by another. SetUp prepares the component types, the scene hook and the catalogue; a test
// then calls Load with a scene name, or builds objects straight in world.scene().
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterCameraComponents();
        // Hook and catalogue have to be in place before the first Load, which passes just a name
        // and relies on both.
        world.scenes->AddSetupHook(SetupScenePhysics);
        world.scenes->ScanCatalogue(std::string(LASTBELL_FIXTURE_DIR) + "/physics");
    }
    Scene& Load(const std::string& name) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function with a result. After a failed load the test goes on with whatever scene the
        // world holds.
        EXPECT_TRUE(world.scenes->LoadNow(name)) << name;
        return world.scene();
    }
    lb::test::TestWorld world;
};

TEST_F(SceneFileTest, EveryComponentIsRegisteredWithItsFields) {
    // ASSERT stops the test here, since the pointers fetched below are used without a null check.
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "Rigidbody", "CharacterController", "Camera"})
        ASSERT_NE(Registry::Get().Find(name), nullptr) << name;
    const ClassInfo* box = Registry::Get().Find("BoxCollider");
    for (const char* f : {"isTrigger", "center", "navArea", "size"})
        EXPECT_NE(box->FindField(f), nullptr) << f;
    const ClassInfo* cc = Registry::Get().Find("CharacterController");
    for (const char* f : {"center", "height", "radius", "slopeLimit", "stepOffset", "skinWidth"})
        EXPECT_NE(cc->FindField(f), nullptr) << f;
    const ClassInfo* cam = Registry::Get().Find("Camera");
    for (const char* f : {"fieldOfView", "nearClipPlane", "farClipPlane", "depth", "cullingMask", "rect"})
        EXPECT_NE(cam->FindField(f), nullptr) << f;
}

TEST_F(SceneFileTest, ADeclaredRoomBlocksRaysFallsAndWalks) {
    Scene& s = Load("physics_level");
    PhysicsWorld& physics = PhysicsWorld::Of(s);
    // These values differ from the defaults that the faulty settings test expects (gravity -9.81,
    // triggers hit), so they can only have come from the scene file. Pair 9 and 10 is ignored
    // while 9 still touches itself: the setting works on pairs, not on whole layers.
    EXPECT_EQ(physics.gravity(), Vec3(0, -20, 0));
    EXPECT_FALSE(physics.queriesHitTriggers());
    EXPECT_FALSE(physics.LayersTouch(9, 10));
    EXPECT_TRUE(physics.LayersTouch(9, 9));

    // The lamp on layer 2 is passed over, the wall on layer 8 blocks.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s, {0, 1.5f, 0.5f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    // Starting at z = 0.5, a distance of 5.25 puts the wall's near face at z = 5.75.
    EXPECT_NEAR(hit.distance, 5.25f, 1e-4f);
    // The scene keeps rays out of trigger volumes.
    ASSERT_TRUE(Physics::Raycast(s, {0, 1, -1}, {0, 0, -1}, hit, 20));
    EXPECT_NE(hit.gameObject->name(), "Zone");
    ASSERT_TRUE(Physics::Raycast(s, {-4, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Pole");
    // From y = 5 down 3 units: the pole's top is at y = 2.
    EXPECT_NEAR(hit.distance, 3.f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(s, {0, 5, -8.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Ramp");

    // The crate falls under the scene's gravity and the player stands on the floor.
    GameObject* crate = s.FindObject("Crate");
    auto* player = s.FindObject("Player")->GetComponent<CharacterController>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->stepOffset, 0.35f);
    world.Wait(2.f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    player->SimpleMove({0, 0, 0});
    EXPECT_TRUE(player->isGrounded());

    // The camera reads its settings and is the main camera.
    Camera* cam = Camera::main(s);
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 75.f);
    // Bits 0 and 8, so 1 + 256 = 257. The wall's layer 8 is included, which the masked ray below
    // needs in order to hit it.
    EXPECT_EQ(cam->cullingMask.bits, (1u << 0) | (1u << 8));
    // Half the screen size is the middle of the picture, so this ray leaves through the centre of
    // the view.
    const Ray ray = cam->ScreenPointToRay(world.services.screenSize * 0.5f);
    ASSERT_TRUE(Physics::Raycast(s, ray, hit, 100, cam->cullingMask));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(SceneFileTest, AWrongFieldTypeRefusesTheSceneNamingTheField) {
    std::vector<BuildError> errors;
    auto scene = world.scenes->BuildFile(std::string(LASTBELL_FIXTURE_DIR) + "/physics/physics_bad_field.json",
                                         "bad", errors);
    EXPECT_EQ(scene, nullptr);
    // Must be an ASSERT: front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().ToString().find("size"), std::string::npos) << errors.front().ToString();
}

TEST_F(SceneFileTest, FaultyPhysicsSettingsAreLoggedAndTheirDefaultsKept) {
    // Capture starts before the load, because the complaints are logged while the scene is being
    // loaded.
    LogCapture log;
    Scene& s = Load("physics_bad_settings");
    PhysicsWorld& physics = PhysicsWorld::Of(s);
    // A bad entry costs only itself. Gravity and the trigger flag fall back to their defaults, yet
    // in the collision list item 0 is reported and the valid pair still takes effect.
    EXPECT_EQ(physics.gravity(), Vec3(0, -9.81f, 0));
    EXPECT_TRUE(physics.queriesHitTriggers());
    EXPECT_FALSE(physics.LayersTouch(3, 4));  // the good pair still applies
    EXPECT_TRUE(log.Contains("settings.physics.gravity"));
    EXPECT_TRUE(log.Contains("settings.physics.queriesHitTriggers"));
    EXPECT_TRUE(log.Contains("ignoreLayerCollisions: item 0"));
    EXPECT_TRUE(log.Contains("unknown setting 'wind'"));
}

TEST_F(SceneFileTest, AFaultyMeshIsReportedOnceAndItsGoodTrianglesKept) {
    LogCapture log;
    Scene& s = world.scene();
    auto* m = s.CreateObject("Shelf")->AddComponent<MeshCollider>();
    m->vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    // The first three indices form one valid triangle, wound to face up towards the ray. The
    // remaining 0 and 5 are an incomplete triple, and 5 is also beyond the last vertex, 2.
    m->indices = {0, 2, 1, 0, 5};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s, {0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 1.f, 1e-4f);
    // Further frames must not repeat the report, so the count stays at one line.
    world.Frames(3);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("MeshCollider on 'Shelf'"));
}

}  // namespace
}  // namespace lb
