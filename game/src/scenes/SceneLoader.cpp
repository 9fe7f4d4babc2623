/*
 * Picks a scene name when created and loads it behind a progress bar from the first frame on. A
 * start scene goes to mainMenuSceneName; otherwise the name comes from the GameLevel preference.
 */
#include "game/scenes/SceneLoader.h"

#include "game/PrefKeys.h"
#include "game/scenes/LoadingBar.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace lb::game {

void SceneLoader::Reflect(Schema<SceneLoader>& s) {
    s.Field("isStartScene", &SceneLoader::isStartScene);
    s.Hidden("sceneName", &SceneLoader::sceneName);
    s.Field("mainMenuSceneName", &SceneLoader::mainMenuSceneName);
    s.Field("loadingBar", &SceneLoader::loadingBar);
}

void SceneLoader::OnCreate() {
    sceneName = isStartScene ? mainMenuSceneName : prefs().GetString(keys::GameLevel);
}

void SceneLoader::OnFirstFrame() {
    StartSequence(SceneLoad());
}

Sequence SceneLoader::SceneLoad() {
    // The address of the member is passed on, so this component must outlive the load.
    co_await LoadSceneWithBar(sceneManager(), sceneName, &loadingBar);
}

}  // namespace lb::game
