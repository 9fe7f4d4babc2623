#pragma once
// A full-screen image that fades the scene in when it starts and, on
// EndScene, fades to black and loads the next scene.

#include "game/EngineTypes.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ScreenFader : public Component {
public:
    static void Reflect(Schema<ScreenFader>& s);

    Image* FadeImage = nullptr;
    float fadeSpeed = 1.5f;     // seconds of one fade
    bool sceneStarted = false;  // the opening fade is over; the next fade ends in a load

    /// Shows the image and fades it to opaque black, then loads `sceneName`.
    void EndScene(const std::string& sceneName);

protected:
    void OnFirstFrame() override;

private:
    Sequence Fade(Color targetColor);
    std::string loadLevelName;
};

}  // namespace lb::game
