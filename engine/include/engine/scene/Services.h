#pragma once
#include "engine/core/Math.h"

namespace lb {

class Time;
class Random;
class Input;
class PrefsStore;
class AdService;
class AudioDevice;
class SceneManager;
class AssetLibrary;
struct ComfortHooks;

/// The runner's services, shared by every scene it runs. Pointers are owned
/// by whoever set the runner up (the front-end, the console or a test) and
/// outlive every scene.
struct Services {
    Time* time = nullptr;
    Random* random = nullptr;
    Input* input = nullptr;
    PrefsStore* prefs = nullptr;
    AdService* ads = nullptr;
    AudioDevice* audio = nullptr;
    SceneManager* scenes = nullptr;
    AssetLibrary* assets = nullptr;
    /// The player's comfort settings as the window front-end applies them;
    /// nullptr without a window (headless runs and most tests).
    ComfortHooks* comfort = nullptr;
    /// The screen in pixels (the window's, or the console's pretend one).
    Vec2 screenSize{1280, 720};
};

}  // namespace lb
