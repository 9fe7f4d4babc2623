/*
 * Small components that show, hide or destroy scene objects, set off in one of three ways: the
 * player entering or leaving a trigger volume, a named operation called from elsewhere, or a
 * timer. Trigger handlers first pass the collider through IsPlayer, so other objects crossing the
 * volume change nothing. Timed ones start a sequence that waits and then hides its target. The
 * classes share no state; each works on the objects set in its own fields.
 */
#include "game/helpers/ShowHide.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/outfit/Costume.h"

namespace lb::game {

// The tag is read from the object that owns the collider itself, so a collider on an untagged
// child of the player does not count.
bool IsPlayer(const Collider& other) { return other.gameObject().CompareTag("Player"); }

// Pairs with OnTriggerExit: the canvas is up while the player stands in the volume.
void Dialog::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) ShowIfSet(Canvas, true);
}
void Dialog::OnTriggerExit(Collider& other) {
    if (IsPlayer(other)) ShowIfSet(Canvas, false);
}
void Dialog::Reflect(Schema<Dialog>& s) { s.Field("Canvas", &Dialog::Canvas); }

// Shows the panel and starts nunggu, which hides it 3 seconds later without any further call. If
// CloseDialog runs at 1 second, the wait still ends at 3 and hides a panel that is already hidden.
void Dialogue::OpenDialog() {
    ShowIfSet(Canvas, true);
    StartSequence(nunggu());
}
// A running wait is left alone: it hides the panel again when it ends.
void Dialogue::CloseDialog() { ShowIfSet(Canvas, false); }
Sequence Dialogue::nunggu() {
    co_await WaitSeconds(3);
    ShowIfSet(Canvas, false);
}
void Dialogue::Reflect(Schema<Dialogue>& s) {
    s.Field("Canvas", &Dialogue::Canvas)
        .Operation("OpenDialog", &Dialogue::OpenDialog)
        .Operation("CloseDialog", &Dialogue::CloseDialog);
}

// No timer here, unlike Dialogue: the panel stays up until CloseDialog is called.
void Dialogues::OpenDialog() { ShowIfSet(Canvas, true); }
void Dialogues::CloseDialog() { ShowIfSet(Canvas, false); }
void Dialogues::Reflect(Schema<Dialogues>& s) {
    s.Field("Canvas", &Dialogues::Canvas)
        .Operation("OpenDialog", &Dialogues::OpenDialog)
        .Operation("CloseDialog", &Dialogues::CloseDialog);
}

// The sense is reversed on purpose of the pair: opening a dialog hides kontol, and closing it
// brings kontol back.
void Kontrol::OpenDialog() { ShowIfSet(kontol, false); }
void Kontrol::CloseDialog() { ShowIfSet(kontol, true); }
void Kontrol::Reflect(Schema<Kontrol>& s) {
    s.Field("kontol", &Kontrol::kontol)
        .Operation("OpenDialog", &Kontrol::OpenDialog)
        .Operation("CloseDialog", &Kontrol::CloseDialog);
}

// Closing takes effect only after the wait in nunggu, so the canvas stays visible for 1 more
// second.
void Lenyap::CloseDialog() { StartSequence(nunggu()); }
Sequence Lenyap::nunggu() {
    co_await WaitSeconds(1);
    ShowIfSet(Canvas, false);
}
void Lenyap::Reflect(Schema<Lenyap>& s) {
    s.Field("Canvas", &Lenyap::Canvas).Operation("CloseDialog", &Lenyap::CloseDialog);
}

// Hides the NPC and leaves kontol alone; kontol follows its own pair, hidden by AwalDialog and
// shown by SelesaiDialog.
void Ngilang::CloseDialog() { ShowIfSet(NPC, false); }
void Ngilang::AwalDialog() { ShowIfSet(kontol, false); }
void Ngilang::SelesaiDialog() { ShowIfSet(kontol, true); }
void Ngilang::Reflect(Schema<Ngilang>& s) {
    s.Field("kontol", &Ngilang::kontol)
        .Field("NPC", &Ngilang::NPC)
        .Operation("CloseDialog", &Ngilang::CloseDialog)
        .Operation("AwalDialog", &Ngilang::AwalDialog)
        .Operation("SelesaiDialog", &Ngilang::SelesaiDialog);
}

