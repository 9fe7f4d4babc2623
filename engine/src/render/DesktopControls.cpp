#include "engine/render/DesktopControls.h"

#include "engine/input/Input.h"

#include <SDL.h>

namespace lb::render {

namespace {

struct KeyButton {
    const char* key;
    const char* button;
};
constexpr KeyButton kKeyButtons[] = {{"Left Shift", "Run"}, {"Right Shift", "Run"}, {"C", "Crouch"},
                                     {"E", "Interact"},     {"Escape", "Pause"}};

}  // namespace

DesktopControls::DesktopControls(Input& input) : m_input(input) {
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        if (!m_input.AxisExists(axis)) m_input.RegisterAxis(axis);
}

void DesktopControls::Button(const std::string& name, const std::string& source, bool down) {
    auto& holders = m_held[name];
    const bool wasHeld = !holders.empty();
    if (down) holders.insert(source);
    else holders.erase(source);
    if (!wasHeld && !holders.empty()) m_input.PressButton(name);
    if (wasHeld && holders.empty()) m_input.ReleaseButton(name);
}

void DesktopControls::Key(const std::string& name, bool down) {
    m_input.SetKey(name, down);
    if (down) m_keys.insert(name);
    else m_keys.erase(name);
    for (const auto& kb : kKeyButtons)
        if (name == kb.key) Button(kb.button, "key:" + name, down);
}

void DesktopControls::MouseMove(Vec2 pos, Vec2 relative) {
    m_input.SetMousePosition(ToScreen(pos));
    if (m_touch && m_mouseFinger) m_input.TouchMove(0, ToScreen(pos));
    if (m_look) m_lookDelta += relative;
}

void DesktopControls::MouseButton(int button, bool down, Vec2 pos) {
    m_input.SetMousePosition(ToScreen(pos));
    if (m_touch && button == 0) {
        if (down && !m_mouseFinger) m_input.TouchBegin(0, ToScreen(pos));
        if (!down && m_mouseFinger) m_input.TouchEnd(0);
        m_mouseFinger = down;
        return;
    }
    m_input.SetMouseButton(button, down);
    // The left button interacts while walking; over menus it is a pointer.
    if (button == 0 && m_look) Button("Interact", "mouse", down);
    if (button == 0 && !down) Button("Interact", "mouse", false);
}

void DesktopControls::Finger(int id, int phase, Vec2 pos) {
    const Vec2 p = ToScreen(pos);
    if (phase == 0) m_input.TouchBegin(id, p);
    else if (phase == 1) m_input.TouchMove(id, p);
    else m_input.TouchEnd(id);
}

void DesktopControls::EndEvents() {
    auto held = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (m_keys.count(k)) return true;
        return false;
    };
    const float h = float(held({"D", "Right"})) - float(held({"A", "Left"}));
    const float v = float(held({"W", "Up"})) - float(held({"S", "Down"}));
    m_input.SetAxis("Horizontal", h);
    m_input.SetAxis("Vertical", v);
    // SDL's y grows downward; moving the mouse up looks up.
    m_input.SetAxis("Mouse X", m_lookDelta.x * mouseScale);
    m_input.SetAxis("Mouse Y", -m_lookDelta.y * mouseScale * invertY);
    m_lookDelta = Vec2(0);
}

bool DesktopControls::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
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
            int w = 0, h = 0;
            if (SDL_Window* win = SDL_GetMouseFocus()) SDL_GetWindowSize(win, &w, &h);
            if (w == 0) w = 1280;
            if (h == 0) h = m_height;
            const int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
            // Finger ids are 64-bit; the game's are small ints (1.. so the mouse-finger 0 stays free).
            Finger(int(e.tfinger.fingerId % 1000) + 1, phase, {e.tfinger.x * float(w), e.tfinger.y * float(h)});
            return true;
        }
        default: return false;
    }
}

}  // namespace lb::render
