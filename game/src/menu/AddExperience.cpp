/*
 * Adds one to the stored exp count on the first frame, and again, together with its own exp field,
 * on each AddExp call.
 */
#include "game/menu/AddExperience.h"

#include "game/menu/ExpCounter.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void AddExperience::Reflect(Schema<AddExperience>& s) {
    s.Private("exp", &AddExperience::exp);
    s.Operation("AddExp", &AddExperience::AddExp);
}

void AddExperience::OnFirstFrame() {
    AddOneExp(prefs());
}

void AddExperience::AddExp() {
    CountExpCall(prefs(), exp);
}

}  // namespace lb::game
