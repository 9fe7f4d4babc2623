/*
 * Turns SDL keyboard, mouse and finger events into the virtual buttons, axes and touches of Input.
 * Handle sorts events as they arrive: keys and clicks press buttons at once, while look motion
 * only adds up. EndEvents, called once after a frame's events, turns the held keys and the summed
 * motion into axis values and clears the sums. The set of held keys is shared by all of this, so
 * rebinding and axis reading work from the keys that are down now.
 */
#include "engine/render/DesktopControls.h"

#include "engine/input/Input.h"
#include "engine/runtime/ComfortHooks.h"

#include <SDL.h>

#include <algorithm>

namespace lb::render {

namespace {

bool IsMovement(const std::string& action) {
    return action == "Forward" || action == "Back" || action == "Left" || action == "Right";
}

// The front-end handles these itself; they press no virtual button.
bool IsWindowAction(const std::string& action) { return action == "Fullscreen" || action == "Screenshot"; }

}  // namespace

DesktopControls::DesktopControls(Input& input) : m_input(input) {
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        if (!m_input.AxisExists(axis)) m_input.RegisterAxis(axis);
    // Every action starts on its default key, so the controls work before SetBindings is first
    // called.
    for (const KeyAction& a : kKeyActions) m_bound[a.action] = a.defaultKey;
}

// A key can serve several actions: those bound to it, then the fixed ones, which rebinding cannot
// take away. An action found both ways is listed once, so one key event does not press it twice.
std::vector<std::string> DesktopControls::ActionsOf(const std::string& key) const {
    std::vector<std::string> actions;
    for (const auto& [action, bound] : m_bound)
        if (bound == key) actions.push_back(action);
    for (const KeyAction& f : kFixedKeys)
        if (key == f.defaultKey && std::find(actions.begin(), actions.end(), f.action) == actions.end())
            actions.push_back(f.action);
    return actions;
}

bool DesktopControls::ActionHeld(const std::string& action) const {
    for (const std::string& k : m_keys)
        for (const std::string& a : ActionsOf(k))
            if (a == action) return true;
    return false;
}

// Held keys are released under the old bindings and pressed again under the new ones. The release
// has to come before m_bound changes, because ActionsOf reads it; otherwise a button held through
// a rebound key would keep that key as a holder after the key goes up.
void DesktopControls::SetBindings(const std::map<std::string, std::string>& bindings) {
    auto pressButtons = [&](bool down) {
        for (const std::string& k : m_keys)
            for (const std::string& a : ActionsOf(k))
                if (!IsMovement(a) && !IsWindowAction(a)) Button(a, "key:" + k, down);
    };
    pressButtons(false);
    for (const KeyAction& a : kKeyActions) {
        auto it = bindings.find(a.action);
        // A missing or empty binding falls back to the default key, and names outside kKeyActions
        // are ignored.
        m_bound[a.action] = it != bindings.end() && !it->second.empty() ? it->second : a.defaultKey;
    }
    pressButtons(true);
}

std::string DesktopControls::KeyFor(const std::string& action) const {
    auto it = m_bound.find(action);
    return it == m_bound.end() ? "" : it->second;
}

// Each button keeps the set of sources holding it, and Input hears only the first press and the
// last release. With "key:E" and "mouse" both holding Interact, letting go of one leaves it
// pressed.
void DesktopControls::Button(const std::string& name, const std::string& source, bool down) {
    auto& holders = m_held[name];
    const bool wasHeld = !holders.empty();
    if (down) holders.insert(source);
    else holders.erase(source);
    if (!wasHeld && !holders.empty()) m_input.PressButton(name);
    if (wasHeld && holders.empty()) m_input.ReleaseButton(name);
}

// Movement actions press no button here; EndEvents reads them from m_keys as axes.
void DesktopControls::Key(const std::string& name, bool down) {
    if (name.empty()) return;
    m_input.SetKey(name, down);
    if (down) m_keys.insert(name);
    else m_keys.erase(name);
    for (const std::string& a : ActionsOf(name))
        if (!IsMovement(a) && !IsWindowAction(a)) Button(a, "key:" + name, down);
}

// Lets go of everything held, for when the matching up events may not arrive. The loops walk
// copies because Key and TouchUp erase from the sets they would be iterating.
void DesktopControls::ReleaseAll() {
    const std::set<std::string> keys = m_keys;
    for (const std::string& k : keys) Key(k, false);
    const std::set<int> fingers = m_fingers;  // the mouse-finger 0 among them
    for (int id : fingers) TouchUp(id);
    m_mouseFinger = false;
    for (int b = 0; b < 3; ++b) m_input.SetMouseButton(b, false);
    Button("Interact", "mouse", false);
}

void DesktopControls::TouchDown(int id, Vec2 p) {
    m_input.TouchBegin(id, p);
    m_fingers.insert(id);
    // One finger at a time steers the view, and it must land on the right half: at width 1280,
    // from x = 640 on. Other fingers are still passed to Input as plain touches.
    if (m_lookFinger >= 0 || p.x < float(m_width) * 0.5f) return;
    if (m_overUi && m_overUi(p)) return;
    m_lookFinger = id;
    m_lookLast = p;
}

void DesktopControls::TouchMove(int id, Vec2 p) {
    m_input.TouchMove(id, p);
    if (id != m_lookFinger) return;
    // Moves are summed, since several can arrive in one frame; EndEvents uses up the total.
    m_touchLook += p - m_lookLast;
    m_lookLast = p;
}

void DesktopControls::TouchUp(int id) {
    m_input.TouchEnd(id);
    m_fingers.erase(id);
    if (id == m_lookFinger) m_lookFinger = -1;
}

void DesktopControls::MouseMove(Vec2 pos, Vec2 relative) {
    m_input.SetMousePosition(ToScreen(pos));
    if (m_touch && m_mouseFinger) TouchMove(0, ToScreen(pos));
    if (m_look) m_lookDelta += relative;
}

void DesktopControls::MouseButton(int button, bool down, Vec2 pos) {
    m_input.SetMousePosition(ToScreen(pos));
    // In touch mode the left button plays finger 0 and never reaches Input as a mouse button.
    // m_mouseFinger keeps repeated downs or a stray up from starting or ending the touch twice.
    if (m_touch && button == 0) {
        if (down && !m_mouseFinger) TouchDown(0, ToScreen(pos));
        if (!down && m_mouseFinger) TouchUp(0);
        m_mouseFinger = down;
        return;
    }
    m_input.SetMouseButton(button, down);
    // The left button interacts while walking; over menus it is a pointer.
    if (button == 0 && m_look) Button("Interact", "mouse", down);
    // The release is sent even when look mode is off: it may have ended between press and release,
    // and Interact would stay held. Releasing a source that holds nothing does no harm.
    if (button == 0 && !down) Button("Interact", "mouse", false);
}

void DesktopControls::Finger(int id, int phase, Vec2 pos) {
    const Vec2 p = ToScreen(pos);
    if (phase == 0) TouchDown(id, p);
    else if (phase == 1) TouchMove(id, p);
    else TouchUp(id);
}

void DesktopControls::EndEvents() {
    // Opposite keys cancel: Right and Left together give 1 - 1 = 0.
    const float h = float(ActionHeld("Right")) - float(ActionHeld("Left"));
    const float v = float(ActionHeld("Forward")) - float(ActionHeld("Back"));
    // SDL's mouse y grows downward, the touch points' upward; moving either up looks up.
    const float lookX = m_lookDelta.x * mouseScale + m_touchLook.x * touchLookScale;
    const float lookY = -m_lookDelta.y * mouseScale + m_touchLook.y * touchLookScale;
    WriteAxis(kHorizontal, "Horizontal", h);
    WriteAxis(kVertical, "Vertical", v);
    WriteAxis(kLookX, "Mouse X", lookX);
    // Only the sign of invertY counts, so its size cannot change the look speed.
    WriteAxis(kLookY, "Mouse Y", lookY * (invertY < 0 ? -1.f : 1.f));
    m_lookDelta = Vec2(0);
    m_touchLook = Vec2(0);
}

void DesktopControls::WriteAxis(int slot, const char* name, float value) {
    // The on-screen sticks write the same axes: an idle keyboard and mouse
    // leave a held stick's value alone, and letting go of a key writes its 0 once.
    if (value != 0 || m_written[slot] != 0) m_input.SetAxis(name, value);
    // Remembers what this class wrote last, so the frame after a release still writes its one 0.
    m_written[slot] = value;
}

bool DesktopControls::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats are swallowed but count as handled, so holding a key is one press.
            if (e.key.repeat) return true;
            Key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // real touches come as fingers
            MouseMove({float(e.motion.x), float(e.motion.y)}, {float(e.motion.xrel), float(e.motion.yrel)});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, {float(e.button.x), float(e.button.y)});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const float w = float(m_width > 0 ? m_width : 1280), h = float(m_height > 0 ? m_height : 720);
            const int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
            // Finger ids are 64-bit; the game's are small ints (1.. so the mouse-finger 0 stays free).
            const long long fid = static_cast<long long>(e.tfinger.fingerId);
            // The double modulo brings negative ids into range: -7 becomes 993, then 994. Results
            // run from 1 to 1000. SDL gives finger positions as fractions of the window, hence the
            // scaling by w and h.
            Finger(int((fid % 1000 + 1000) % 1000) + 1, phase, {e.tfinger.x * w, e.tfinger.y * h});
            return true;
        }
        default: return false;
    }
}

}  // namespace lb::render
