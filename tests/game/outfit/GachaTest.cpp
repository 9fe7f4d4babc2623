// The rewarded-video gacha: draws from both tables, the result shown for
// `waktu` seconds, the ad service's callback, and Gachapon's stored unlocks.
#include "support/TestWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/outfit/Gacha.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lb::game {
namespace {

// Sets up one Gacha with its seventeen result objects, all hidden, and runs a frame before the
// test acts. The ad service is not initialised here; tests that go through Reward do that
// themselves.
struct GachaWorld {
    lb::test::TestWorld world;
    Gacha* gacha = nullptr;
    // Keyed by object name, so tests can look up a result without knowing the member. Being a
    // std::map, it also fixes the order in which ShownResults lists them.
    std::map<std::string, GameObject*> results;

    GachaWorld() {
        gacha = world.scene().CreateObject("Gacha")->AddComponent<Gacha>();
        // Pairs each name with the address of the member to fill, so the loop can assign the
        // pointer and record the same object under its name.
        const std::pair<const char*, GameObject** > fields[] = {
            {"Exp", &gacha->Exp},         {"Dress", &gacha->Dress},       {"Swimsuit", &gacha->Swimsuit},
            {"Sport", &gacha->Sport},     {"Bikini", &gacha->Bikini},     {"Maid", &gacha->Maid},
            {"Casual", &gacha->Casual},   {"Tanktop", &gacha->Tanktop},   {"Towel", &gacha->Towel},
            {"Sweater", &gacha->Sweater}, {"Ninja", &gacha->Ninja},       {"Underwear", &gacha->Underwear},
            {"Jacket", &gacha->Jacket},   {"Glass", &gacha->Glass},       {"Stocking", &gacha->Stocking},
            {"Hair", &gacha->Hair},       {"Hair2", &gacha->Hair2}};
        for (auto& [name, field] : fields) {
            auto* o = world.scene().CreateObject(name);
            o->SetActive(false);
            *field = o;
            results[name] = o;
        }
        world.Frame();
    }

