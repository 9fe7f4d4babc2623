/*
 * Loads the main menu scene behind a progress bar, with the same sequence as SceneLoader but
 * without reading the preferences. OnCreate sets the name and OnFirstFrame starts the load.
 */
#include "game/scenes/SceneLoading.h"

#include "game/scenes/LoadingBar.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace lb::game {

void SceneLoading::Reflect(Schema<SceneLoading>& s) {
    s.Field("isStartScene", &SceneLoading::isStartScene);
    s.Field("sceneName", &SceneLoading::sceneName);
    s.Field("mainMenuSceneName", &SceneLoading::mainMenuSceneName);
    s.Field("loadingBar", &SceneLoading::loadingBar);
}

void SceneLoading::OnCreate() {
    // Replaces a sceneName given by the scene, so mainMenuSceneName decides what is loaded.
    sceneName = mainMenuSceneName;
}

void SceneLoading::OnFirstFrame() {
    StartSequence(SceneLoad());
}

Sequence SceneLoading::SceneLoad() {
    co_await LoadSceneWithBar(sceneManager(), sceneName, &loadingBar);
}

}  // namespace lb::game
