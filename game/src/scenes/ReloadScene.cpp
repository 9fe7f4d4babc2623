/*
 * Loads the scene named in teleportToMap when ChangeMap is called; the current scene is not looked
 * up, so a reload needs that scene's own name there.
 */
#include "game/scenes/ReloadScene.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace lb::game {

void ReloadScene::Reflect(Schema<ReloadScene>& s) {
    s.Field("teleportToMap", &ReloadScene::teleportToMap);
    s.Field("spawnPointName", &ReloadScene::spawnPointName);
    s.Field("delay", &ReloadScene::delay);
    s.Operation("ChangeMap", &ReloadScene::ChangeMap);
}

void ReloadScene::ChangeMap() {
    sceneManager().LoadScene(teleportToMap);
}

}  // namespace lb::game
