#pragma once
// A loading screen that always goes back to the main menu, whatever
// "GameLevel" holds.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class SceneLoading : public Component {
public:
    static void Reflect(Schema<SceneLoading>& s);

    bool isStartScene = false;  // not read; kept so both loading screens share a layout
    std::string sceneName;      // set on creation
    std::string mainMenuSceneName;
    Image* loadingBar = nullptr;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    Sequence SceneLoad();
};

}  // namespace lb::game
