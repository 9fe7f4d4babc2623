#include "game/controls/JoystickControll.h"

#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include "game/settings/JoystickPlacement.h"

#include <cmath>

namespace lb::game {

namespace {

constexpr const char* kLookHorizontal = "Mouse X";
constexpr const char* kLookVertical = "Mouse Y";

Vec2 LocalXY(const Transform& t) {
    const Vec3 p = t.localPosition();
    return {p.x, p.y};
}

}  // namespace

void JoystickControll::Reflect(Schema<JoystickControll>& s) {
    s.Private("joystickBorder", &JoystickControll::joystickBorder);
    s.Private("joystickCircle", &JoystickControll::joystickCircle);
    s.Private("inputVector", &JoystickControll::inputVector);
    s.Private("m_HorizontalVirtualAxis", &JoystickControll::m_HorizontalVirtualAxis);
    s.Private("m_VerticalVirtualAxis", &JoystickControll::m_VerticalVirtualAxis);
    s.Field("horizontalAxisName", &JoystickControll::horizontalAxisName);
    s.Field("verticalAxisName", &JoystickControll::verticalAxisName);
    // Registered so that the scene forgets it if the zone is ever freed first.
    s.Private("m_zone", &JoystickControll::m_zone);
}

void JoystickControll::OnEnable() {
    m_VerticalVirtualAxis = verticalAxisName;
    input().RegisterAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis = horizontalAxisName;
    input().RegisterAxis(m_HorizontalVirtualAxis);
    if (const PrefsStore* store = scene().services().prefs) ApplyTouchSettings(TouchControlSettings::Load(*store));
    else UpdateZone();
}

void JoystickControll::OnDisable() {
    input().RemoveAxis(m_HorizontalVirtualAxis);
    input().RemoveAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
    // A hidden or disabled stick leaves nothing behind that swallows presses.
    if (m_zone && !m_zone->destroyed() && m_zone->activeSelf()) m_zone->SetActive(false);
}

void JoystickControll::OnFirstFrame() {
    FindImages();
}

void JoystickControll::OnDestroy() {
    // The zone usually goes with the stick (same parent, same scene). If it
    // stays, it stays inert: no longer catching presses, pointing at nothing.
    // Nothing is destroyed from here, as this may run while the scene is torn down.
    if (!m_zone) return;
    if (auto* catcher = m_zone->GetComponent<JoystickZone>()) catcher->stick = nullptr;
    if (auto* image = m_zone->GetComponent<Image>()) image->raycastTarget = false;
    m_zone = nullptr;
}

void JoystickControll::FindImages() {
    joystickBorder = GetComponent<Image>();
    Transform* knob = transform().GetChild(0);
    joystickCircle = knob ? knob->gameObject().GetComponent<Image>() : nullptr;
}

void JoystickControll::ApplyTouchSettings(const TouchControlSettings& settings) {
    m_touch = settings;
    if (RectTransform* border = GetComponent<RectTransform>()) {
        if (!m_restKnown) {
            m_restPosition = border->anchoredPosition;
            m_restKnown = true;
        }
        m_borderSize.Apply(*border, settings.buttonSize);
    }
    if (Transform* knob = transform().GetChild(0))
        if (auto* knobRect = knob->gameObject().GetComponent<RectTransform>())
            m_knobSize.Apply(*knobRect, settings.buttonSize);
    if (!floats()) BackToRest();
    UpdateZone();
}

bool JoystickControll::floats() const {
    // A look stick stays put: floating, its zone would be half the screen
    // that no tap on the world could reach any more.
    const bool look = horizontalAxisName == kLookHorizontal || verticalAxisName == kLookVertical;
    return m_touch.joystickFloating && !look;
}

void JoystickControll::UpdateZone() {
    const bool wanted = floats() && isActiveAndEnabled();
    if (wanted && !m_zone) MakeZone();
    if (m_zone && !m_zone->destroyed() && m_zone->activeSelf() != wanted) m_zone->SetActive(wanted);
}

void JoystickControll::MakeZone() {
    Transform* parent = transform().parent();
    GameObject* zone = scene().CreateObject(gameObject().name() + " Zone", parent);
    // First among its siblings: drawn under them, so every other control still gets its presses.
    zone->transform().SetAsFirstSibling();
    auto* rect = zone->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->sizeDelta = {0, 0};
    // The half of the parent on the stick's side: compare the stick's rest centre with the parent's.
    if (RectTransform* border = GetComponent<RectTransform>()) {
        const Rect own = border->rect();  // lays the stick out first
        const Vec2 restCentre = LocalXY(transform()) + own.center();
        rect->Refresh();
        const bool left = restCentre.x < LocalXY(zone->transform()).x;
        rect->SetAnchors(left ? Vec2{0, 0} : Vec2{0.5f, 0}, left ? Vec2{0.5f, 1} : Vec2{1, 1});
    }
    auto* catcher = zone->AddComponent<Image>();
    catcher->color = {0, 0, 0, 0};
    zone->AddComponent<JoystickZone>()->stick = this;
    m_zone = zone;
}

void JoystickControll::FloatTo(Vec2 screenPoint) {
    RectTransform* border = GetComponent<RectTransform>();
    RectTransform* zone = m_zone ? m_zone->GetComponent<RectTransform>() : nullptr;
    if (!border || !zone) return;
    border->anchoredPosition = m_restPosition;
    const Rect at = border->ScreenRect();
    const JoystickPlacement place(true, at.center(), zone->ScreenRect(), at.size());
    const Vec2 centre = place.CentreFor(screenPoint);
    // From screen pixels to the parent's units, where the anchored position lives.
    const Transform* parent = transform().parent();
    auto inParent = [parent](Vec2 p) {
        const Vec3 q = parent ? parent->InverseTransformPoint(Vec3{p.x, p.y, 0}) : Vec3{p.x, p.y, 0};
        return Vec2{q.x, q.y};
    };
    const Vec2 move = inParent(centre) - inParent(at.center());
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) return;
    border->anchoredPosition = m_restPosition + move;
    border->Refresh();
    m_floated = true;
}

