/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. A press puts the pointer's key in two lists: m_held lasts until the release, while
 * m_armed lasts until the click event and decides whether that click counts. A path that changes
 * either list or the interactable flag through these methods ends in ApplyTint or in Click.
 */
#include "engine/ui/Button.h"

#include <algorithm>

namespace lb {

void Button::Reflect(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable);
    s.Field("onClick", &Button::onClick);
    s.Field("normalColor", &Button::normalColor);
    s.Field("pressedColor", &Button::pressedColor);
    s.Field("disabledColor", &Button::disabledColor);
    s.Field("targetGraphic", &Button::targetGraphic);
    s.Operation("Click", &Button::Click);
    s.Operation("SetInteractable", &Button::SetInteractable);
}

void Button::Drop(std::vector<PointerKey>& list, PointerKey key) {
    std::erase(list, key);
}

Color Button::CurrentColor() const {
    if (!interactable) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void Button::ApplyTint() {
    if (targetGraphic) targetGraphic->tint = CurrentColor();
}

void Button::OnCreate() {
    // A graphic set beforehand wins; otherwise the one on the same object is used, and with
    // neither the button works untinted.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::Click() {
    if (!interactable) return;
    onClick.Invoke();
    m_listeners.Call();
}

void Button::SetInteractable(bool on) {
    // Dropping both lists means a press begun before the switch-off cannot click after a later
    // switch-on.
    interactable = on;
    if (!on) {
        m_held.clear();
        m_armed.clear();
    }
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData& e) {
    const PointerKey key{e.pointerId, e.touch};
    // A new press replaces whatever an earlier press of this pointer left.
    Drop(m_held, key);
    Drop(m_armed, key);
    if (interactable) {
        m_held.push_back(key);
        m_armed.push_back(key);
    }
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& e) {
    // m_armed keeps its key here, because OnPointerClick still has to find it.
    Drop(m_held, PointerKey{e.pointerId, e.touch});
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& e) {
    const PointerKey key{e.pointerId, e.touch};
    const bool armed = std::find(m_armed.begin(), m_armed.end(), key) != m_armed.end();
    Drop(m_armed, key);
    // Content may have switched the button off between the press and the release.
    if (armed && interactable) Click();
}

void Button::OnDisable() {
    m_held.clear();
    m_armed.clear();
    ApplyTint();
}

}  // namespace lb
