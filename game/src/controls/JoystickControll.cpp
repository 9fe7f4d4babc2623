#include "game/controls/JoystickControll.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace lb::game {

void JoystickControll::Reflect(Schema<JoystickControll>& s) {
    s.Private("joystickBorder", &JoystickControll::joystickBorder);
    s.Private("joystickCircle", &JoystickControll::joystickCircle);
    s.Private("inputVector", &JoystickControll::inputVector);
    s.Private("m_HorizontalVirtualAxis", &JoystickControll::m_HorizontalVirtualAxis);
    s.Private("m_VerticalVirtualAxis", &JoystickControll::m_VerticalVirtualAxis);
    s.Field("horizontalAxisName", &JoystickControll::horizontalAxisName);
    s.Field("verticalAxisName", &JoystickControll::verticalAxisName);
}

void JoystickControll::OnEnable() {
    m_VerticalVirtualAxis = verticalAxisName;
    input().RegisterAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis = horizontalAxisName;
    input().RegisterAxis(m_HorizontalVirtualAxis);
}

void JoystickControll::OnDisable() {
    input().RemoveAxis(m_HorizontalVirtualAxis);
    input().RemoveAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
}

void JoystickControll::OnFirstFrame() {
    FindImages();
}

void JoystickControll::FindImages() {
    joystickBorder = GetComponent<Image>();
    Transform* knob = transform().GetChild(0);
    joystickCircle = knob ? knob->gameObject().GetComponent<Image>() : nullptr;
}

void JoystickControll::OnPointerDown(const PointerEventData& e) {
    OnDrag(e);
}

void JoystickControll::OnDrag(const PointerEventData& e) {
    if (!joystickBorder) FindImages();
    RectTransform* border = joystickBorder ? joystickBorder->rectTransform() : nullptr;
    Vec2 local{0, 0};
    if (border && ScreenPointToLocalPointInRectangle(*border, e.position, local)) {
        const Vec2 size = border->rect().size();
        // A border of no size maps every point onto nothing.
        if (size.x > 0 && size.y > 0) {
            inputVector = Vec2(local.x / size.x, local.y / size.y);
            if (glm::length(inputVector) > 1) inputVector = glm::normalize(inputVector);
            PlaceKnob(Vec2(inputVector.x * size.x / 2, inputVector.y * size.y / 2));
        }
    }
    WriteAxes();
}

void JoystickControll::OnPointerUp(const PointerEventData&) {
    inputVector = Vec2(0, 0);
    WriteAxes();
    PlaceKnob(Vec2(0, 0));
}

void JoystickControll::PlaceKnob(Vec2 anchored) {
    if (!joystickCircle) return;
    if (RectTransform* knob = joystickCircle->rectTransform()) knob->anchoredPosition = anchored;
}

void JoystickControll::WriteAxes() {
    // Only while enabled: a release heard after disabling must not bring the axes back.
    if (!m_HorizontalVirtualAxis.empty()) input().SetAxis(m_HorizontalVirtualAxis, inputVector.x);
    if (!m_VerticalVirtualAxis.empty()) input().SetAxis(m_VerticalVirtualAxis, inputVector.y);
}

}  // namespace lb::game
