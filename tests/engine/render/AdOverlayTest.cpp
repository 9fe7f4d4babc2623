// The local ad stand-in on screen: an interstitial's close control comes
// after its countdown; a rewarded video reports watched at its end and
// skipped when closed early.
#include "engine/ads/AdService.h"
#include "engine/render/AdOverlay.h"

#include <gtest/gtest.h>

namespace lb::render {
namespace {

struct AdOverlayTest : ::testing::Test {
    LocalAdService ads;
    AdOverlay overlay{ads};
    const Vec2 screen{800, 600};
    double clock = 0;

    AdOverlayTest() {
        ads.SetManualCompletion(true);
        ads.Initialize();
        Tick(0.f);
    }
    Vec2 CloseButton() const {
        Vec2 lo, hi;
        AdOverlay::CloseRect(screen, lo, hi);
        return (lo + hi) * 0.5f;
    }
    // One frame: the overlay sees the time and maybe a click, then the service delivers.
    bool Tick(float dt, bool click = false, Vec2 at = {0, 0}) {
        const bool covering = overlay.Update(dt, screen, click, at);
        clock += dt;
        ads.Update(clock);
        return covering;
    }
};

TEST_F(AdOverlayTest, InterstitialClosesOnlyAfterItsCountdown) {
    ads.ShowInterstitial();
    EXPECT_TRUE(Tick(0.1f));
    EXPECT_TRUE(Tick(1.0f, true, CloseButton())) << "too early to close";
    EXPECT_TRUE(overlay.showing());
    for (int i = 0; i < 20; ++i) Tick(0.1f);
    EXPECT_TRUE(Tick(0.1f, true, {10, 10})) << "a click beside the control does nothing";
    Tick(0.1f, true, CloseButton());
    Tick(0.1f);
    EXPECT_FALSE(overlay.showing());
    EXPECT_FALSE(Tick(0.1f));
}

TEST_F(AdOverlayTest, RewardedVideoWatchedToTheEndOrSkipped) {
    struct Case {
        bool closeEarly;
        bool reward;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        int calls = 0;
        bool got = !c.reward;
        ads.ShowRewardedVideo([&](bool watched) {
            ++calls;
            got = watched;
        });
        Tick(0.5f);
        if (c.closeEarly) Tick(0.1f, true, CloseButton());
        else
            for (int i = 0; i < 60; ++i) Tick(0.1f);
        Tick(0.1f);
        Tick(0.1f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.reward);
        EXPECT_FALSE(overlay.showing());
    }
}

}  // namespace
}  // namespace lb::render
