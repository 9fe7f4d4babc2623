/*
 * Registers the outfit, preference and gacha component types with the shared registry, each under
 * its class name.
 */
#include "game/outfit/OutfitRegistration.h"

#include "game/outfit/Costume.h"
#include "game/outfit/Gacha.h"
#include "game/outfit/PrefVisibility.h"
#include "game/outfit/PrefWriters.h"

namespace lb::game {

// The same registry also takes the menu components, so a name used there must not be used again
// here.
void RegisterOutfitComponents() {
    auto& r = Registry::Get();
    r.Register<Costume>("Costume");
    r.Register<Hair>("Hair");
    r.Register<Costumes>("Costumes");
    r.Register<SetPref>("SetPref");
    r.Register<SetPrefButton>("SetPrefButton");
    r.Register<SetActivePref>("SetActivePref");
    r.Register<SetNotActivePref>("SetNotActivePref");
    r.Register<GetCostume>("GetCostume");
    r.Register<SetCostume>("SetCostume");
    r.Register<Gacha>("Gacha");
    r.Register<Gachapon>("Gachapon");
}

}  // namespace lb::game
