#pragma once
// A runner with every headless service, one empty scene loaded, and helpers
// to advance frames: the smallest world a component can live in.

#include "engine/ads/AdService.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/Runner.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"

#include <memory>
#include <string>

namespace lb::test {

struct TestWorld {
    Time time;
    Random random{12345};
    Input input;
    // A throw-away store and the local ad stand-in finishing ads on their own.
    std::unique_ptr<PrefsStore> prefs = OpenPrefsStore(":memory:");
    LocalAdService ads;
    // Keeps time and records every play, as in a headless run.
    NullAudioDevice audio;
    AssetLibrary assets{LASTBELL_FIXTURE_DIR};
    Services services;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<Runner> runner;

    explicit TestWorld(bool loadEmptyScene = true) {
        services.time = &time;
        services.random = &random;
        services.input = &input;
        services.assets = &assets;
        services.prefs = prefs.get();
        services.ads = &ads;
        services.audio = &audio;
        scenes = std::make_unique<SceneManager>(services);
        services.scenes = scenes.get();
        runner = std::make_unique<Runner>(services);
        if (loadEmptyScene) {
            scenes->AddScene("Test", [](Scene&) { return true; });
            scenes->LoadNow("Test");
        }
    }
    ~TestWorld() {
        runner.reset();
        scenes.reset();
    }

    Scene& scene() { return *scenes->active(); }
    void Frame(float dt = 1.0f / 60.0f) { runner->RunFrame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) runner->RunFrame(dt);
    }
    /// Advances whole frames until at least `seconds` of game time passed.
    int Wait(float seconds, float dt = 1.0f / 60.0f) {
        const double until = time.time() + seconds - 1e-6;
        int n = 0;
        while (time.time() < until) {
            runner->RunFrame(dt);
            ++n;
        }
        return n;
    }
};

}  // namespace lb::test
