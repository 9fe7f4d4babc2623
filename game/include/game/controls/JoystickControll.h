#pragma once
// The on-screen stick: a border image with the knob as its first child. It
// owns two virtual axes while enabled and writes the finger's deflection
// into them; the player controller reads them by name.
//
// The player's touch settings (read from the store when enabled, or handed
// over by the settings window) may change three things, none of them at
// their defaults: "ButtonSize" scales the border and the knob about their
// pivots; "JoystickFloating" brings the border to where the thumb lands
// anywhere in its zone (the half of its parent on the stick's side, caught
// by a transparent zone object laid under the other controls) and back to
// its rest place on release; "InvertLook" flips an axis named "Mouse Y", as
// the mouse and the look finger have it, and leaves every other axis alone.
// A look stick (one writing "Mouse X" or "Mouse Y") never floats: its zone
// would take every tap meant for the world in its half of the screen.

#include "game/EngineTypes.h"
#include "game/controls/OnScreenSize.h"
#include "game/settings/TouchControlSettings.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

#include <string>

namespace lb {
template <class T>
class Schema;
class RectTransform;
}  // namespace lb

namespace lb::game {

class JoystickControll : public Component, public PointerHandler {
public:
    static void Reflect(Schema<JoystickControll>& s);

    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    /// Current deflection, length at most 1.
    Vec2 deflection() const { return inputVector; }

    /// Takes the player's touch settings now (the stick reads them from the
    /// store itself each time it is enabled).
    void ApplyTouchSettings(const TouchControlSettings& settings);
    const TouchControlSettings& touchSettings() const { return m_touch; }
    /// The object that catches a floating stick's thumb, nullptr while fixed
    /// (or before the stick was first enabled floating).
    GameObject* floatingZone() const { return m_zone; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void FindImages();
    void PlaceKnob(Vec2 anchored);
    void WriteAxes();
    float AxisValue(const std::string& axis, float value) const;
    bool floats() const;
    void UpdateZone();
    void MakeZone();
    void FloatTo(Vec2 screenPoint);
    void BackToRest();
    /// A floating stick held by another pointer than this event's.
    bool HeldByAnother(const PointerEventData& e) const;

    Image* joystickBorder = nullptr;
    Image* joystickCircle = nullptr;
    Vec2 inputVector{0, 0};
    // The names the axes were registered under, so that renaming a field
    // while enabled still removes the right ones; empty while not registered.
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;

    TouchControlSettings m_touch;
    OnScreenSize m_borderSize, m_knobSize;
    bool m_restKnown = false;
    Vec2 m_restPosition{0, 0};  // the border's anchored position as the scene placed it
    bool m_floated = false;     // the border is away from its rest place
    GameObject* m_zone = nullptr;
    // The finger holding a floating stick: another one landing in the zone
    // meanwhile must not pull the stick away from it.
    bool m_held = false;
    int m_heldPointer = 0;
    bool m_heldTouch = false;
};

/// Catches the presses anywhere in a floating stick's zone and hands them to the stick.
class JoystickZone : public Component, public PointerHandler {
public:
    JoystickControll* stick = nullptr;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
};

}  // namespace lb::game
