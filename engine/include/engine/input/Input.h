#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, in screen pixels with the origin bottom-left.
struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// Everything the player's hands do, as the game reads it during a frame.
///
/// Raw events (touches, mouse, keys) arrive between frames from the front-end
/// or the console; BeginFrame turns them into this frame's state. The virtual
/// registry holds named axes and buttons that on-screen controls and the
/// keyboard write and the controllers read.
class Input {
public:
    // --- frame boundary -------------------------------------------------
    /// Starts a frame: queued presses become "pressed this frame", touch
    /// phases advance (Began -> Stationary, Ended touches are dropped).
    void BeginFrame();

    // --- touches ----------------------------------------------------------
    /// Touches of this frame, in the order their fingers went down.
    const std::vector<Touch>& Touches() const { return m_touches; }
    /// Number of touches of this frame.
    int TouchCount() const { return int(m_touches.size()); }
    /// The touch at `index`; a default touch when out of range.
    Touch GetTouch(int index) const;
    /// A finger went down; it reads Began, at this position, in the next frame.
    /// An id that is still down restarts (new touch, last in the order).
    void TouchBegin(int fingerId, Vec2 position);
    /// A finger moved; it reads Moved in the next frame. Unknown ids are ignored.
    void TouchMove(int fingerId, Vec2 position);
    /// A finger went up; it reads Ended in the next frame (after Began, for a tap
    /// shorter than a frame) and is gone the frame after. Unknown ids are ignored.
    void TouchEnd(int fingerId);

    // --- mouse and keys ---------------------------------------------------
    /// Pointer position in screen pixels, origin bottom-left.
    Vec2 MousePosition() const { return m_mouse; }
    void SetMousePosition(Vec2 p) { m_mouse = p; }
    /// Mouse buttons 0 (left), 1 (right), 2 (middle); other numbers are ignored.
    /// Down and up follow the same frame rules as the virtual buttons.
    void SetMouseButton(int button, bool down);
    /// Mouse button held now.
    bool GetMouseButton(int button) const;
    /// Mouse button went down in this frame.
    bool GetMouseButtonDown(int button) const;
    /// Mouse button went up in this frame.
    bool GetMouseButtonUp(int button) const;
    /// Keys by name ("W", "Escape", "LeftShift", ...), same frame rules as the
    /// virtual buttons.
    void SetKey(const std::string& key, bool down);
    /// Key held now.
    bool GetKey(const std::string& key) const;
    /// Key went down in this frame.
    bool GetKeyDown(const std::string& key) const;
    /// Key went up in this frame.
    bool GetKeyUp(const std::string& key) const;

    // --- virtual registry -------------------------------------------------
    /// Registers a named axis at 0. Registering an existing one keeps it.
    void RegisterAxis(const std::string& name);
    /// Removes the axis; reading it afterwards gives 0.
    void RemoveAxis(const std::string& name);
    bool AxisExists(const std::string& name) const;
    /// Sets the axis value; registers the axis when it does not exist. NaN is
    /// stored as 0 so one bad write cannot poison the movement code.
    void SetAxis(const std::string& name, float value);
    /// The axis value, 0 for an unknown axis.
    float GetAxis(const std::string& name) const;

    /// Presses a named virtual button. It reads as pressed-this-frame in
    /// exactly one frame (the next one to begin) and as held until released.
    /// Pressing a held button again does nothing.
    void PressButton(const std::string& name);
    /// Releases the button: it reads as released-this-frame in exactly one
    /// frame. A press and release before the same frame give down in that
    /// frame and up in the one after, never both in one frame.
    void ReleaseButton(const std::string& name);
    /// Button went down in this frame.
    bool GetButtonDown(const std::string& name) const;
    /// Button held now (from the press call, not from the next frame).
    bool GetButton(const std::string& name) const;
    /// Button went up in this frame.
    bool GetButtonUp(const std::string& name) const;

    /// Drops every touch, key, mouse button and virtual input (a scene change
    /// keeps nothing held). Nothing reads as released; the pointer position stays.
    void Reset();

    /// The game asks for the pointer while the player walks (mouse look) and
    /// gives it back for menus; a windowed front-end captures it then.
    void SetCursorLocked(bool locked) { m_cursorLocked = locked; }
    bool cursorLocked() const { return m_cursorLocked; }

private:
    // Presses and releases are kept as a count of edges not yet shown to a
    // frame. Edges always alternate and the newest one matches `held`, so the
    // count alone tells which edge is next. A frame shows at most one release
    // then one press, so taps faster than the frame rate are spread over the
    // following frames instead of lost.
    struct ButtonState {
        bool held = false;
        int pendingEdges = 0;
        bool downThisFrame = false;
        bool upThisFrame = false;
    };
    // A finger as the front-end reports it; BeginFrame turns it into a Touch.
    struct Finger {
        int id = 0;
        Vec2 position{0, 0};
        Vec2 shownPosition{0, 0};  // position in the last frame's Touch
        bool shown = false;        // has appeared (as Began) in a frame
        bool moved = false;        // a move arrived since the last frame
        bool ended = false;        // the finger is up
        bool endShown = false;     // Ended has appeared in a frame
    };
    // Edges beyond this merge instead of queueing, so a script that presses
    // without running frames cannot grow the queue forever.
    static constexpr int kMaxPendingEdges = 8;

    std::vector<Touch> m_touches;
    std::vector<Finger> m_fingers;
    Vec2 m_mouse{0, 0};
    bool m_cursorLocked = false;
    std::map<std::string, float> m_axes;
    std::map<std::string, ButtonState> m_buttons;
    std::map<std::string, ButtonState> m_keys;
    ButtonState m_mouseButtons[3];

    Finger* FindDownFinger(int fingerId);
    static void Press(ButtonState& s);
    static void Release(ButtonState& s);
    static void Advance(ButtonState& s);
};

}  // namespace lb
