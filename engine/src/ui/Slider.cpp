/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the drag area and pass through SetNormalizedValue into
 * SetValue, which constrains, draws and then announces a change. OnCreate and
 * SetValueWithoutNotify constrain and draw without announcing.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace lb {

void Slider::Reflect(Schema<Slider>& s) {
    s.Field("minValue", &Slider::minValue);
    s.Field("maxValue", &Slider::maxValue);
    s.Field("wholeNumbers", &Slider::wholeNumbers);
    s.Field("interactable", &Slider::interactable);
    s.Field("direction", &Slider::direction);
    // Bound to the member rather than to SetValue, so a loaded value skips the range check until
    // OnCreate applies it.
    s.Field("value", &Slider::m_value);
    s.Field("onValueChanged", &Slider::onValueChanged);
    s.Field("fillRect", &Slider::fillRect);
    s.Field("handleRect", &Slider::handleRect);
    s.Operation("SetValue", &Slider::SetValue);
    s.Operation("SetNormalizedValue", &Slider::SetNormalizedValue);
}

// Accepts swapped limits and uses 0 for a non-finite minimum. The second clamp is for fractional
// limits: between 0.4 and 2.6, a value of 2.6 rounds to 3 and is brought back to 2.6.
float Slider::Constrain(float v) const {
    float lo = std::isfinite(minValue) ? minValue : 0.0f;
    float hi = std::isfinite(maxValue) ? maxValue : lo;
    if (lo > hi) std::swap(lo, hi);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Round in floating point: no conversion to int, so no overflow.
    if (wholeNumbers) v = std::clamp(std::nearbyint(v), lo, hi);
    return v;
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    const float before = value();
    m_value = Constrain(v);
    // Drawn before the comparison, so setting an equal value still refreshes the anchors, and
    // before the callbacks, so they find the slider already moved.
    UpdateVisuals();
    if (m_value == before) return;
    InvokeWithValue(onValueChanged, m_value);
    m_listeners.Call(m_value);
}

void Slider::SetValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    m_value = Constrain(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    float lo = minValue, hi = maxValue;
    if (lo > hi) std::swap(lo, hi);
    const float span = hi - lo;
    // An empty or non-finite range reads as 0, which also avoids dividing by zero.
    if (!std::isfinite(span) || span <= 0) return 0;
    return std::clamp((value() - lo) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    float lo = minValue, hi = maxValue;
    if (lo > hi) std::swap(lo, hi);
    n = std::clamp(n, 0.0f, 1.0f);
    SetValue(lo + (hi - lo) * n);
}

void Slider::OnCreate() {
    m_value = Constrain(m_value);
    UpdateVisuals();
}

// At n = 0.25, RightToLeft fills from 0.75 to 1 and puts the handle at 0.75. The handle's two
// anchors are equal along the slide axis, so they mark a point.
void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    switch (direction) {
        case SliderDirection::LeftToRight:
            if (fillRect) fillRect->SetAnchors({0, 0}, {n, 1});
            if (handleRect) handleRect->SetAnchors({n, 0}, {n, 1});
            break;
        case SliderDirection::RightToLeft:
            if (fillRect) fillRect->SetAnchors({1 - n, 0}, {1, 1});
            if (handleRect) handleRect->SetAnchors({1 - n, 0}, {1 - n, 1});
            break;
        case SliderDirection::BottomToTop:
            if (fillRect) fillRect->SetAnchors({0, 0}, {1, n});
            if (handleRect) handleRect->SetAnchors({0, n}, {1, n});
            break;
        case SliderDirection::TopToBottom:
            if (fillRect) fillRect->SetAnchors({0, 1 - n}, {1, 1});
            if (handleRect) handleRect->SetAnchors({0, 1 - n}, {1, 1 - n});
            break;
    }
}

static RectTransform* ParentRect(const RectTransform* rt) {
    if (!rt) return nullptr;
    const Transform* p = rt->transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The handle's anchors are fractions of its parent, so the pointer is measured in that same parent
// when there is one.
RectTransform* Slider::DragArea() const {
    if (auto* area = ParentRect(handleRect)) return area;
    if (auto* area = ParentRect(fillRect)) return area;
    return GetComponent<RectTransform>();
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    RectTransform* area = DragArea();
    Vec2 local;
    if (!area || !ScreenPointToLocalPointInRectangle(*area, screenPoint, local)) return;
    const Rect r = area->rect();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float extent = horizontal ? r.width : r.height;
    if (!(extent > 0)) return;
    // For a rect starting at -50 and 200 wide, local x 0 gives 0.25; RightToLeft counts from the
    // far end, so it becomes 0.75.
    float t = horizontal ? (local.x - r.x) / extent : (local.y - r.y) / extent;
    t = std::clamp(t, 0.0f, 1.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (interactable) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (interactable) SetFromPointer(e.position);
}

}  // namespace lb