void JoystickControll::BackToRest() {
    if (!m_floated) return;
    m_floated = false;
    if (RectTransform* border = GetComponent<RectTransform>()) {
        border->anchoredPosition = m_restPosition;
        border->Refresh();
    }
}

bool JoystickControll::HeldByAnother(const PointerEventData& e) const {
    return floats() && m_held && (e.pointerId != m_heldPointer || e.touch != m_heldTouch);
}

void JoystickControll::OnPointerDown(const PointerEventData& e) {
    if (HeldByAnother(e)) return;
    if (floats()) {
        m_held = true;
        m_heldPointer = e.pointerId;
        m_heldTouch = e.touch;
        if (m_zone) FloatTo(e.position);
    }
    OnDrag(e);
}

void JoystickControll::OnDrag(const PointerEventData& e) {
    if (HeldByAnother(e)) return;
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

void JoystickControll::OnPointerUp(const PointerEventData& e) {
    if (HeldByAnother(e)) return;
    m_held = false;
    inputVector = Vec2(0, 0);
    WriteAxes();
    PlaceKnob(Vec2(0, 0));
    BackToRest();
}

void JoystickControll::PlaceKnob(Vec2 anchored) {
    if (!joystickCircle) return;
    if (RectTransform* knob = joystickCircle->rectTransform()) knob->anchoredPosition = anchored;
}

float JoystickControll::AxisValue(const std::string& axis, float value) const {
    return m_touch.invertLook && axis == kLookVertical ? -value : value;
}

void JoystickControll::WriteAxes() {
    // Only while enabled: a release heard after disabling must not bring the axes back.
    if (!m_HorizontalVirtualAxis.empty())
        input().SetAxis(m_HorizontalVirtualAxis, AxisValue(m_HorizontalVirtualAxis, inputVector.x));
    if (!m_VerticalVirtualAxis.empty())
        input().SetAxis(m_VerticalVirtualAxis, AxisValue(m_VerticalVirtualAxis, inputVector.y));
}

void JoystickZone::OnPointerDown(const PointerEventData& e) {
    if (stick) stick->OnPointerDown(e);
}

void JoystickZone::OnDrag(const PointerEventData& e) {
    if (stick) stick->OnDrag(e);
}

void JoystickZone::OnPointerUp(const PointerEventData& e) {
    if (stick) stick->OnPointerUp(e);
}

}  // namespace lb::game
