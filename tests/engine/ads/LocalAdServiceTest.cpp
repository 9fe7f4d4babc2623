// The local advertising stand-in: what is shown, what is dropped and why,
// and when callbacks come (only from Update, at most once per request).

#include "engine/ads/AdService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lb {
namespace {

using Kind = AdRequest::Kind;

// Drives LocalAdService through its public calls and compares three views of each outcome: the
// callbacks received, the Requests log and the shown counters. Most tests start from Ready, whose
// single Update at time 0 uses up the pending initialize step, so the log already holds one
// Initialize entry at index 0 and later requests follow it. The values given to Update are
// absolute times in seconds, not deltas, and the interval tests depend on that. Callbacks capture
// locals by reference, so the service must not be updated after those locals are gone.
LocalAdService Ready() {
    LocalAdService ads;
    ads.Initialize();
    ads.Update(0.0);
    return ads;
}

TEST(LocalAds, RequestsBeforeInitializeAreDroppedWithoutCallback) {
    LocalAdService ads;
    int calls = 0;
    ads.ShowInterstitial([&] { ++calls; });
    ads.ShowRewardedVideo([&](bool) { ++calls; });
    EXPECT_FALSE(ads.IsInitialized());
    for (int i = 0; i < 5; ++i) ads.Update(i);
    ads.Initialize();  // a later Initialize does not revive them
    for (int i = 5; i < 10; ++i) ads.Update(i);
    EXPECT_EQ(calls, 0);
    // The later Initialize may add an entry of its own, hence at least two rather than exactly
    // two. It is an ASSERT because the loop below indexes entries 0 and 1.
    ASSERT_GE(ads.Requests().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ads.Requests()[size_t(i)].shown);
        EXPECT_EQ(ads.Requests()[size_t(i)].reason, "not initialised");
    }
    EXPECT_EQ(ads.Requests()[0].kind, Kind::Interstitial);
    EXPECT_EQ(ads.Requests()[1].kind, Kind::Rewarded);
    EXPECT_EQ(ads.InterstitialCount(), 0);
    EXPECT_EQ(ads.RewardedCount(), 0);
}

TEST(LocalAds, InitializeCallbackComesOnTheNextUpdateOnce) {
    LocalAdService ads;
    int done = 0;
    ads.Initialize([&] { ++done; });
    // The service counts as initialized as soon as Initialize returns; only the callback waits for
    // Update.
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(done, 0) << "never inside Initialize itself";
    ads.Update(0.1);
    EXPECT_EQ(done, 1);
    ads.Update(0.2);
    ads.Update(0.3);
    EXPECT_EQ(done, 1);
    ASSERT_EQ(ads.Requests().size(), 1u);
    EXPECT_EQ(ads.Requests()[0].kind, Kind::Initialize);
    EXPECT_TRUE(ads.Requests()[0].shown);
}

TEST(LocalAds, RequestRightAfterInitializeIsServed) {
    LocalAdService ads;
    ads.Initialize();
    bool closed = false;
    // No Update runs between Initialize and this request, so it is accepted on the initialized
    // state alone and does not wait for the initialize callback.
    ads.ShowInterstitial([&] { closed = true; });
    ads.Update(0.0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ads.InterstitialCount(), 1);
}

// The rewarded policy table: what is recorded and what the callback gets.
struct PolicyRow {
    RewardPolicy policy;
    bool shown;
    std::optional<bool> callback;  // nullopt: no call at all
    // Compared by content with the recorded reason; a shown video is expected to record an empty
    // one.
    const char* reason;
};

class RewardPolicyTable : public ::testing::TestWithParam<PolicyRow> {};

TEST_P(RewardPolicyTable, RewardedVideo) {
    const PolicyRow row = GetParam();
    LocalAdService ads = Ready();
    ads.SetRewardPolicy(row.policy);
    EXPECT_EQ(ads.rewardPolicy(), row.policy);
    int calls = 0;
    std::optional<bool> got;
    ads.ShowRewardedVideo([&](bool watched) {
        ++calls;
        got = watched;
    });
    EXPECT_EQ(calls, 0) << "never inside the Show call";
    // One Update is enough to deliver the result. The other four would expose a repeated call, or
    // a late one in the NoFill row.
    for (int i = 1; i <= 5; ++i) ads.Update(i);
    // The optional is tested for having a value, not for the value itself: the Skipped row holds
    // false and still expects one call.
    EXPECT_EQ(calls, row.callback ? 1 : 0);
    // Two empty optionals compare equal, so this also covers NoFill, where the lambda never sets
    // got.
    EXPECT_EQ(got, row.callback);
    // The last log entry belongs to this video, as nothing was requested after it.
    const AdRequest& r = ads.Requests().back();
    EXPECT_EQ(r.kind, Kind::Rewarded);
    EXPECT_EQ(r.shown, row.shown);
    EXPECT_EQ(r.reason, row.reason);
    EXPECT_EQ(ads.RewardedCount(), row.shown ? 1 : 0);
}

