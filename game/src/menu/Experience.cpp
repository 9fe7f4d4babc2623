/*
 * Shows the stored exp count in the exps text on the first frame and again on every update, so a
 * change by another writer appears by itself; AddExp raises both that count and this component's
 * exp.
 */
#include "game/menu/Experience.h"

#include "game/PrefKeys.h"
#include "game/menu/ExpCounter.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace lb::game {

void Experience::Reflect(Schema<Experience>& s) {
    s.Private("exp", &Experience::exp);
    s.Field("exps", &Experience::exps);
    s.Operation("AddExp", &Experience::AddExp);
}

void Experience::ShowExp() {
    if (exps) exps->SetText(std::to_string(prefs().GetInt(keys::Exp)));
}

void Experience::OnFirstFrame() {
    ShowExp();
}
void Experience::OnUpdate() {
    ShowExp();
}

void Experience::AddExp() {
    CountExpCall(prefs(), exp);
}

}  // namespace lb::game
