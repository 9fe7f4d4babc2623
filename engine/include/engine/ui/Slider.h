#pragma once
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace lb {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
LB_ENUM_NAMES(SliderDirection, {SliderDirection::LeftToRight, "LeftToRight"},
              {SliderDirection::RightToLeft, "RightToLeft"},
              {SliderDirection::BottomToTop, "BottomToTop"},
              {SliderDirection::TopToBottom, "TopToBottom"})

/// A value between minValue and maxValue, set in code or by pressing and
/// dragging on the slider. The fill's anchors stretch from the start to the
/// value and the handle's anchors sit at the value. Dragging maps the pointer
/// across the handle's parent rectangle (the slide area), else the fill's
/// parent, else the slider's own rectangle.
///
/// A range given backwards (min above max) is read the right way round.
class Slider : public Component, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Fired with the new value whenever it changes (see InvokeWithValue).
    SceneEvent onValueChanged;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    static void Reflect(Schema<Slider>& s);

    /// C++ listeners of a change, called with the new value after the bindings.
    ListenerList<float>& valueListeners() { return m_listeners; }

    /// The value, always within the range (rounded with wholeNumbers).
    float value() const { return Constrain(m_value); }
    /// Clamps (and rounds); fires onValueChanged and the listeners when the
    /// value changes. NaN is ignored.
    void SetValue(float v);
    /// Sets the value without firing anything (loading saved settings).
    void SetValueWithoutNotify(float v);
    /// Position of the value in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void OnCreate() override;

private:
    float Constrain(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPoint);
    RectTransform* DragArea() const;

    ListenerList<float> m_listeners;
    float m_value = 0;
};

}  // namespace lb
