/*
 * Covers the screen while the ad service reports an ad, counts how long it has been up and tells
 * the service how it ended. Update and Draw each ask the service afresh and share m_elapsed, so
 * the countdown moves only when Update runs. Both take the close square from CloseRect, which
 * keeps the drawn X and the clickable area the same.
 */
#include "engine/render/AdOverlay.h"

#include "engine/ads/AdService.h"
#include "engine/render/Painter2D.h"

#include <cmath>
#include <string>

namespace lb::render {

// With y growing upward the square sits at the top right, half its side in from both edges. On
// 1280x720 the side is 57.6 and it spans (1193.6, 633.6) to (1251.2, 691.2).
void AdOverlay::CloseRect(Vec2 screen, Vec2& min, Vec2& max) {
    const float s = std::max(32.f, std::min(screen.x, screen.y) * 0.08f);
    max = screen - Vec2(s * 0.5f);
    min = max - Vec2(s);
}

bool AdOverlay::showing() const { return m_ads.CurrentlyShowing() != LocalAdService::Showing::None; }

bool AdOverlay::Update(float realSeconds, Vec2 screen, bool clicked, Vec2 click) {
    const auto now = m_ads.CurrentlyShowing();
    const int kind = static_cast<int>(now);
    if (kind != m_kind) {
        m_kind = kind;
        m_elapsed = 0;
    }
    if (now == LocalAdService::Showing::None) return false;
    m_elapsed += std::max(realSeconds, 0.f);
    Vec2 lo, hi;
    CloseRect(screen, lo, hi);
    const bool onClose = clicked && click.x >= lo.x && click.x < hi.x && click.y >= lo.y && click.y < hi.y;
    if (now == LocalAdService::Showing::Interstitial) {
        if (onClose && m_elapsed >= kInterstitialCloseAfter) m_ads.FinishCurrent(true);
    } else {
        // Length is tested before the click, so a click on the X in the very frame the video
        // completes still earns the reward.
        if (m_elapsed >= kRewardedLength) m_ads.FinishCurrent(true);
        else if (onClose) m_ads.FinishCurrent(false);
    }
    return true;
}

void AdOverlay::Draw(Painter2D& painter, Vec2 screen) const {
    const auto now = m_ads.CurrentlyShowing();
    if (now == LocalAdService::Showing::None) return;
    painter.Begin(int(screen.x), int(screen.y));
    painter.Rect({0, 0}, screen, {0.05f, 0.05f, 0.08f, 0.96f});
    const float big = std::max(18.f, screen.y * 0.06f);
    const Vec2 mid = screen * 0.5f;
    const bool rewarded = now == LocalAdService::Showing::Rewarded;
    painter.Text(rewarded ? "Rewarded video" : "Advertisement", {0, mid.y}, {screen.x, mid.y + big * 2},
                 big, {1, 1, 1, 1}, TextAlign::Center);
    const float limit = rewarded ? kRewardedLength : kInterstitialCloseAfter;
    // Rounded up: 0.2 s left reads 1, and 0 appears only once the limit is reached.
    const int left = int(std::ceil(std::max(limit - m_elapsed, 0.f)));
    std::string line;
    if (rewarded) line = "Reward in " + std::to_string(left) + " s  (X skips, no reward)";
    else line = left > 0 ? "You can close this in " + std::to_string(left) + " s" : "Close with X";
    painter.Text(line, {0, mid.y - big * 2}, {screen.x, mid.y}, big * 0.6f, {0.8f, 0.8f, 0.8f, 1},
                 TextAlign::Center);
    if (rewarded || left == 0) {
        Vec2 lo, hi;
        CloseRect(screen, lo, hi);
        painter.Rect(lo, hi, {0.8f, 0.1f, 0.1f, 1});
        painter.Text("X", lo, hi, (hi.y - lo.y) * 0.7f, {1, 1, 1, 1}, TextAlign::Center);
    }
    painter.End();
}

}  // namespace lb::render
