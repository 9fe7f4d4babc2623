/*
 * Writes one integer to the key named in a component's prefs field: SetPref does so on its first
 * frame, and SetPrefButton when its operation is called.
 */
#include "game/outfit/PrefWriters.h"

#include "engine/prefs/PrefsStore.h"

namespace lb::game {

void SetPref::OnFirstFrame() { Component::prefs().SetInt(this->prefs, 1); }

void SetPref::Reflect(Schema<SetPref>& s) {
    s.Field("prefs", &SetPref::prefs).Field("cinta", &SetPref::cinta);
}

void SetPrefButton::SetPref() { Component::prefs().SetInt(this->prefs, setTo); }

void SetPrefButton::Reflect(Schema<SetPrefButton>& s) {
    s.Field("prefs", &SetPrefButton::prefs)
        .Field("setTo", &SetPrefButton::setTo)
        .Operation("SetPref", &SetPrefButton::SetPref);
}

}  // namespace lb::game
