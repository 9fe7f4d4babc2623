// What the School's enemies do besides patrolling and chasing, played from
// the real content: the janitor knocking on the gym wall, a searching nurse
// looking under the security desk, and the gym lamps swinging above them.
#include "LevelSession.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/EnemyInteractPoint.h"

#include <cmath>
#include <stdexcept>

namespace lb::levels::test {
namespace {

class SchoolEnemyPoints : public ::testing::Test {
protected:
    LevelSession s;

    template <class T>
    T& On(const std::string& path) {
        GameObject* o = s.scene().FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    game::EnemyInteractPoint& Point(const std::string& name) {
        return On<game::EnemyInteractPoint>("EnemyPoints/" + name);
    }
    game::Enemy& EnemyAt(const std::string& name) { return On<game::Enemy>("Enemies/" + name); }
    int ActionId(const std::string& enemy) {
        return On<Animator>("Enemies/" + enemy).GetInteger("ActionId");
    }
    bool AgentOn(const std::string& enemy) {
        return On<NavMeshAgent>("Enemies/" + enemy).enabled();
    }
    bool TorchOut(const std::string& enemy) {
        return s.Active("Enemies/" + enemy + "/Body/ArmR/Torch");
    }
    int KnocksHeard() {
        int n = 0;
        for (const PlayRecord& p : s.Plays())
            if (p.owner == "EnemyPoints/KnockPoint") ++n;
        return n;
    }
    /// The enemy stands exactly on the point's start, turned as it is.
    void ExpectOnStart(const std::string& enemy, const std::string& point) {
        const Transform& start = *Point(point).m_enemyStartActionPoint;
        const Transform& body = EnemyAt(enemy).transform();
        EXPECT_LT(glm::distance(body.position(), start.position()), 1e-4f);
        EXPECT_LT(math::Angle(body.rotation(), start.rotation()), 0.01f);
    }
    /// Starts the School with the enemies' first patrol goals (waypoint
    /// numbers, the janitor's first).
    void Start(int mode, const std::string& goals) { s.StartFromLoading("School", mode, 0, goals); }
};

TEST_F(SchoolEnemyPoints, ThePatrollingJanitorKnocksOnTheGymWallWithHisTorchAndWalksOn) {
    Start(0, "8");  // the gym's corner by the knocking place
    EXPECT_FALSE(Point("KnockPoint").m_alreadyUsed);
    ASSERT_TRUE(s.RunUntil([&] { return Point("KnockPoint").m_used; }, 20))
        << "the janitor never knocked";
    const double started = s.Now();
    EXPECT_EQ(Point("KnockPoint").m_enemyAI, &EnemyAt("Janitor"));
    ExpectOnStart("Janitor", "KnockPoint");
    EXPECT_EQ(ActionId("Janitor"), 1);
    EXPECT_FALSE(AgentOn("Janitor")) << "an acting enemy does not walk";
    EXPECT_FALSE(TorchOut("Janitor"));
    EXPECT_EQ(KnocksHeard(), 0);

    // Two seconds in: the torch comes out and the wall is knocked.
    ASSERT_TRUE(s.RunUntil([&] { return TorchOut("Janitor"); }, 4));
    EXPECT_NEAR(s.Now() - started, 2.0, 0.05);
    EXPECT_EQ(KnocksHeard(), 1);

    // Six seconds in: the torch goes away and the patrol goes on.
    ASSERT_TRUE(s.RunUntil([&] { return !Point("KnockPoint").m_used; }, 6));
    EXPECT_NEAR(s.Now() - started, 6.0, 0.05);
    EXPECT_FALSE(TorchOut("Janitor"));
    EXPECT_EQ(ActionId("Janitor"), 0);
    EXPECT_TRUE(AgentOn("Janitor"));
    EXPECT_EQ(EnemyAt("Janitor").m_interactPoint, nullptr);
    EXPECT_FALSE(EnemyAt("Janitor").m_enemyUsingPoint);
    EXPECT_TRUE(Point("KnockPoint").m_alreadyUsed) << "a point is spent once acted";

    const Vec3 at = EnemyAt("Janitor").transform().position();
    s.Wait(6);
    EXPECT_GT(glm::distance(EnemyAt("Janitor").transform().position(), at), 1.f)
        << "the janitor stayed";
    EXPECT_FALSE(Point("KnockPoint").m_used) << "the spent point is not acted again";
    EXPECT_EQ(KnocksHeard(), 1);
    EXPECT_FALSE(Point("SearchPoint").m_alreadyUsed) << "a patrol never takes the search point";
}

TEST_F(SchoolEnemyPoints, TheVaseCrashingInTheCorridorCallsTheJanitorAwayBeforeHeKnocks) {
    Start(0, "8");
    // The player waits west of the shelf, out of the janitor's sight.
    s.Run("move Player -12.1 0.92 0");
    s.Run("turn Player 0 90 0");
    ASSERT_TRUE(s.RunUntil([&] { return Point("KnockPoint").m_used; }, 20));
    const double started = s.Now();
    // ...and walks under the shelf as the janitor starts.
    s.Run("axis Vertical 1");
    ASSERT_TRUE(s.RunUntil([&] { return EnemyAt("Janitor").searchPlayer; }, 1.9f))
        << "the crash did not reach the janitor before the middle of his knocking";
    s.Run("axis Vertical 0");
    EXPECT_LT(s.Now() - started, 2.0);

    EXPECT_FALSE(Point("KnockPoint").m_used) << "a broken action frees the reusable point";
    EXPECT_TRUE(Point("KnockPoint").m_alreadyUsed);
    EXPECT_EQ(EnemyAt("Janitor").m_interactPoint, nullptr);
    EXPECT_EQ(ActionId("Janitor"), 0);
    EXPECT_TRUE(AgentOn("Janitor"));
    EXPECT_NEAR(EnemyAt("Janitor").lastSawPoint.x, -10.4f, 0.5f) << "he goes where the vase broke";

    // The knock that was due never comes, nor does the torch.
    s.Wait(5);
    EXPECT_EQ(KnocksHeard(), 0);
    EXPECT_FALSE(TorchOut("Janitor"));
    EXPECT_LT(EnemyAt("Janitor").transform().position().x, 0.f)
        << "the janitor walks toward the noise";
}

TEST_F(SchoolEnemyPoints, TheNurseWhoLostThePlayerInTheSecurityRoomLooksUnderTheDeskOnce) {
    Start(1, "8 6");  // the nurse's first goal is in the security room
    s.Run("move Player 16.5 0.92 6.5");
    s.Run("turn Player 0 180 0");
    ASSERT_TRUE(s.RunUntil([&] { return EnemyAt("Nurse").seePlayer; }, 15))
        << "the nurse never saw him";
    const Vec3 seen = EnemyAt("Nurse").lastSawPoint;
    EXPECT_LT(glm::distance(seen, Vec3(16.5f, 0.92f, 6.5f)), 0.1f);
    // He slips out of the room; she searches where she saw him.
    s.Run("move Player -20 0.92 0");
    ASSERT_TRUE(s.RunUntil([&] { return Point("SearchPoint").m_alreadyUsed; }, 20))
        << "the searching nurse never took the search point";
    EXPECT_EQ(EnemyAt("Nurse").m_interactPoint, &Point("SearchPoint"));
    EXPECT_FALSE(EnemyAt("Nurse").searchPlayer) << "taking the point ends her search";

    ASSERT_TRUE(s.RunUntil([&] { return Point("SearchPoint").m_used; }, 10));
    const double started = s.Now();
    ExpectOnStart("Nurse", "SearchPoint");
    EXPECT_EQ(ActionId("Nurse"), 2);
    EXPECT_FALSE(AgentOn("Nurse"));
    EXPECT_FALSE(TorchOut("Nurse")) << "this point puts nothing in her hands";

    ASSERT_TRUE(s.RunUntil([&] { return !EnemyAt("Nurse").m_enemyUsingPoint; }, 7));
    EXPECT_NEAR(s.Now() - started, 5.0, 0.05);
    EXPECT_EQ(ActionId("Nurse"), 0);
    EXPECT_TRUE(AgentOn("Nurse"));
    EXPECT_EQ(EnemyAt("Nurse").m_interactPoint, nullptr);
    EXPECT_TRUE(Point("SearchPoint").m_used) << "a point used once stays used";
}

TEST_F(SchoolEnemyPoints, TheGymLampsSwingWhileTheJanitorIsUnderThem) {
    s.Run("pref set int EnemyMode 0");
    s.Run("pref set string GameLevel School");
    ASSERT_TRUE(s.LoadAndReach("scene Loading", "School"));
    s.Frames(30);
    auto state = [&] { return s.Get("Triggers/GymReaction", "EnemyReactionTrigger", "state"); };
    auto& left = On<Animation>("Props/GymLamps/LampL");
    auto& right = On<Animation>("Props/GymLamps/LampR");
    auto& whisper = On<AudioSource>("Triggers/GymReaction");
    // The janitor is hidden through the intro: the lamps hang still.
    EXPECT_EQ(state(), "0");
    EXPECT_TRUE(left.IsPlaying("LampStill"));
    EXPECT_FALSE(whisper.isPlaying());

    s.DismissIntro("8");  // his first goal lies outside the lamps' zone
    s.Frames(2);
    ASSERT_TRUE(s.Active("Enemies/Janitor"));
    EXPECT_EQ(state(), "1") << "the janitor starts under the lamps";
    s.Wait(0.5f);
    for (Animation* lamp : {&left, &right}) {
        EXPECT_TRUE(lamp->IsPlaying("LampSwing"));
        EXPECT_FALSE(lamp->IsPlaying("LampStill")) << "the cross-fade is over";
    }
    EXPECT_TRUE(whisper.isPlaying());
    ASSERT_NE(whisper.clip(), nullptr);
    EXPECT_EQ(whisper.clip()->name(), "whisper");

    ASSERT_TRUE(s.RunUntil([&] { return state() == "0"; }, 15)) << "the lamps never calmed down";
    const Vec3 janitor = EnemyAt("Janitor").transform().position();
    EXPECT_TRUE(janitor.x > 1.5f || janitor.z > -3.f || janitor.z < -8.f)
        << "the lamps calmed while the janitor was still under them";
    s.Wait(0.5f);
    for (Animation* lamp : {&left, &right}) {
        EXPECT_TRUE(lamp->IsPlaying("LampStill"));
        EXPECT_FALSE(lamp->IsPlaying("LampSwing"));
    }
    EXPECT_TRUE(whisper.isPaused());
}

}  // namespace
}  // namespace lb::levels::test
