/*
 * Fades an image over the screen, to clear when the scene begins and to black before another scene
 * is loaded. Both ways go through Fade, and sceneStarted tells it what to do at the end: while the
 * flag is false the image is hidden and the flag set, otherwise loadLevelName is loaded.
 */
#include "game/scenes/ScreenFader.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace lb::game {

void ScreenFader::Reflect(Schema<ScreenFader>& s) {
    s.Field("FadeImage", &ScreenFader::FadeImage);
    s.Field("fadeSpeed", &ScreenFader::fadeSpeed);
    s.Field("sceneStarted", &ScreenFader::sceneStarted);
    s.Private("loadLevelName", &ScreenFader::loadLevelName);
    s.Operation("EndScene", &ScreenFader::EndScene);
}

void ScreenFader::OnFirstFrame() {
    StartSequence(Fade(Color{0, 0, 0, 0}));
}

void ScreenFader::EndScene(const std::string& sceneName) {
    // The fade to clear switched this object off, so it must be active again for the new fade to
    // be seen.
    if (FadeImage) FadeImage->gameObject().SetActive(true);
    loadLevelName = sceneName;
    StartSequence(Fade(Color{0, 0, 0, 1}));
}

// fadeSpeed is the length of the fade in seconds: at 2, a frame of 0.5 s adds 0.25 to t, so the
// loop ends after four such frames.
Sequence ScreenFader::Fade(Color targetColor) {
    // With no image the loop still runs, so the wait and the scene load stay the same.
    const Color start = FadeImage ? FadeImage->color : targetColor;
    float t = 0;
    while (true) {
        if (FadeImage) {
            const float k = std::clamp(t, 0.0f, 1.0f);
            FadeImage->color = Color{
                start.r + (targetColor.r - start.r) * k, start.g + (targetColor.g - start.g) * k,
                start.b + (targetColor.b - start.b) * k, start.a + (targetColor.a - start.a) * k};
        }
        co_await NextFrame();
        // A fade time of 0, below 0 or NaN would never reach the end: it ends at once.
        if (fadeSpeed > 0)
            t += time().deltaTime() / fadeSpeed;
        else
            t = 1;
        if (t >= 1) break;
    }
    if (sceneStarted) {
        sceneManager().LoadScene(loadLevelName);
    } else {
        sceneStarted = true;
        // Last: the fader may sit on the image's own object.
        if (FadeImage) FadeImage->gameObject().SetActive(false);
    }
}

}  // namespace lb::game
