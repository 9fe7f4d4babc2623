#include "game/menu/SetLevel.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void SetLevel::Reflect(Schema<SetLevel>& s) {
    s.Field("level0", &SetLevel::level0);
    s.Field("level1", &SetLevel::level1);
    s.Field("level2", &SetLevel::level2);
    s.Field("prefs", &SetLevel::prefs);
}

void SetLevel::OnFirstFrame() {
    // The field `prefs` hides the service accessor of the same name.
    const int v = Component::prefs().GetInt(prefs);
    if (v < 0 || v > 2) return;  // not a variant: the scene keeps what it shows
    GameObject* variants[3] = {level0, level1, level2};
    for (int i = 0; i < 3; ++i)
        if (variants[i]) variants[i]->SetActive(i == v);
}

}  // namespace lb::game
