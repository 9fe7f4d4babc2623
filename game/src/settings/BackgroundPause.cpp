#include "game/settings/BackgroundPause.h"

#include "game/level/GameControll.h"
#include "game/player/PlayerController.h"

#include "engine/scene/Scene.h"

namespace lb::game {

bool BackgroundPause::PauseLevel(Scene& scene) {
    GameControll* level = scene.FindFirst<GameControll>();
    if (!level || !level->isActiveAndEnabled() || level->pause) return false;
    // PauseGame would refuse too; asking first keeps a toggle from ever closing the menu.
    if (level->player && level->player->lockedByDying) return false;
    level->PauseGame();
    return level->pause;
}

}  // namespace lb::game
