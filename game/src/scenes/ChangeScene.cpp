/*
 * Offers ChangeMap as an operation, which loads the scene named in teleportToMap; the name is read
 * at the call, not earlier.
 */
#include "game/scenes/ChangeScene.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace lb::game {

void ChangeScene::Reflect(Schema<ChangeScene>& s) {
    s.Field("teleportToMap", &ChangeScene::teleportToMap);
    s.Field("spawnPointName", &ChangeScene::spawnPointName);
    s.Field("delay", &ChangeScene::delay);
    s.Operation("ChangeMap", &ChangeScene::ChangeMap);
}

void ChangeScene::ChangeMap() {
    sceneManager().LoadScene(teleportToMap);
}

}  // namespace lb::game
