/*
 * Adds a sprite, a fill amount and aspect fitting to Graphic. The fill amount is limited to 0..1
 * on both writing and reading, and DrawRect derives the drawn area from the current layout at each
 * call.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace lb {

void Image::Reflect(Schema<Image>& s) {
    s.Inherit<Graphic>();
    s.Field("sprite", &Image::sprite);
    s.Field("imageType", &Image::type);  // "type" names the class in scene files
    s.Field("fillMethod", &Image::fillMethod);
    s.Field("fillAmount", &Image::m_fillAmount);
    s.Field("preserveAspect", &Image::preserveAspect);
    s.Operation("SetFillAmount", &Image::SetFillAmount);
    s.Operation("SetNativeSize", &Image::SetNativeSize);
}

static float Clamp01OrZero(float v) {
    // NaN needs its own test because std::clamp would hand it back: its comparisons with both
    // bounds are false.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

float Image::fillAmount() const {
    // Reflect binds m_fillAmount itself, so a value can arrive without passing SetFillAmount.
    return Clamp01OrZero(m_fillAmount);
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = Clamp01OrZero(amount);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // With both anchors equal the anchor span is zero, and RectTransform's size is then exactly
    // sizeDelta.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vec2{float(sprite->width), float(sprite->height)};
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect{};
    Rect r = rt->rect();
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    // A 200x100 sprite in a 100x100 rect has aspect 2 against 1, so it keeps width 100, gets
    // height 50 and is centred with 25 free above and below.
    const float spriteAspect = float(sprite->width) / float(sprite->height);
    const float rectAspect = r.width / r.height;
    const Vec2 c = r.center();
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;  // full width, shorter
        return Rect{r.x, c.y - h * 0.5f, r.width, h};
    }
    const float w = r.height * spriteAspect;  // full height, narrower
    return Rect{c.x - w * 0.5f, r.y, w, r.height};
}

bool Image::SetAnimatedValue(const std::string& property, const float* values, int count) {
    if (property == "fillAmount") {
        if (!values || count < 1) return false;
        SetFillAmount(values[0]);
        return true;
    }
    return Graphic::SetAnimatedValue(property, values, count);
}

}  // namespace lb
