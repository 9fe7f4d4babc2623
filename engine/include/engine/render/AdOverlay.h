#pragma once
#include "engine/core/Math.h"

namespace lb {
class LocalAdService;
class Input;
}  // namespace lb

namespace lb::render {

class Painter2D;

/// Draws the local ad stand-in's ads: an interstitial is a full-screen card
/// whose close control appears after a short countdown; a rewarded video is a
/// countdown that reports "watched" when it ends and "skipped" when closed
/// early. No network, no real ads.
class AdOverlay {
public:
    explicit AdOverlay(LocalAdService& ads) : m_ads(ads) {}

    static constexpr float kInterstitialCloseAfter = 3.f;
    static constexpr float kRewardedLength = 5.f;

    /// Advances the countdowns by real time and handles a press at `click`
    /// (screen pixels, origin bottom-left) when `clicked`. True while an ad
    /// covers the screen (the game gets no pointer input then).
    bool Update(float realSeconds, Vec2 screen, bool clicked, Vec2 click);
    void Draw(Painter2D& painter, Vec2 screen) const;
    bool showing() const;

    /// The close control's rectangle for a screen size (min, max).
    static void CloseRect(Vec2 screen, Vec2& min, Vec2& max);

private:
    LocalAdService& m_ads;
    int m_kind = 0;  // what was on screen last frame
    float m_elapsed = 0;
};

}  // namespace lb::render
