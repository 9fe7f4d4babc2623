// Small scene behaviours: facing the player, ghost form, a moving prop,
// self-removal, animation events, editor-only meshes and the scan lines.
#include "support/TestWorld.h"

#include "engine/core/Time.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/helpers/ScanlinesEffect.h"
#include "game/helpers/SceneBehaviours.h"

#include <gtest/gtest.h>

namespace lb::game {
namespace {

// Runs small scene components in a headless test world and checks what they leave behind in
// transforms, active flags, preferences and recorded blits. A test creates objects by name, adds a
// component, sets its fields before the first frame where they matter at start, and then advances
// frames or game time. Components that look for the player find it by tag, so those tests create a
// tagged object first. The scan line tests replace the screen with a list of blits, which they
// clear before drawing so that the counts start at zero.
class BehaviourTest : public ::testing::Test {
protected:
    lb::test::TestWorld world;
    GameObject* Object(const std::string& name, Vec3 pos = Vec3(0), bool active = true) {
        auto* o = world.scene().CreateObject(name);
        o->transform().SetPosition(pos);
        o->SetActive(active);
        return o;
    }
    // Yaw that faces from `from` toward `to` on the ground plane, 0..360.
    static float YawToward(Vec3 from, Vec3 to) {
        // Height is left out, so a higher target changes nothing: from the origin to (10, 3, 10)
        // the yaw is 45. The two points must differ in x or z, since a zero vector has no
        // direction to normalize.
        return math::ToEuler(math::LookRotation(glm::normalize(Vec3(to.x - from.x, 0, to.z - from.z)))).y;
    }
    // The shorter way round the circle: 359 and 1 differ by 358, which is over 180, so the result
    // is 2.
    static float AngleDiff(float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180 ? 360 - d : d;
    }
};

TEST_F(BehaviourTest, LookAtPlayerTurnsDirectlyOrSmoothly) {
    Object("Player", {10, 3, 10})->SetTag("Player");
    auto* direct = Object("Direct")->AddComponent<LookAtPlayer>();
    direct->useSmothRotation = false;
    auto* smooth = Object("Smooth")->AddComponent<vLookAtCamera>();
    world.Frames(2);  // turning happens in physics steps (50 a second)
    const float want = YawToward({0, 0, 0}, {10, 3, 10});
    EXPECT_NEAR(AngleDiff(direct->transform().eulerAngles().y, want), 0, 0.01f);
    EXPECT_NEAR(direct->transform().eulerAngles().x, 0, 0.01f) << "faces horizontally";
    // Measured after the same two frames in which the direct one has already arrived.
    const float firstStep = AngleDiff(smooth->transform().eulerAngles().y, want);
    EXPECT_GT(firstStep, 1.0f) << "smooth turning takes time";
    world.Wait(3.0f);
    EXPECT_NEAR(AngleDiff(smooth->transform().eulerAngles().y, want), 0, 0.5f);
    EXPECT_NEAR(smooth->transform().eulerAngles().z, 0, 0.01f);
}

TEST_F(BehaviourTest, LookAtPlayerJustYDropsAnyPitch) {
    Object("Player", {0, 0, 10})->SetTag("Player");
    auto* o = Object("Tilted");
    // The player stands straight ahead at the same height, so the wanted yaw is 0 and the pitch of
    // 30 is what has to go.
    o->transform().SetEulerAngles({30, 0, 0});
    auto* l = o->AddComponent<LookAtPlayer>();
    l->justY = true;
    world.Frames(2);
    EXPECT_NEAR(o->transform().eulerAngles().x, 0, 0.01f);
}

TEST_F(BehaviourTest, DetachWithAlignUpFollowsTheParent) {
    Object("Player", {0, 0, 10})->SetTag("Player");
    auto* parent = Object("Head", {1, 2, 3});
    auto* label = Object("Label", {1, 5, 3});
    // Passing true keeps the world position, so the label stays at y = 5, 3 above its new parent.
    label->transform().SetParent(&parent->transform(), true);
    auto* l = label->AddComponent<LookAtPlayer>();
    l->detachOnStart = true;
    l->alignUp = true;
    l->height = 0.5f;
    world.Frames(2);
    EXPECT_EQ(label->transform().parent(), nullptr);
    // The former parent is remembered in the component, which is how the label can follow it after
    // leaving the hierarchy.
    EXPECT_EQ(l->parent, &parent->transform());
    parent->transform().SetPosition({4, 2, 3});
    world.Frames(2);
    const Vec3 p = label->transform().position();
    EXPECT_NEAR(p.x, 4, 1e-4);
    // The parent's y of 2 plus the height of 0.5; the earlier offset of 3 no longer counts.
    EXPECT_NEAR(p.y, 2.5f, 1e-4);
}

TEST_F(BehaviourTest, AlignUpWithoutDetachOnlyTurns) {
    Object("Player", {5, 0, 0})->SetTag("Player");
    auto* parent = Object("Head", {1, 2, 3});
    auto* label = Object("Label", {1, 5, 3});
    label->transform().SetParent(&parent->transform(), true);
    label->AddComponent<LookAtPlayer>()->alignUp = true;
    world.Frames(5);
    EXPECT_EQ(label->transform().parent(), &parent->transform());
    // Still the original height: without the detach, alignUp does not move the label to the
    // parent's position.
    EXPECT_NEAR(label->transform().position().y, 5, 1e-4);
}

TEST_F(BehaviourTest, NoPlayerNoTurn) {
    auto* o = Object("Lonely");
    o->transform().SetEulerAngles({0, 45, 0});
    o->AddComponent<LookAtPlayer>();
    world.Frames(5);
    EXPECT_NEAR(o->transform().eulerAngles().y, 45, 1e-3);
}

TEST_F(BehaviourTest, GhostModeButtonRuleAndSwitching) {
    world.prefs->SetInt("Ghost", 1);
    auto* g = Object("Ghosty")->AddComponent<GhostMode>();
    // The human starts hidden and the ghost shown, the reverse of what is expected, so the first
    // frame has to set both.
    g->orang = Object("Human", {}, false);
    g->hantu = Object("Ghost");
    g->ghostbutton = Object("Button", {}, false);
    world.Frame();
    EXPECT_TRUE(g->orang->activeSelf());
    EXPECT_FALSE(g->hantu->activeSelf());
    EXPECT_TRUE(g->ghostbutton->activeSelf());
    world.prefs->SetInt("Ghost", 0);
    world.Frame();
    EXPECT_FALSE(g->ghostbutton->activeSelf());
    world.prefs->SetInt("Ghost", 7);
    // The value 0 had hidden the button. Showing it by hand lets the next frame reveal whether 7
    // hides it again.
    g->ghostbutton->SetActive(true);
    world.Frame();
    EXPECT_TRUE(g->ghostbutton->activeSelf()) << "other values change nothing";

    // Ghost() switches back and forth, so a second call returns to the human form.
    g->Ghost();
    EXPECT_FALSE(g->orang->activeSelf());
    EXPECT_TRUE(g->hantu->activeSelf());
    g->Ghost();
    EXPECT_TRUE(g->orang->activeSelf());
    EXPECT_FALSE(g->hantu->activeSelf());
    g->hantu->SetActive(true);  // both shown by some other means
    // Human() sets both objects outright instead of swapping them, so it also puts right a state
    // in which both are shown.
    g->Human();
    EXPECT_TRUE(g->orang->activeSelf());
    EXPECT_FALSE(g->hantu->activeSelf());
    g->Ghost();
    g->Human();
    EXPECT_TRUE(g->orang->activeSelf());
    EXPECT_FALSE(g->hantu->activeSelf());
}

TEST_F(BehaviourTest, UpDownObjectReversesOnTheFrameAfterDuration) {
    auto* o = Object("Prop");
    auto* u = o->AddComponent<UpDownObjectC>();
    // A quarter has an exact binary form, so four additions give exactly 1.0 and the frame of the
    // reversal does not depend on rounding.
    const float dt = 0.25f;
    // Frames 1-4 add to wait (0.25 .. 1.0); frame 5 still moves up, then reverses.
    for (int i = 0; i < 5; ++i) world.Frame(dt);
    // Five moves up of 5 * 0.25 = 1.25 each, 6.25 in all.
    EXPECT_NEAR(o->transform().position().y, 5 * 5 * dt, 1e-4);
    EXPECT_FLOAT_EQ(u->moveY, -5);
    EXPECT_FLOAT_EQ(u->wait, 0);
    world.Frame(dt);
    // The sixth frame moves down by 1.25, from 6.25 to 5.
    EXPECT_NEAR(o->transform().position().y, 4 * 5 * dt, 1e-4);
}

TEST_F(BehaviourTest, DestroyDelayAndDestroyObjectC) {
    Object("A")->AddComponent<DestroyDelay>()->destroyDelay = 1;
    auto* hidden = Object("B");
    hidden->AddComponent<DestroyDelay>()->destroyDelay = 1;
    Object("C")->AddComponent<DestroyObjectC>();
    // B is still active for this frame, so it is hidden with its wait already begun.
    world.Frame();
    hidden->SetActive(false);
    world.Wait(1.1f);
    EXPECT_EQ(world.scene().FindObject("A"), nullptr);
    EXPECT_NE(world.scene().FindObject("B"), nullptr) << "a hidden object's wait stopped";
    // C keeps its own delay: it outlives the first 1.1 seconds and is gone after a further 0.5.
    EXPECT_NE(world.scene().FindObject("C"), nullptr);
    world.Wait(0.5f);
    EXPECT_EQ(world.scene().FindObject("C"), nullptr);
}

TEST_F(BehaviourTest, AnimationEventFiresItsSceneEvent) {
    auto* target = Object("Door", {}, false);
    auto* a = Object("Anim")->AddComponent<AnimationEvent>();
    // An entry names the target, the type, the operation and its argument. The target starts
    // inactive, so the call shows.
    a->m_Event.Add({target, "GameObject", "SetActive", true});
    a->MyNewAnimationEvent();
    EXPECT_TRUE(target->activeSelf());
}

TEST_F(BehaviourTest, DisableOnGameHidesTheMeshOnly) {
    auto* o = Object("Marker");
    auto* mesh = o->AddComponent<MeshRenderer>();
    auto* d = o->AddComponent<DisableOnGame>();
    world.Frame();
    // The test never assigns this field; the component finds the renderer on its own object.
    EXPECT_EQ(d->m_render, mesh);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(d->isActiveAndEnabled());
}

TEST_F(BehaviourTest, ScanlinesDrawThroughTheirMaterialWithThePropertiesInOrder) {
    static const Shader kShader{"Scanlines", 1};
    auto* cam = Object("Camera");
    auto* fx = cam->AddComponent<ScanlinesEffect>();
    fx->shader = &kShader;
    fx->lineWidth = 3;
    ClearHeadlessBlits();
    // Supplies in-between images, numbered 99. A single effect draws straight from image 1 to
    // image 2, so that number must not turn up in the blit.
    auto make = [](int w, int h) { return RenderImage{w, h, 99}; };
    RunImageEffects(*cam, {64, 32, 1}, {64, 32, 2}, make);
    ASSERT_EQ(HeadlessBlits().size(), 1u);
    const auto& b = HeadlessBlits()[0];
    EXPECT_EQ(b.source, 1u);
    EXPECT_EQ(b.destination, 2u);
    EXPECT_EQ(b.shader, "Scanlines");
    ASSERT_EQ(b.floats.size(), 3u);
    EXPECT_EQ(b.floats[0], (std::pair<std::string, float>{"_LineWidth", 3.0f}));
    EXPECT_EQ(b.floats[1].first, "_Hardness");
    // The hardness and the speed are not set above, so these two checks also pin their default
    // values.
    EXPECT_FLOAT_EQ(b.floats[1].second, 0.9f);
    EXPECT_EQ(b.floats[2].first, "_Speed");
    EXPECT_FLOAT_EQ(b.floats[2].second, 0.1f);
    EXPECT_TRUE(fx->hasMaterial());
    Material* first = fx->material();
    RunImageEffects(*cam, {64, 32, 1}, {64, 32, 2}, make);
    EXPECT_EQ(fx->material(), first) << "made once";
    fx->SetEnabled(false);
    EXPECT_FALSE(fx->hasMaterial()) << "destroyed when disabled";
}

TEST_F(BehaviourTest, ScanlinesWithoutAShaderPassTheImageThrough) {
    auto* cam = Object("Camera");
    auto* fx = cam->AddComponent<ScanlinesEffect>();
    ClearHeadlessBlits();
    // Called directly, without the effect chain. One blit must still happen, or nothing would
    // reach the destination; no material is made for it.
    fx->OnRenderImage({8, 8, 5}, {8, 8, 6});
    ASSERT_EQ(HeadlessBlits().size(), 1u);
    EXPECT_EQ(HeadlessBlits()[0].shader, "");
    EXPECT_FALSE(fx->hasMaterial());
}

}  // namespace
}  // namespace lb::game