// The generator's result becomes part of each test name, so it has to be unique per row and
// limited to characters that a test name allows.
INSTANTIATE_TEST_SUITE_P(Policies, RewardPolicyTable,
                         ::testing::Values(PolicyRow{RewardPolicy::Watched, true, true, ""},
                                           PolicyRow{RewardPolicy::Skipped, true, false, ""},
                                           PolicyRow{RewardPolicy::NoFill, false, std::nullopt, "no fill"}),
                         [](const auto& info) {
                             switch (info.param.policy) {
                                 case RewardPolicy::Watched: return "Watched";
                                 case RewardPolicy::Skipped: return "Skipped";
                                 case RewardPolicy::NoFill: return "NoFill";
                             }
                             return "Unknown";
                         });

TEST(LocalAds, PolicyIsTakenWhenTheVideoIsRequested) {
    LocalAdService ads = Ready();
    std::vector<bool> results;
    ads.SetRewardPolicy(RewardPolicy::Watched);
    ads.ShowRewardedVideo([&](bool w) { results.push_back(w); });
    // Both videos are still undelivered when the policy changes. If it were read at delivery, the
    // results would be false, false instead of true, false.
    ads.SetRewardPolicy(RewardPolicy::Skipped);
    ads.ShowRewardedVideo([&](bool w) { results.push_back(w); });
    ads.Update(1.0);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST(LocalAds, EveryCallbackComesOnlyFromUpdateAndExactlyOnce) {
    LocalAdService ads = Ready();
    int closed = 0, rewarded = 0;
    ads.ShowInterstitial([&] { ++closed; });
    ads.ShowRewardedVideo([&](bool) { ++rewarded; });
    EXPECT_EQ(closed + rewarded, 0);
    EXPECT_EQ(ads.InterstitialCount(), 1);  // counted when shown, before closing
    EXPECT_EQ(ads.RewardedCount(), 1);
    ads.Update(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 1);
    // The first pass repeats time 1.0 and the last reaches 100.0, so neither a repeated time nor a
    // later one may deliver a callback again.
    for (int i = 0; i < 100; ++i) ads.Update(1.0 + i);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 1);
}

TEST(LocalAds, EmptyCallbacksAreFine) {
    LocalAdService ads;
    // All three kinds get an empty callback. The test passes only if both Updates run through
    // without throwing, and the counters show that such ads still count as shown.
    ads.Initialize({});
    ads.ShowInterstitial({});
    ads.ShowRewardedVideo({});
    ads.Update(1.0);
    ads.Update(2.0);
    EXPECT_EQ(ads.InterstitialCount(), 1);
    EXPECT_EQ(ads.RewardedCount(), 1);
}

TEST(LocalAds, InterstitialsKeepTheirMinimumInterval) {
    LocalAdService ads = Ready();
    ads.SetMinInterstitialInterval(30.0);
    int closed = 0;
    auto show = [&] { ads.ShowInterstitial([&] { ++closed; }); };

    ads.Update(10.0);
    show();  // shown at 10
    ads.Update(20.0);
    show();  // 10 s later: too soon
    ads.Update(39.9);
    show();  // 29.9 s: too soon
    ads.Update(40.0);
    show();  // 30 s: shown
    ads.Update(41.0);
    show();  // too soon again, measured from 40
    // Delivers the close callback of the ad shown at 40; the dropped requests get none, so closed
    // ends at 2, like the counter.
    ads.Update(100.0);

    EXPECT_EQ(ads.InterstitialCount(), 2);
    EXPECT_EQ(closed, 2);
    std::vector<bool> shown;
    for (const auto& r : ads.Requests())
        if (r.kind == Kind::Interstitial) shown.push_back(r.shown);
    // The log keeps dropped requests in their place, so the five calls at 10, 20, 39.9, 40 and 41
    // can be read back in order.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));
    // Entry 1 is the interstitial shown at 10, which makes entry 2 the one refused at 20.
    const AdRequest& dropped = ads.Requests()[2];  // Initialize is [0]
    EXPECT_FALSE(dropped.shown);
    EXPECT_NE(dropped.reason.find("too soon"), std::string::npos) << dropped.reason;
    // The reason quotes the configured interval with one decimal, not the 10 s that had passed.
    EXPECT_NE(dropped.reason.find("30.0"), std::string::npos) << dropped.reason;
}

