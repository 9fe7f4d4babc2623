// The state machine: parameters (damped floats, bools, ints, triggers) and
// the states and transitions of a controller.
#include "AnimFixture.h"

namespace lb::test {
namespace {

class AnimatorTest : public AnimTest {
protected:
    // An enemy-like object: an Animator with the enemy controller and a Body child its clips move.
    Animator* MakeEnemy(Transform** body = nullptr) {
        GameObject* o = world.scene().CreateObject("Enemy");
        o->AddComponent<AnimProbe>();
        Transform& b = world.scene().CreateObject("Body", &o->transform())->transform();
        if (body) *body = &b;
        auto* a = o->AddComponent<Animator>();
        a->controller = Controller("anim_enemy");
        return a;
    }
};

// The value after `seconds` of damping from 0 toward `target` at `fps`, checking every step on the
// way.
float DampRun(Animator& a, float target, float seconds, int fps, bool& monotone) {
    a.SetFloat("MoveSpeed", 0.0f);
    const int frames = int(std::lround(seconds * float(fps)));
    float prev = 0;
    monotone = true;
    for (int i = 0; i < frames; ++i) {
        a.SetFloat("MoveSpeed", target, 0.2f, 1.0f / float(fps));
        const float v = a.GetFloat("MoveSpeed");
        if (v < prev || v > target) monotone = false;
        prev = v;
    }
    return prev;
}

TEST_F(AnimatorTest, ADampedParameterEasesTowardItsTargetAlikeAtAnyFrameRate) {
    Animator* a = world.scene().CreateObject("Body")->AddComponent<Animator>();
    bool mono60 = false, mono30 = false;
    // Early on the value has not jumped: it is on its way.
    const float early = DampRun(*a, 3.0f, 0.1f, 60, mono60);
    EXPECT_GT(early, 0.3f);
    EXPECT_LT(early, 1.5f);
    for (float seconds : {0.1f, 0.3f, 1.0f}) {
        SCOPED_TRACE(seconds);
        const float at60 = DampRun(*a, 3.0f, seconds, 60, mono60);
        const float at30 = DampRun(*a, 3.0f, seconds, 30, mono30);
        EXPECT_TRUE(mono60);
        EXPECT_TRUE(mono30);
        EXPECT_NEAR(at60, at30, 0.01f);
    }
    EXPECT_NEAR(DampRun(*a, 3.0f, 1.0f, 60, mono60), 3.0f, 0.01f)
        << "close to the target after 1 s";

    // Falling back to 0 (the agent stops) is smooth too.
    float prev = a->GetFloat("MoveSpeed");
    for (int i = 0; i < 60; ++i) {
        a->SetFloat("MoveSpeed", 0.0f, 0.2f, 1.0f / 60.0f);
        EXPECT_LE(a->GetFloat("MoveSpeed"), prev);
        EXPECT_GE(a->GetFloat("MoveSpeed"), 0.0f);
        prev = a->GetFloat("MoveSpeed");
    }
    EXPECT_LT(prev, 0.01f);

    // A damp time of 0 jumps.
    a->SetFloat("MoveSpeed", 5.0f, 0.0f, 1.0f / 60.0f);
    EXPECT_EQ(a->GetFloat("MoveSpeed"), 5.0f);
}

TEST_F(AnimatorTest, ParametersReadBackWithoutAController) {
    Animator* a = world.scene().CreateObject("Model")->AddComponent<Animator>();
    a->SetFloat("DirectionX", 0.5f);
    a->SetBool("Run", true);
    a->SetInteger("ActionId", 3);
    a->SetTrigger("Jump");
    EXPECT_EQ(a->GetFloat("DirectionX"), 0.5f);
    EXPECT_TRUE(a->GetBool("Run"));
    EXPECT_EQ(a->GetInteger("ActionId"), 3);
    EXPECT_TRUE(a->GetBool("Jump"));
    a->ResetTrigger("Jump");
    EXPECT_FALSE(a->GetBool("Jump"));
    world.Frames(3);
    EXPECT_EQ(a->currentState(), "");

    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->GetFloat("Crouch"), 0.0f);
        EXPECT_FALSE(a->GetBool("Crouch"));
        a->SetInteger("Run", 7);  // Run is a bool
    }
    EXPECT_FALSE(a->HasParameter("Crouch"));
    EXPECT_TRUE(a->GetBool("Run"));
    EXPECT_EQ(log.Count("Animator 'Model': parameter 'Crouch' does not exist"), 1u);
    EXPECT_EQ(log.Count("Animator 'Model': parameter 'Run' is a bool, not a int"), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AnimatorTest, AControllerDeclaresItsParametersAndTheirDefaults) {
    Animator* a = MakeEnemy();
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_EQ(a->GetFloat("MoveSpeed"), 0.0f);
    EXPECT_FALSE(a->GetBool("KillPlayer"));
    LogCapture log;
    a->SetFloat("Speed", 1.0f);
    a->SetFloat("Speed", 2.0f);
    EXPECT_FALSE(a->HasParameter("Speed")) << "a controller's parameters are the only ones";
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AnimatorTest, IdleBecomesWalkWhenTheFloatPassesTheThresholdAndBlends) {
    Transform* body = nullptr;
    Animator* a = MakeEnemy(&body);
    a->SetFloat("MoveSpeed", 0.05f);
    world.Frames(10);
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_EQ(body->localPosition().y, 0.0f);

    a->SetFloat("MoveSpeed", 0.5f);
    world.Frame();
    EXPECT_EQ(a->currentState(), "walk");
    // Walk holds Body at y 1, idle at 0: over the 0.2 s blend y climbs from 0 to 1.
    world.Wait(0.1f - 1.0f / 60.0f);
    EXPECT_NEAR(body->localPosition().y, 0.5f, 0.05f);
    world.Wait(0.15f);
    EXPECT_FLOAT_EQ(body->localPosition().y, 1.0f);
    // The walk state plays at speed 1.5.
    const float t0 = a->currentStateTime();
    world.Wait(1.0f);
    EXPECT_NEAR(a->currentStateTime() - t0, 1.5f, 0.03f);

    a->SetFloat("MoveSpeed", 0.0f);
    world.Frame();
    EXPECT_EQ(a->currentState(), "idle");
    world.Wait(0.3f);
    EXPECT_FLOAT_EQ(body->localPosition().y, 0.0f);
}

TEST_F(AnimatorTest, IntBoolAndTriggerConditions) {
    Transform* body = nullptr;
    Animator* a = MakeEnemy(&body);
    auto* probe = a->GetComponent<AnimProbe>();

    a->SetInteger("ActionId", 2);
    world.Frame();
    EXPECT_EQ(a->currentState(), "action");
    a->SetInteger("ActionId", 0);
    world.Frame();
    EXPECT_EQ(a->currentState(), "idle");

    // "any" leads to kill, and does not re-enter kill while the bool stays set.
    a->SetBool("KillPlayer", true);
    world.Frame();
    EXPECT_EQ(a->currentState(), "kill");
    world.Wait(1.0f);
    EXPECT_EQ(a->currentState(), "kill");
    EXPECT_NEAR(a->currentStateTime(), 1.0f, 0.03f) << "not restarted every frame";
    EXPECT_EQ(probe->notes, std::vector<std::string>{"kill"}) << "the kill clip's event fired once";
    EXPECT_FLOAT_EQ(body->localPosition().y, 5.0f);

    // A trigger is used up by the transition it takes.
    a->SetBool("KillPlayer", false);
    a->SetTrigger("Hit");
    world.Frame();
    EXPECT_EQ(a->currentState(), "idle");
    EXPECT_FALSE(a->GetBool("Hit"));
    world.Frames(3);
    EXPECT_EQ(a->currentState(), "idle");
}

TEST_F(AnimatorTest, PlayEntersAStateAndRefusesUnknownOnes) {
    Animator* a = MakeEnemy();
    EXPECT_TRUE(a->Play("kill"));
    EXPECT_EQ(a->currentState(), "kill");
    LogCapture log;
    EXPECT_FALSE(a->Play("dance"));
    EXPECT_EQ(a->currentState(), "kill");
    EXPECT_TRUE(log.Contains("no state named 'dance'"));

    // Bound operations, as an animation event or control calls them.
    const ClassInfo* info = Registry::Get().Find("Animator");
    ASSERT_NE(info, nullptr);
    std::string err;
    ASSERT_TRUE(Registry::Call(*a, *info->FindOperation("SetTrigger"), std::string("Hit"), err))
        << err;
    world.Frame();
    EXPECT_EQ(a->currentState(), "idle");
}

TEST_F(AnimatorTest, ASceneFileGivesTheAnimatorItsController) {
    const Json doc = Json::parse(R"({ "objects": [
        { "name": "Enemy", "components": [ { "type": "Animator", "controller": "anim_enemy" } ],
          "children": [ { "name": "Body" } ] } ] })");
    std::vector<BuildError> errors;
    SceneBuilder builder(world.scene(), &world.assets);
    ASSERT_TRUE(builder.BuildScene(doc, "enemy.json", errors))
        << (errors.empty() ? "" : errors[0].ToString());
    world.scene().Awaken();
    auto* a = world.scene().FindFirst<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->currentState(), "idle");
    a->SetFloat("MoveSpeed", 1.0f);
    world.Wait(0.5f);
    EXPECT_FLOAT_EQ(world.scene().FindObject("Enemy/Body")->transform().localPosition().y, 1.0f);
}

}  // namespace
}  // namespace lb::test
