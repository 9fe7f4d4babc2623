/*
 * Turns the pixels covered along each screen edge into the rectangle left for the UI. ScreenRect
 * uses the scene's SafeArea system, or default insets without one; Within then solves each axis
 * through Side, where negative or non-finite numbers count as zero.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lb {

namespace {

constexpr int kMaxInset = 16384;

float Inset(float v) { return std::isfinite(v) ? std::max(0.f, v) : 0.f; }

// One side: the covered edges meet in the middle of what is left when they cross.
void Side(float size, float lo, float hi, float& start, float& length) {
    size = std::isfinite(size) ? std::max(0.f, size) : 0.f;
    lo = Inset(lo);
    hi = Inset(hi);
    if (lo + hi <= size) {
        start = lo;
        length = size - lo - hi;
        return;
    }
    // With size 100, lo 150 and hi 50 the start is 100 * 150 / 200 = 75. The divisor is above zero
    // here, as lo + hi exceeds size.
    start = std::clamp(size * lo / (lo + hi), 0.f, size);
    length = 0;
}

}  // namespace

Rect SafeInsets::Within(Vec2 screenSize) const {
    Rect r;
    Side(screenSize.x, left, right, r.x, r.width);
    Side(screenSize.y, bottom, top, r.y, r.height);
    return r;
}

bool SafeInsets::Parse(const std::string& text, SafeInsets& out, std::string& error) {
    int v[4] = {0, 0, 0, 0};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    // from_chars skips no spaces, so "0,44,0,34" passes and "0, 44,0,34" fails at the second
    // number. A failure leaves out untouched.
    for (int i = 0; i < 4; ++i) {
        auto [next, ec] = std::from_chars(p, end, v[i]);
        const bool last = i == 3;
        if (ec != std::errc() || v[i] < 0 || v[i] > kMaxInset || next == p ||
            (last ? next != end : (next == end || *next != ','))) {
            error = "needs L,T,R,B: four whole numbers of pixels from 0 to 16384, got '" + text + "'";
            return false;
        }
        p = last ? next : next + 1;
    }
    out = SafeInsets{float(v[0]), float(v[1]), float(v[2]), float(v[3])};
    return true;
}

Rect SafeArea::ScreenRect(const Scene& scene) {
    const Vec2 screen = scene.services().screenSize;
    const SafeArea* area = scene.FindSystem<SafeArea>();
    return (area ? area->insets : SafeInsets{}).Within(screen);
}

}  // namespace lb
