/*
 * Adds the helper components to the shared registry, pairing each type with a text name, in a
 * single call to RegisterHelperComponents.
 */
#include "game/helpers/HelperRegistration.h"

#include "game/helpers/ScanlinesEffect.h"
#include "game/helpers/SceneBehaviours.h"
#include "game/helpers/ShowHide.h"

namespace lb::game {

// Each name matches its class, capitals included, but the text is separate from the type: renaming
// a class leaves its registered name unchanged. A new helper component needs its own entry here,
// because nothing in this function discovers types by itself.
void RegisterHelperComponents() {
    auto& r = Registry::Get();
    r.Register<Dialog>("Dialog");
    r.Register<Dialogue>("Dialogue");
    r.Register<Dialogues>("Dialogues");
    r.Register<Kontrol>("Kontrol");
    r.Register<Lenyap>("Lenyap");
    r.Register<Ngilang>("Ngilang");
    r.Register<Muncul>("Muncul");
    r.Register<Hilang>("Hilang");
    r.Register<HilangOtomatis>("HilangOtomatis");
    r.Register<SetActiveB>("SetActiveB");
    r.Register<SetNotActiveB>("SetNotActiveB");
    r.Register<setActiveOnTriggerEnter>("setActiveOnTriggerEnter");
    r.Register<SetActiveTrigger>("SetActiveTrigger");
    r.Register<SetGakActive>("SetGakActive");
    r.Register<SetNotActive>("SetNotActive");
    r.Register<destroyOnTriggerEnter>("destroyOnTriggerEnter");
    r.Register<LookAtPlayer>("LookAtPlayer");
    r.Register<vLookAtCamera>("vLookAtCamera");
    r.Register<GhostMode>("GhostMode");
    r.Register<UpDownObjectC>("UpDownObjectC");
    r.Register<DestroyDelay>("DestroyDelay");
    r.Register<DestroyObjectC>("DestroyObjectC");
    r.Register<AnimationEvent>("AnimationEvent");
    r.Register<DisableOnGame>("DisableOnGame");
    r.Register<CollideEvent>("CollideEvent");
    r.Register<ScanlinesEffect>("ScanlinesEffect");
}

}  // namespace lb::game
