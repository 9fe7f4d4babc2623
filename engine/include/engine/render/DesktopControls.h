#pragma once
#include "engine/core/Math.h"

#include <map>
#include <set>
#include <string>

union SDL_Event;

namespace lb {
class Input;
}

namespace lb::render {

/// Keyboard and mouse as the game's virtual controls: the same axes and
/// buttons the on-screen joystick and buttons write.
///   WASD / arrows  -> "Horizontal", "Vertical"
///   mouse motion   -> "Mouse X", "Mouse Y" (per frame, while captured)
///   Shift -> "Run", C -> "Crouch", E and the left button -> "Interact",
///   Escape -> "Pause".
/// With touch mode on, the left button is finger 0 instead, so on-screen
/// controls, taps on the world and drags work as on a phone.
class DesktopControls {
public:
    explicit DesktopControls(Input& input);

    void SetTouchMode(bool on) { m_touch = on; }
    bool touchMode() const { return m_touch; }
    /// Window height in pixels, to turn SDL's top-left origin into bottom-left.
    void SetWindowHeight(int h) { m_height = h; }
    /// Mouse motion counts toward the look axes only while captured.
    void SetLookActive(bool on) { m_look = on; }

    // Platform-neutral events (the SDL layer and tests call these).
    void Key(const std::string& name, bool down);
    void MouseMove(Vec2 windowPixelsTopLeft, Vec2 relative);
    void MouseButton(int button, bool down, Vec2 windowPixelsTopLeft);
    void Finger(int id, int phase, Vec2 windowPixelsTopLeft);  // 0 down, 1 move, 2 up

    /// Translates one SDL event; false when it is not an input event.
    bool Handle(const SDL_Event& e);
    /// Writes the axes for this frame; call once a frame before the runner's frame.
    void EndEvents();
    /// Look sensitivity of raw mouse pixels to axis units.
    float mouseScale = 0.1f;
    /// Sign of "Mouse Y" (-1 inverts the look).
    float invertY = 1;

private:
    Vec2 ToScreen(Vec2 topLeft) const { return {topLeft.x, float(m_height) - topLeft.y}; }
    void Button(const std::string& name, const std::string& source, bool down);

    Input& m_input;
    std::set<std::string> m_keys;     // movement keys held
    // Virtual buttons held, with what holds them (E and the left button both
    // hold "Interact"; letting go of one keeps it held).
    std::map<std::string, std::set<std::string>> m_held;
    Vec2 m_lookDelta{0};              // mouse motion gathered this frame
    int m_height = 720;
    bool m_touch = false;
    bool m_look = false;
    bool m_mouseFinger = false;  // touch mode: the left button is down as finger 0
};

}  // namespace lb::render