void Muncul::EventStart() { ShowIfSet(Event, true); }
void Muncul::Reflect(Schema<Muncul>& s) {
    s.Field("Event", &Muncul::Event).Operation("EventStart", &Muncul::EventStart);
}

// Entering shows the NPC. There is no exit handler, so walking out does not hide it again.
void Hilang::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) ShowIfSet(NPC, true);
}
void Hilang::Reflect(Schema<Hilang>& s) { s.Field("NPC", &Hilang::NPC); }

// The countdown starts with the first frame and needs no player or call: with tunggu at 5, hilang
// is hidden after 5 seconds.
void HilangOtomatis::OnFirstFrame() { StartSequence(nunggu()); }
Sequence HilangOtomatis::nunggu() {
    co_await WaitSeconds(static_cast<float>(tunggu));
    ShowIfSet(hilang, false);
}
void HilangOtomatis::Reflect(Schema<HilangOtomatis>& s) {
    s.Field("hilang", &HilangOtomatis::hilang).Field("tunggu", &HilangOtomatis::tunggu);
}

void SetActiveB::munculah() { ShowIfSet(muncul, true); }
void SetActiveB::Reflect(Schema<SetActiveB>& s) {
    s.Field("muncul", &SetActiveB::muncul).Operation("munculah", &SetActiveB::munculah);
}

void SetNotActiveB::hilanglah() { ShowIfSet(hilang, false); }
void SetNotActiveB::Reflect(Schema<SetNotActiveB>& s) {
    s.Field("hilang", &SetNotActiveB::hilang).Operation("hilanglah", &SetNotActiveB::hilanglah);
}

// Gives every listed object the same state, taken from active, so one component can either show or
// hide a group but not mix the two.
void setActiveOnTriggerEnter::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    for (GameObject* o : objectsToSet) ShowIfSet(o, active);
    // A delayed destroy: the object keeps reacting until it is gone.
    if (selfDestroy) scene().Destroy(&gameObject(), duration);
}
void setActiveOnTriggerEnter::Reflect(Schema<setActiveOnTriggerEnter>& s) {
    s.Field("objectsToSet", &setActiveOnTriggerEnter::objectsToSet)
        .Field("active", &setActiveOnTriggerEnter::active)
        .Field("selfDestroy", &setActiveOnTriggerEnter::selfDestroy)
        .Field("duration", &setActiveOnTriggerEnter::duration);
}

void SetActiveTrigger::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) ShowIfSet(muncul, true);
}
void SetActiveTrigger::Reflect(Schema<SetActiveTrigger>& s) {
    s.Field("muncul", &SetActiveTrigger::muncul);
}

void SetGakActive::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) ShowIfSet(hilang, false);
}
void SetGakActive::Reflect(Schema<SetGakActive>& s) { s.Field("hilang", &SetGakActive::hilang); }

void SetNotActive::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) ShowIfSet(hilang, false);
}
void SetNotActive::Reflect(Schema<SetNotActive>& s) { s.Field("hilang", &SetNotActive::hilang); }

// Destroys the listed objects at once, with no delay. Empty entries are skipped, and the
// component's own object goes last, after the list it holds has been walked.
void destroyOnTriggerEnter::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    for (GameObject* o : objectsToDelete)
        if (o) scene().Destroy(o);
    if (selfDestroy) scene().Destroy(&gameObject());
}
void destroyOnTriggerEnter::Reflect(Schema<destroyOnTriggerEnter>& s) {
    s.Field("objectsToDelete", &destroyOnTriggerEnter::objectsToDelete)
        .Field("selfDestroy", &destroyOnTriggerEnter::selfDestroy);
}

}  // namespace lb::game
