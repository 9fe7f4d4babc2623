#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace lb {

// --- button edges ------------------------------------------------------------

void Input::Press(ButtonState& s) {
    if (s.held) return;
    s.held = true;
    // When the queue is full the newest queued edge is a release: cancel it
    // against this press so the earlier press simply continues.
    s.pendingEdges += s.pendingEdges < kMaxPendingEdges ? 1 : -1;
}

void Input::Release(ButtonState& s) {
    if (!s.held) return;
    s.held = false;
    s.pendingEdges += s.pendingEdges < kMaxPendingEdges ? 1 : -1;
}

void Input::Advance(ButtonState& s) {
    s.downThisFrame = false;
    s.upThisFrame = false;
    if (s.pendingEdges == 0) return;
    // Edges alternate and the newest matches `held`, so with an odd count the
    // oldest edge is of the same kind as the newest.
    const bool oldestIsPress = (s.pendingEdges % 2 == 1) == s.held;
    if (!oldestIsPress) {
        // A release ending a press an earlier frame already showed.
        s.upThisFrame = true;
        --s.pendingEdges;
    }
    if (s.pendingEdges > 0) {
        // Stop after the press: its release, if queued, is shown next frame so
        // no frame reads both down and up of the same press.
        s.downThisFrame = true;
        --s.pendingEdges;
    }
}

// --- frame -------------------------------------------------------------------

void Input::BeginFrame() {
    for (auto& [name, s] : m_buttons) Advance(s);
    for (auto& [name, s] : m_keys) Advance(s);
    for (auto& s : m_mouseButtons) Advance(s);

    // Fingers whose Ended was shown last frame are gone now.
    std::erase_if(m_fingers, [](const Finger& f) { return f.endShown; });

    m_touches.clear();
    m_touches.reserve(m_fingers.size());
    for (Finger& f : m_fingers) {
        Touch t;
        t.fingerId = f.id;
        if (!f.shown) {
            // Shown where it went down, even when it moved or lifted since: the
            // down point is what an on-screen button hit-tests. A move or end
            // that came with it is shown in the next frame.
            f.shown = true;
            t.position = f.shownPosition;
            t.phase = TouchPhase::Began;
        } else {
            t.position = f.position;
            t.deltaPosition = f.position - f.shownPosition;
            f.shownPosition = f.position;
            if (f.ended) {
                t.phase = TouchPhase::Ended;
                f.endShown = true;
            } else if (f.moved) {
                t.phase = TouchPhase::Moved;
            } else {
                t.phase = TouchPhase::Stationary;
            }
            f.moved = false;
        }
        m_touches.push_back(t);
    }
}

// --- touches -----------------------------------------------------------------

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return Touch{};
    return m_touches[size_t(index)];
}

Input::Finger* Input::FindDownFinger(int fingerId) {
    for (Finger& f : m_fingers) {
        if (f.id == fingerId && !f.ended) return &f;
    }
    return nullptr;
}

void Input::TouchBegin(int fingerId, Vec2 position) {
    // A finger that is still down restarts. One that already lifted keeps its
    // place so its tap or its Ended is still seen before the new touch.
    std::erase_if(m_fingers, [&](const Finger& f) { return f.id == fingerId && !f.ended; });
    Finger f;
    f.id = fingerId;
    f.position = position;
    f.shownPosition = position;
    m_fingers.push_back(f);
}

void Input::TouchMove(int fingerId, Vec2 position) {
    Finger* f = FindDownFinger(fingerId);
    if (!f) return;
    f->position = position;
    f->moved = true;
}

void Input::TouchEnd(int fingerId) {
    Finger* f = FindDownFinger(fingerId);
    if (!f) return;
    f->ended = true;
}

// --- mouse and keys ----------------------------------------------------------

namespace {
constexpr int kMouseButtonCount = 3;
bool ValidMouseButton(int button) { return button >= 0 && button < kMouseButtonCount; }
}  // namespace

void Input::SetMouseButton(int button, bool down) {
    if (!ValidMouseButton(button)) return;
    ButtonState& s = m_mouseButtons[button];
    down ? Press(s) : Release(s);
}

bool Input::GetMouseButton(int button) const {
    return ValidMouseButton(button) && m_mouseButtons[button].held;
}

bool Input::GetMouseButtonDown(int button) const {
    return ValidMouseButton(button) && m_mouseButtons[button].downThisFrame;
}

bool Input::GetMouseButtonUp(int button) const {
    return ValidMouseButton(button) && m_mouseButtons[button].upThisFrame;
}

void Input::SetKey(const std::string& key, bool down) {
    if (down) {
        Press(m_keys[key]);
    } else if (auto it = m_keys.find(key); it != m_keys.end()) {
        Release(it->second);
    }
}

bool Input::GetKey(const std::string& key) const {
    auto it = m_keys.find(key);
    return it != m_keys.end() && it->second.held;
}

bool Input::GetKeyDown(const std::string& key) const {
    auto it = m_keys.find(key);
    return it != m_keys.end() && it->second.downThisFrame;
}

bool Input::GetKeyUp(const std::string& key) const {
    auto it = m_keys.find(key);
    return it != m_keys.end() && it->second.upThisFrame;
}

// --- virtual registry --------------------------------------------------------

void Input::RegisterAxis(const std::string& name) { m_axes.try_emplace(name, 0.0f); }

void Input::RemoveAxis(const std::string& name) { m_axes.erase(name); }

bool Input::AxisExists(const std::string& name) const { return m_axes.count(name) != 0; }

void Input::SetAxis(const std::string& name, float value) {
    m_axes[name] = std::isnan(value) ? 0.0f : value;
}

float Input::GetAxis(const std::string& name) const {
    auto it = m_axes.find(name);
    return it != m_axes.end() ? it->second : 0.0f;
}

void Input::PressButton(const std::string& name) { Press(m_buttons[name]); }

void Input::ReleaseButton(const std::string& name) {
    if (auto it = m_buttons.find(name); it != m_buttons.end()) Release(it->second);
}

bool Input::GetButtonDown(const std::string& name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.downThisFrame;
}

bool Input::GetButton(const std::string& name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.held;
}

bool Input::GetButtonUp(const std::string& name) const {
    auto it = m_buttons.find(name);
    return it != m_buttons.end() && it->second.upThisFrame;
}

void Input::Reset() {
    m_touches.clear();
    m_fingers.clear();
    m_axes.clear();
    m_buttons.clear();
    m_keys.clear();
    for (auto& s : m_mouseButtons) s = ButtonState{};
}

}  // namespace lb
