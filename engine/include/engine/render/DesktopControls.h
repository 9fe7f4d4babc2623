#pragma once
#include "engine/core/Math.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

union SDL_Event;

namespace lb {
class Input;
}

namespace lb::render {

/// Keyboard, mouse and touches as the game's virtual controls: the same axes
/// and buttons the on-screen joystick and buttons write.
///   WASD (or rebound keys) and arrows -> "Horizontal", "Vertical"
///   mouse motion   -> "Mouse X", "Mouse Y" (per frame, while captured)
///   a finger dragged on the right half, off the UI -> "Mouse X", "Mouse Y"
///   Shift -> "Run", C -> "Crouch", E and the left button -> "Interact",
///   Escape and the phone's back key -> "Pause".
/// The rebindable actions and the fixed keys are kKeyActions and kFixedKeys
/// of engine/runtime/ComfortHooks.h.
/// With touch mode on, the left button is finger 0 instead, so on-screen
/// controls, taps on the world and drags work as on a phone.
class DesktopControls {
public:
    explicit DesktopControls(Input& input);

    void SetTouchMode(bool on) { m_touch = on; }
    bool touchMode() const { return m_touch; }
    /// Window size in pixels, to turn SDL's top-left origin into bottom-left
    /// and to tell the look half of the screen.
    void SetWindowSize(int w, int h) {
        m_width = w;
        m_height = h;
    }
    void SetWindowHeight(int h) { m_height = h; }
    /// Mouse motion counts toward the look axes only while captured.
    void SetLookActive(bool on) { m_look = on; }
    /// Tells whether a screen point (pixels, origin bottom-left) is over the
    /// UI; a finger that goes down there never turns the view.
    void SetOverUiTest(std::function<bool(Vec2)> test) { m_overUi = std::move(test); }

    /// Action -> key name for the actions of kKeyActions; a missing action
    /// keeps its default key, unknown actions and empty keys are ignored.
    /// Keys held across the change let go of their old actions and take up
    /// their new ones.
    void SetBindings(const std::map<std::string, std::string>& bindings);
    /// The key an action is bound to now ("" for an unknown action).
    std::string KeyFor(const std::string& action) const;

    // Platform-neutral events (the SDL layer and tests call these).
    void Key(const std::string& name, bool down);
    void MouseMove(Vec2 windowPixelsTopLeft, Vec2 relative);
    void MouseButton(int button, bool down, Vec2 windowPixelsTopLeft);
    void Finger(int id, int phase, Vec2 windowPixelsTopLeft);  // 0 down, 1 move, 2 up

    /// Translates one SDL event; false when it is not an input event.
    bool Handle(const SDL_Event& e);
    /// Writes the axes for this frame; call once a frame before the runner's frame.
    void EndEvents();
    /// Lets go of every key, button and finger held (the app went to the background).
    void ReleaseAll();

    /// Look sensitivity of raw mouse pixels to axis units.
    float mouseScale = 0.1f;
    /// Look sensitivity of a look finger's pixels to axis units.
    float touchLookScale = 0.1f;
    /// Sign of "Mouse Y" from mouse and touch motion (-1 inverts the look);
    /// "Mouse X" never changes with it.
    float invertY = 1;

private:
    Vec2 ToScreen(Vec2 topLeft) const { return {topLeft.x, float(m_height) - topLeft.y}; }
    void Button(const std::string& name, const std::string& source, bool down);
    std::vector<std::string> ActionsOf(const std::string& key) const;
    bool ActionHeld(const std::string& action) const;
    void TouchDown(int id, Vec2 screen);
    void TouchMove(int id, Vec2 screen);
    void TouchUp(int id);
    enum AxisSlot { kHorizontal, kVertical, kLookX, kLookY, kAxisSlots };
    void WriteAxis(int slot, const char* name, float value);

    Input& m_input;
    std::map<std::string, std::string> m_bound;  // action -> key, rebindable actions
    std::set<std::string> m_keys;                // keys held
    std::set<int> m_fingers;                     // fingers down
    // Virtual buttons held, with what holds them (E and the left button both
    // hold "Interact"; letting go of one keeps it held).
    std::map<std::string, std::set<std::string>> m_held;
    std::function<bool(Vec2)> m_overUi;
    Vec2 m_lookDelta{0};   // mouse motion gathered this frame (top-left pixels)
    Vec2 m_touchLook{0};   // look finger motion gathered this frame (bottom-left pixels)
    int m_lookFinger = -1; // the finger that turns the view, -1 for none
    Vec2 m_lookLast{0};
    float m_written[kAxisSlots] = {};  // what EndEvents last wrote to each axis
    int m_width = 1280;
    int m_height = 720;
    bool m_touch = false;
    bool m_look = false;
    bool m_mouseFinger = false;  // touch mode: the left button is down as finger 0
};

}  // namespace lb::render
