#pragma once
// The on-screen stick: a border image with the knob as its first child. It
// owns two virtual axes while enabled and writes the finger's deflection
// into them; the player controller reads them by name.

#include "game/EngineTypes.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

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

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    void FindImages();
    void PlaceKnob(Vec2 anchored);
    void WriteAxes();

    Image* joystickBorder = nullptr;
    Image* joystickCircle = nullptr;
    Vec2 inputVector{0, 0};
    // The names the axes were registered under, so that renaming a field
    // while enabled still removes the right ones; empty while not registered.
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;
};

}  // namespace lb::game