TEST(LocalAds, DroppedInterstitialsDoNotRestartTheInterval) {
    LocalAdService ads = Ready();
    ads.SetMinInterstitialInterval(10.0);
    ads.Update(0.0);
    ads.ShowInterstitial();  // shown at 0
    ads.Update(5.0);
    ads.ShowInterstitial();  // dropped; must not count as "last shown"
    ads.Update(10.0);
    ads.ShowInterstitial();  // 10 s after the shown one
    // Had the drop at 5 restarted the interval, the request at 10 would be only 5 s later and
    // refused, leaving the count at 1.
    EXPECT_EQ(ads.InterstitialCount(), 2);
}

TEST(LocalAds, ZeroIntervalMeansNoLimitAndRewardedVideosAreNeverLimited) {
    LocalAdService ads = Ready();
    ads.SetMinInterstitialInterval(0.0);
    // All three are requested at time 0 without an Update in between, so even a gap of zero
    // seconds passes.
    for (int i = 0; i < 3; ++i) ads.ShowInterstitial();
    // At this point another interstitial would be refused, which shows that the videos below are
    // not held to the interval.
    ads.SetMinInterstitialInterval(60.0);
    for (int i = 0; i < 3; ++i) ads.ShowRewardedVideo([](bool) {});
    ads.Update(1.0);
    EXPECT_EQ(ads.InterstitialCount(), 3);
    EXPECT_EQ(ads.RewardedCount(), 3);
}

TEST(LocalAds, ACallbackMayRequestAnotherAd) {
    LocalAdService ads = Ready();
    std::vector<std::string> order;
    ads.ShowRewardedVideo([&](bool watched) {
        order.push_back(std::string("reward ") + (watched ? "yes" : "no"));
        // Chain: a second video and an interstitial from inside the callback.
        ads.ShowRewardedVideo([&](bool) { order.push_back("second reward"); });
        // The nested lambdas refer to order and ads, which are locals of the test and so outlive
        // the outer callback that creates them.
        ads.ShowInterstitial([&] {
            order.push_back("interstitial");
            ads.ShowInterstitial([&] { order.push_back("third level"); });
        });
    });
    ads.Update(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"reward yes"})) << "chained ads wait for a later Update";
    ads.Update(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"reward yes", "second reward", "interstitial"}));
    ads.Update(3.0);
    EXPECT_EQ(order, (std::vector<std::string>{"reward yes", "second reward", "interstitial", "third level"}));
    ads.Update(4.0);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(ads.RewardedCount(), 2);
    EXPECT_EQ(ads.InterstitialCount(), 2);
}

TEST(LocalAds, ManyChainedRequestsFromCallbacksAreAllDelivered) {
    // Enough appends from inside callbacks to make any vector reallocate.
    LocalAdService ads = Ready();
    int delivered = 0;
    for (int i = 0; i < 10; ++i)
        ads.ShowRewardedVideo([&](bool) {
            ++delivered;
            // Each outer callback adds 1 for itself and queues 50 more, so the totals are 10 after
            // the first Update and 10 + 10 * 50 = 510 after the second.
            for (int j = 0; j < 50; ++j) ads.ShowRewardedVideo([&](bool) { ++delivered; });
        });
    ads.Update(1.0);
    EXPECT_EQ(delivered, 10);
    ads.Update(2.0);
    EXPECT_EQ(delivered, 510);
    ads.Update(3.0);
    EXPECT_EQ(delivered, 510);
}

TEST(LocalAds, InitializeCallbackMayShowAnAd) {
    LocalAdService ads;
    bool closed = false;
    ads.Initialize([&] { ads.ShowInterstitial([&] { closed = true; }); });
    ads.Update(0.0);
    EXPECT_FALSE(closed);
    // The ad counts as shown the moment the callback requests it, while its own close callback
    // waits for the next Update.
    EXPECT_EQ(ads.InterstitialCount(), 1);
    ads.Update(0.1);
    EXPECT_TRUE(closed);
}