    // Returns the names of the active results in alphabetical order. Tests compare the whole list,
    // which proves both that the expected result is shown and that no other one is.
    std::vector<std::string> ShownResults() const {
        std::vector<std::string> out;
        for (auto& [name, o] : results)
            if (o->activeSelf()) out.push_back(name);
        return out;
    }
};

// Each row gives one draw r and the object it must show. Several rows sit on both sides of a
// limit: for a watched video 4 is still Swimsuit and 5 is Bikini, and 27 is Jacket while 28 is
// Glass. Moving a limit by one breaks such a pair.
TEST(Gacha, TableBoundaries) {
    struct Case {
        bool completed;
        int r;
        const char* shown;
    } cases[] = {
        {true, 0, "Swimsuit"},  {true, 4, "Swimsuit"},   {true, 5, "Bikini"},   {true, 14, "Maid"},
        {true, 19, "Dress"},    {true, 20, "Jacket"},    {true, 27, "Jacket"},  {true, 28, "Glass"},
        {true, 34, "Stocking"}, {true, 42, "Tanktop"},   {true, 49, "Towel"},   {true, 50, "Hair"},
        {true, 60, "Sweater"},  {true, 61, "Hair2"},     {true, 68, "Ninja"},   {true, 71, "Casual"},
        {true, 77, "Sport"},    {true, 78, "Sport"},     {true, 79, "Underwear"}, {true, 80, "Underwear"},
        {true, 81, "Exp"},      {true, 99, "Exp"},
        {false, 0, "Swimsuit"}, {false, 9, "Bikini"},    {false, 10, "Maid"},   {false, 19, "Dress"},
        {false, 20, "Jacket"},  {false, 25, "Jacket"},   {false, 26, "Glass"},  {false, 30, "Glass"},
        {false, 31, "Hair"},    {false, 35, "Hair"},     {false, 36, "Casual"}, {false, 40, "Casual"},
        {false, 41, "Exp"},     {false, 99, "Exp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.completed ? "watched " : "skipped ") + std::to_string(c.r));
        // A shown result stays until its time is up, so rows sharing one world would see each
        // other's objects.
        GachaWorld g;
        LogCapture log;
        // The queued number is the one CompleteMethod draws next, so it has to be queued before
        // the call.
        g.world.random.QueueNext(c.r);
        g.gacha->CompleteMethod(c.completed);
        EXPECT_EQ(g.ShownResults(), std::vector<std::string>{c.shown});
        EXPECT_EQ(log.Count(c.completed ? "Give reward" : "Ad skipped -> no reward for you"), 1u);
    }
}

TEST(Gacha, SkippedVideoNeverGivesTheRareResults) {
    GachaWorld g;
    std::set<std::string> seen;
    // ResultFor is asked directly, with no random draw, timer or shown object, so all hundred
    // values can run in a single world.
    for (int r = 0; r < 100; ++r)
        if (auto* o = g.gacha->ResultFor(false, r)) seen.insert(o->name());
    // The eight results missing from this set, such as Ninja and Underwear, can come only from a
    // watched video.
    EXPECT_EQ(seen, (std::set<std::string>{"Swimsuit", "Bikini", "Maid", "Dress", "Jacket", "Glass",
                                           "Hair", "Casual", "Exp"}));
}

TEST(Gacha, ResultIsHiddenAfterWaktuSecondsOfGameTime) {
    GachaWorld g;
    g.gacha->waktu = 3;
    g.world.random.QueueNext(90);
    g.gacha->CompleteMethod(true);
    // Just short of the three seconds set above. The next wait brings the total to 3.1, past the
    // limit.
    g.world.Wait(2.9f);
    EXPECT_TRUE(g.results["Exp"]->activeSelf());
    g.world.Wait(0.2f);
    EXPECT_FALSE(g.results["Exp"]->activeSelf());
}

TEST(Gacha, PausedGameKeepsTheResultShown) {
    GachaWorld g;
    g.world.random.QueueNext(90);
    g.gacha->CompleteMethod(true);
    g.world.time.SetTimeScale(0);
    // At time scale 0 game time stands still, so a hide that counted frames or real time could
    // fire here and fail the test.
    g.world.Frames(300);
    EXPECT_TRUE(g.results["Exp"]->activeSelf());
    g.world.time.SetTimeScale(1);
    // None of the two default seconds passed during the pause, so the full wait is still due after
    // it.
    g.world.Wait(2.1f);
    EXPECT_FALSE(g.results["Exp"]->activeSelf());
}

TEST(Gacha, TheSameResultTwiceIsCutShortByTheFirstHide) {
    GachaWorld g;
    g.world.random.QueueNext(90);
    g.gacha->CompleteMethod(true);
    g.world.Wait(1.5f);
    // 90 and 95 both give Exp for a watched video, so the second draw shows an object that is
    // already shown.
    g.world.random.QueueNext(95);
    g.gacha->CompleteMethod(true);
    // 1.5 + 0.6 is 2.1 seconds after the first draw but only 0.6 after the second. The first hide
    // is not cancelled or moved, so Exp goes although the second draw alone would have kept it
    // until 3.5.
    g.world.Wait(0.6f);  // the first draw's 2 s are up
    EXPECT_FALSE(g.results["Exp"]->activeSelf());
}

TEST(Gacha, RewardGoesThroughTheAdService) {
    struct Case {
        // The draw is 80 in each row, which is Underwear in the watched table and Exp in the
        // skipped one. The object shown therefore tells which table the service's answer led to.
        RewardPolicy policy;
        std::vector<std::string> shown;
        const char* line;
    } cases[] = {{RewardPolicy::Watched, {"Underwear"}, "Give reward"},
                 {RewardPolicy::Skipped, {"Exp"}, "Ad skipped -> no reward for you"},
                 {RewardPolicy::NoFill, {}, nullptr}};
    for (const auto& c : cases) {
        GachaWorld g;
        g.world.ads.Initialize();
        g.world.Frame();
        g.world.ads.SetRewardPolicy(c.policy);
        // Started after the service is initialised, so the empty check for NoFill looks only at
        // what follows the request.
        LogCapture log;
        g.world.random.QueueNext(80);
        g.gacha->Reward();
        EXPECT_TRUE(g.ShownResults().empty()) << "nothing before the video closes";
        g.world.Frames(3);
        EXPECT_EQ(g.ShownResults(), c.shown);
        // NoFill has no expected line: with no video there is neither a draw nor a message, and
        // the queued number stays unused.
        if (c.line) EXPECT_EQ(log.Count(c.line), 1u);
        else EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(Gacha, NoCallbackBeforeTheServiceIsInitialised) {
    GachaWorld g;
    // Initialize was not called on the service, so the request brings no result, not even the one
    // for a skipped video.
    g.gacha->Reward();
    g.world.Frames(3);
    EXPECT_TRUE(g.ShownResults().empty());
}

TEST(Gacha, LateCallbackAfterTheGachaIsGoneIsHarmless) {
    GachaWorld g;
    // Manual completion keeps the video open until FinishCurrent, which leaves time to remove the
    // Gacha in between.
    g.world.ads.SetManualCompletion(true);
    g.world.ads.Initialize();
    g.world.Frame();
    g.gacha->Reward();
    g.world.Frame();
    // g.gacha must not be used after this. ShownResults reads only the result objects, which are
    // separate objects in the scene.
    g.world.scene().Destroy(&g.gacha->gameObject());
    g.world.Frame();
    g.world.ads.FinishCurrent(true);
    g.world.Frames(2);
    EXPECT_TRUE(g.ShownResults().empty());
}

// The same idea for Gachapon, with five results. Here the ad service is initialised at once,
// because Reward asks it for an interstitial.
struct GachaponWorld {
    lb::test::TestWorld world;
    Gachapon* pon = nullptr;
    GachaponWorld() {
        pon = world.scene().CreateObject("Gachapon")->AddComponent<Gachapon>();
        GameObject** fields[] = {&pon->Exp, &pon->Dress, &pon->Swimsuit, &pon->Bikini, &pon->Maid};
        const char* names[] = {"Exp", "Dress", "Swimsuit", "Bikini", "Maid"};
        for (int i = 0; i < 5; ++i) {
            *fields[i] = world.scene().CreateObject(names[i]);
            (*fields[i])->SetActive(false);
        }
        world.ads.Initialize();
        world.Frame();
    }
};

TEST(Gachapon, RewardStoresTheFirstKeyShowsExpAndAsksForOneInterstitial) {
    GachaponWorld g;
    // No number is queued and no video is finished: this call stores and shows a fixed result by
    // itself, and its display lasts two seconds like the Gacha default.
    g.pon->Reward();
    EXPECT_EQ(g.world.prefs->GetInt("Nika"), 1);
    EXPECT_TRUE(g.pon->Exp->activeSelf());
    g.world.Wait(1.9f);
    EXPECT_TRUE(g.pon->Exp->activeSelf());
    g.world.Wait(0.2f);
    EXPECT_FALSE(g.pon->Exp->activeSelf());
    EXPECT_EQ(g.world.ads.InterstitialCount(), 1);
}

TEST(Gachapon, CompleteMethodRows) {
    // A key and its object belong together in both tables, as with Cassie and Swimsuit. Only the
    // limits differ: 5 is Rin and 6 is Sara when skipped, while 10 is Cassie and 11 is Sara when
    // watched.
    struct Case {
        bool completed;
        int r;
        const char* key;
        const char* shown;
    } cases[] = {{true, 0, "Cassie", "Swimsuit"}, {true, 10, "Cassie", "Swimsuit"}, {true, 11, "Sara", "Bikini"},
                 {true, 21, "Hinata", "Dress"},   {true, 60, "Hinata", "Dress"},    {true, 61, "Rin", "Maid"},
                 {true, 71, "Nika", "Exp"},       {false, 5, "Rin", "Maid"},        {false, 6, "Sara", "Bikini"},
                 {false, 10, "Cassie", "Swimsuit"}, {false, 30, "Hinata", "Dress"}, {false, 31, "Nika", "Exp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.completed) + " " + std::to_string(c.r));
        GachaponWorld g;
        // 7 differs from the 1 that Reward stored above, so finding it in the store shows that
        // setTo was used.
        g.pon->setTo = 7;
        g.world.random.QueueNext(c.r);
        g.pon->CompleteMethod(c.completed);
        auto all = g.world.prefs->All();
        // Must be an ASSERT, since the next line dereferences begin(), which is not allowed on an
        // empty map. One entry also proves that no second key was written.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all.begin()->first, c.key);
        EXPECT_EQ(g.world.prefs->GetInt(c.key), 7);
        EXPECT_TRUE(g.world.scene().FindObject(c.shown)->activeSelf());
        g.world.Wait(2.1f);
        EXPECT_FALSE(g.world.scene().FindObject(c.shown)->activeSelf());
        // The interstitial belongs to Reward. CompleteMethod asks for none, even after the result
        // has been hidden.
        EXPECT_EQ(g.world.ads.InterstitialCount(), 0);
    }
}

}  // namespace
}  // namespace lb::game
