/*
 * Passes an on-screen button's press and release to the input system under Name, and scales its
 * rectangle by the stored touch settings whenever it is enabled.
 */
#include "game/controls/ButtonControll.h"

#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void ButtonControll::Reflect(Schema<ButtonControll>& s) {
    s.Field("Name", &ButtonControll::Name);
    s.Operation("SetDownState", &ButtonControll::SetDownState);
    s.Operation("SetUpState", &ButtonControll::SetUpState);
}

void ButtonControll::SetDownState() {
    input().PressButton(Name);
}

void ButtonControll::SetUpState() {
    input().ReleaseButton(Name);
}

void ButtonControll::OnEnable() {
    if (const PrefsStore* store = scene().services().prefs) ApplyTouchSettings(TouchControlSettings::Load(*store));
}

void ButtonControll::ApplyTouchSettings(const TouchControlSettings& settings) {
    // Scaling starts from the size m_size first saw, so repeated enabling does not compound: 100
    // units at 1.5 stay 150.
    if (auto* rect = GetComponent<RectTransform>()) m_size.Apply(*rect, settings.buttonSize);
}

}  // namespace lb::game
