// No ad shows while the app is hidden: an interstitial asked for then is
// answered as not shown (its callback still comes once, when the app is
// back and the loop runs again), a rewarded video is dropped as one with
// nothing to show, and coming back serves ads as before.

#include "engine/ads/AdService.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using Kind = AdRequest::Kind;
using Showing = LocalAdService::Showing;

class BackgroundAdsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ads.SetManualCompletion(GetParam());  // the window's way, or the headless one
        ads.Initialize();
        ads.Update(0);
    }
    LocalAdService ads;
};

TEST_P(BackgroundAdsTest, AnInterstitialAskedForInTheBackgroundIsAnsweredOnceAsNotShown) {
    ads.SetInBackground(true);
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 0) << "never from inside the request";
    EXPECT_EQ(ads.CurrentlyShowing(), Showing::None);
    ASSERT_EQ(ads.Requests().size(), 2u);
    EXPECT_EQ(ads.Requests()[1].kind, Kind::Interstitial);
    EXPECT_FALSE(ads.Requests()[1].shown);
    EXPECT_EQ(ads.Requests()[1].reason, "in the background");
    EXPECT_EQ(ads.InterstitialCount(), 0);

    ads.SetInBackground(false);
    ads.Update(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.CurrentlyShowing(), Showing::None) << "nothing pops up on the way back";
    for (int i = 2; i < 6; ++i) ads.Update(i);
    EXPECT_EQ(closed, 1) << "exactly once";
}

TEST_P(BackgroundAdsTest, ARewardedVideoInTheBackgroundIsDroppedWithoutAnAnswer) {
    ads.SetInBackground(true);
    int answers = 0;
    ads.ShowRewardedVideo([&](bool) { ++answers; });
    ads.SetInBackground(false);
    for (int i = 1; i < 5; ++i) ads.Update(i);
    EXPECT_EQ(answers, 0);
    ASSERT_EQ(ads.Requests().size(), 2u);
    EXPECT_EQ(ads.Requests()[1].kind, Kind::Rewarded);
    EXPECT_FALSE(ads.Requests()[1].shown);
    EXPECT_EQ(ads.Requests()[1].reason, "in the background");
    EXPECT_EQ(ads.RewardedCount(), 0);
}

TEST_P(BackgroundAdsTest, BackInTheForegroundAdsShowAsBefore) {
    ads.SetMinInterstitialInterval(30);
    ads.SetInBackground(true);
    ads.ShowInterstitial();
    ads.SetInBackground(false);
    ads.Update(1);
    // The dropped one started no interval: the next is shown at once.
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    EXPECT_TRUE(ads.Requests().back().shown);
    EXPECT_EQ(ads.CurrentlyShowing(), Showing::Interstitial);
    if (GetParam()) ads.FinishCurrent(true);
    ads.Update(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.InterstitialCount(), 1);
}

TEST_P(BackgroundAdsTest, AnAdAlreadyOnScreenWhenTheAppIsHiddenIsKept) {
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    ads.SetInBackground(true);
    EXPECT_EQ(ads.CurrentlyShowing(), Showing::Interstitial);
    EXPECT_EQ(ads.InterstitialCount(), 1);
    ads.SetInBackground(false);
    if (GetParam()) ads.FinishCurrent(true);
    ads.Update(1);
    EXPECT_EQ(closed, 1);
}

INSTANTIATE_TEST_SUITE_P(Completion, BackgroundAdsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Manual" : "Headless"; });

TEST(BackgroundAds, BeforeInitialiseARequestIsStillDroppedWithoutCallback) {
    LocalAdService ads;
    ads.SetInBackground(true);
    int closed = 0;
    ads.ShowInterstitial([&] { ++closed; });
    ads.SetInBackground(false);
    ads.Update(1);
    EXPECT_EQ(closed, 0);
    ASSERT_EQ(ads.Requests().size(), 1u);
    EXPECT_EQ(ads.Requests()[0].reason, "not initialised");
}

}  // namespace
}  // namespace lb
