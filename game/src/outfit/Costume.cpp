/*
 * Switches which outfit or hair object is visible and remembers the choice as a number in the
 * prefs store. Costume and Hair share one pattern: Wear applies and stores a number, and
 * OnFirstFrame reads it back and applies it. Costumes only switches between three objects and
 * stores nothing.
 */
#include "game/outfit/Costume.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"

namespace lb::game {

// Lets an outfit slot stay empty in the scene; the other outfit components use it for the same
// reason.
void ShowIfSet(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// The position in this array is the number that gets stored, so reordering it would change what
// existing saves mean. Slot 13 is a deliberate gap, kept null so that naked stays at 14.
std::array<GameObject*, 15> Costume::Parts() const {
    return {seragam, blazer, dress,  casual,  maid,  sport,   legacy, swimsuit,
            tanktop, bikini, towel,  sweater, ninja, nullptr, naked};
}

bool Costume::Apply(int outfit) {
    // A refused number returns before anything is hidden, so the current outfit stays visible.
    if (outfit < 0 || outfit > 14 || outfit == 13) return false;
    const auto parts = Parts();
    // Hide first so that a part used for two outfits ends up shown.
    for (int i = 0; i < 15; ++i)
        if (i != outfit) ShowIfSet(parts[i], false);
    // If slots 0 and 2 held the same object, Apply(2) would hide it in the loop and show it again
    // here.
    ShowIfSet(parts[outfit], true);
    return true;
}

// The number is stored whatever Apply returns; a number without an outfit is turned down again
// when it is read back.
void Costume::Wear(int outfit) {
    Apply(outfit);
    // The string field prefs hides the accessor of the same name, hence the explicit Component::
    // for the store and this-> for the key.
    Component::prefs().SetInt(this->prefs, outfit);
}

void Costume::OnFirstFrame() { Apply(Component::prefs().GetInt(this->prefs)); }

void Costume::Reflect(Schema<Costume>& s) {
    s.Field("seragam", &Costume::seragam)
        .Field("blazer", &Costume::blazer)
        .Field("dress", &Costume::dress)
        .Field("casual", &Costume::casual)
        .Field("maid", &Costume::maid)
        .Field("sport", &Costume::sport)
        .Field("legacy", &Costume::legacy)
        .Field("swimsuit", &Costume::swimsuit)
        .Field("bikini", &Costume::bikini)
        .Field("tanktop", &Costume::tanktop)
        .Field("towel", &Costume::towel)
        .Field("sweater", &Costume::sweater)
        .Field("ninja", &Costume::ninja)
        .Field("naked", &Costume::naked)
        .Field("prefs", &Costume::prefs)
        .Operation("SetUniform", &Costume::SetUniform)
        .Operation("SetBlazer", &Costume::SetBlazer)
        .Operation("SetDress", &Costume::SetDress)
        .Operation("SetCasual", &Costume::SetCasual)
        .Operation("SetMaid", &Costume::SetMaid)
        .Operation("SetSport", &Costume::SetSport)
        .Operation("SetLegacy", &Costume::SetLegacy)
        .Operation("SetSwimsuit", &Costume::SetSwimsuit)
        .Operation("SetTanktop", &Costume::SetTanktop)
        .Operation("SetBikini", &Costume::SetBikini)
        .Operation("SetTowel", &Costume::SetTowel)
        .Operation("SetSweater", &Costume::SetSweater)
        .Operation("SetNinja", &Costume::SetNinja)
        .Operation("SetNaked", &Costume::SetNaked);
}

// Works like Costume::Apply, but its five slots have no gap: 0 to 4 are valid, and other numbers
// change nothing.
bool Hair::Apply(int style) {
    if (style < 0 || style > 4) return false;
    GameObject* styles[5] = {rambut, rambut1, rambut2, rambut3, rambut4};
    for (int i = 0; i < 5; ++i)
        if (i != style) ShowIfSet(styles[i], false);
    ShowIfSet(styles[style], true);
    return true;
}

void Hair::Wear(int style) {
    Apply(style);
    Component::prefs().SetInt(this->prefs, style);
}

void Hair::OnFirstFrame() { Apply(Component::prefs().GetInt(this->prefs)); }

void Hair::Reflect(Schema<Hair>& s) {
    s.Field("rambut", &Hair::rambut)
        .Field("rambut1", &Hair::rambut1)
        .Field("rambut2", &Hair::rambut2)
        .Field("rambut3", &Hair::rambut3)
        .Field("rambut4", &Hair::rambut4)
        .Field("prefs", &Hair::prefs)
        .Operation("SetHair0", &Hair::SetHair0)
        .Operation("SetHair1", &Hair::SetHair1)
        .Operation("SetHair2", &Hair::SetHair2)
        .Operation("SetHair3", &Hair::SetHair3)
        .Operation("SetHair4", &Hair::SetHair4);
}

// Each of these three methods sets all three objects, so the result does not depend on which one
// was visible before.
void Costumes::Gantisatu() {
    ShowIfSet(outfittiga, false);
    ShowIfSet(outfitdua, false);
    ShowIfSet(outfitsatu, true);
}

void Costumes::Gantidua() {
    ShowIfSet(outfittiga, false);
    ShowIfSet(outfitdua, true);
    ShowIfSet(outfitsatu, false);
}

void Costumes::Gantitiga() {
    ShowIfSet(outfittiga, true);
    ShowIfSet(outfitdua, false);
    ShowIfSet(outfitsatu, false);
}

void Costumes::Reflect(Schema<Costumes>& s) {
    s.Field("outfitsatu", &Costumes::outfitsatu)
        .Field("outfitdua", &Costumes::outfitdua)
        .Field("outfittiga", &Costumes::outfittiga)
        .Operation("Gantisatu", &Costumes::Gantisatu)
        .Operation("Gantidua", &Costumes::Gantidua)
        .Operation("Gantitiga", &Costumes::Gantitiga);
}

}  // namespace lb::game
