/*
 * Registers the menu and scene-handling component types with the shared registry, each under a
 * string equal to its class name. A type that belongs to this group needs its header included
 * above and its own line in the function below.
 */
#include "game/menu/MenuRegistration.h"

#include "game/menu/AddExperience.h"
#include "game/menu/Experience.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MainMenuCutscene.h"
#include "game/menu/SetLevel.h"
#include "game/scenes/ButtonScenez.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/LoadGame.h"
#include "game/scenes/ReloadScene.h"
#include "game/scenes/SaveGame.h"
#include "game/scenes/SceneLoader.h"
#include "game/scenes/SceneLoading.h"
#include "game/scenes/ScreenFader.h"
#include "game/scenes/SplashScreen.h"

#include "engine/scene/Registry.h"

namespace lb::game {

// Get returns the one registry to which the outfit components are also added, so names have to be
// unique across both groups, not just within this list.
void RegisterMenuComponents() {
    Registry& r = Registry::Get();
    r.Register<MainMenu>("MainMenu");
    r.Register<AddExperience>("AddExperience");
    r.Register<Experience>("Experience");
    r.Register<SetLevel>("SetLevel");
    r.Register<MainMenuCutscene>("MainMenuCutscene");
    r.Register<SceneLoader>("SceneLoader");
    r.Register<SceneLoading>("SceneLoading");
    r.Register<ScreenFader>("ScreenFader");
    r.Register<SplashScreen>("SplashScreen");
    r.Register<ButtonScenez>("ButtonScenez");
    r.Register<ChangeScene>("ChangeScene");
    r.Register<ReloadScene>("ReloadScene");
    r.Register<SaveGame>("SaveGame");
    r.Register<LoadGame>("LoadGame");
}

}  // namespace lb::game