TEST(LocalAds, AutomaticModeShowsForOneFrame) {
    LocalAdService ads = Ready();
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::None);
    ads.ShowRewardedVideo([](bool) {});
    // The state changes inside the Show call, so a front-end can see the ad before the next
    // Update.
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::Rewarded);
    ads.Update(1.0);
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::None);
}

TEST(LocalAds, ManualModeKeepsTheAdUntilFinishedOneAtATime) {
    LocalAdService ads = Ready();
    ads.SetManualCompletion(true);
    std::vector<std::string> events;
    ads.ShowInterstitial([&] { events.push_back("interstitial closed"); });
    ads.ShowRewardedVideo([&](bool w) { events.push_back(w ? "watched" : "skipped"); });
    // A second video waits behind the first, so the queue can hold two ads of the same kind and
    // must finish them in request order.
    ads.ShowRewardedVideo([&](bool w) { events.push_back(w ? "watched 2" : "skipped 2"); });

    for (int i = 1; i <= 10; ++i) ads.Update(i);  // frames pass, the ad stays up
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::Interstitial);

    ads.FinishCurrent(true);
    EXPECT_TRUE(events.empty()) << "callbacks come from Update, not FinishCurrent";
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::Rewarded);  // next in the queue
    ads.Update(11.0);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed"}));

    // The front-end's answer wins over the policy (Watched by default).
    ads.FinishCurrent(false);
    ads.Update(12.0);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed", "skipped"}));
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::Rewarded);

    ads.FinishCurrent(true);
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::None);
    ads.FinishCurrent(true);  // nothing showing: no effect
    ads.Update(13.0);
    ads.Update(14.0);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial closed", "skipped", "watched 2"}));
}

TEST(LocalAds, ManualModeCallbackMayFinishOrRequestMore) {
    LocalAdService ads = Ready();
    ads.SetManualCompletion(true);
    int calls = 0;
    ads.ShowRewardedVideo([&](bool) {
        ++calls;
        ads.ShowInterstitial([&] { ++calls; });
        ads.FinishCurrent(true);  // finishes the interstitial just queued
    });
    // Finishing comes before any Update, so the video is already off the screen when its callback
    // runs. That makes the interstitial requested there the current ad, which the callback can
    // finish itself.
    ads.FinishCurrent(true);
    ads.Update(1.0);
    EXPECT_EQ(calls, 1);
    ads.Update(2.0);
    EXPECT_EQ(calls, 2);
    ads.Update(3.0);
    EXPECT_EQ(calls, 2);
}

TEST(LocalAds, NoFillInManualModeShowsNothing) {
    LocalAdService ads = Ready();
    ads.SetManualCompletion(true);
    ads.SetRewardPolicy(RewardPolicy::NoFill);
    bool called = false;
    ads.ShowRewardedVideo([&](bool) { called = true; });
    EXPECT_EQ(ads.CurrentlyShowing(), LocalAdService::Showing::None);
    // A video without fill never enters the queue, so there is nothing to finish and no callback
    // may result.
    ads.FinishCurrent(true);
    ads.Update(1.0);
    EXPECT_FALSE(called);
}

TEST(LocalAds, LeavingManualModeFinishesWhatIsShowing) {
    LocalAdService ads = Ready();
    ads.SetManualCompletion(true);
    bool closed = false;
    ads.ShowInterstitial([&] { closed = true; });
    ads.Update(1.0);
    EXPECT_FALSE(closed);
    // The ad was requested in manual mode and never finished by hand; after the switch the next
    // Update has to close it.
    ads.SetManualCompletion(false);
    ads.Update(2.0);
    EXPECT_TRUE(closed);
}

TEST(LocalAds, ACallbackThatThrowsDoesNotRepeatOrLoseOthers) {
    LocalAdService ads = Ready();
    int first = 0, second = 0;
    ads.ShowInterstitial([&] {
        ++first;
        throw std::runtime_error("boom");
    });
    ads.ShowInterstitial([&] { ++second; });
    // The exception leaves Update, yet the failed callback must already be used up and the second
    // one still pending. The two Updates below check both.
    EXPECT_THROW(ads.Update(1.0), std::runtime_error);
    ads.Update(2.0);
    ads.Update(3.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace lb
