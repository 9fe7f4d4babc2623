/*
 * Loads a scene in the background and moves a bar with its progress, once a frame until the
 * operation is done.
 */
#include "game/scenes/LoadingBar.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace lb::game {

// The bar is full at 0.9, so a progress of 0.45 fills half of it.
float LoadingBarFill(float progress) {
    return progress / 0.9f;
}

// bar points to the owner's pointer, so it is read afresh each frame and may be null; sceneName is
// taken by value so that the coroutine keeps its own copy.
Sequence LoadSceneWithBar(SceneManager& scenes, std::string sceneName, Image* const* bar) {
    std::shared_ptr<SceneLoadOperation> op = scenes.LoadSceneAsync(sceneName);
    if (!op) co_return;
    while (!op->isDone) {
        if (*bar) (*bar)->SetFillAmount(LoadingBarFill(op->progress));
        co_await NextFrame();
    }
}

}  // namespace lb::game
