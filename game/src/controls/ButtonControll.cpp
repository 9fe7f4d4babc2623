#include "game/controls/ButtonControll.h"

#include "engine/input/Input.h"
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

}  // namespace lb::game
