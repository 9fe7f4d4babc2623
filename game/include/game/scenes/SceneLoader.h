#pragma once
// The loading screen between the menu and a level: loads the scene named in
// "GameLevel" (the main menu in the start scene) while its bar fills.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class SceneLoader : public Component {
public:
    static void Reflect(Schema<SceneLoader>& s);

    bool isStartScene = false;
    std::string sceneName;  // set on creation
    std::string mainMenuSceneName;
    Image* loadingBar = nullptr;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    Sequence SceneLoad();
};

}  // namespace lb::game
