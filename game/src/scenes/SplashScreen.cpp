/*
 * Waits splashScreenTime after the first frame, then hands levelToLoad to the screenFader, which
 * fades to black and loads it.
 */
#include "game/scenes/SplashScreen.h"

#include "game/scenes/ScreenFader.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void SplashScreen::Reflect(Schema<SplashScreen>& s) {
    s.Field("screenFader", &SplashScreen::screenFader);
    s.Field("levelToLoad", &SplashScreen::levelToLoad);
    s.Field("splashScreenTime", &SplashScreen::splashScreenTime);
    s.Operation("SplashScreenDone", &SplashScreen::SplashScreenDone);
}

void SplashScreen::OnFirstFrame() {
    // The method is named by text, so a rename must change this string and the one in Reflect.
    Invoke("SplashScreenDone", splashScreenTime);
}

void SplashScreen::SplashScreenDone() {
    if (!screenFader) {
        Log::Write("SplashScreen: no screenFader set, cant close the splash screen");
        return;
    }
    screenFader->EndScene(levelToLoad);
}

}  // namespace lb::game
