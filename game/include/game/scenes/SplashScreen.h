#pragma once
// Closes the splash screen after its time: the fader fades to black and
// loads the next scene.

#include "engine/scene/Component.h"

#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ScreenFader;

class SplashScreen : public Component {
public:
    static void Reflect(Schema<SplashScreen>& s);

    ScreenFader* screenFader = nullptr;
    std::string levelToLoad;
    float splashScreenTime = 2;  // seconds

    /// Called by name after splashScreenTime.
    void SplashScreenDone();

protected:
    void OnFirstFrame() override;
};

}  // namespace lb::game
