#pragma once
#include "engine/ads/AdService.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/Runner.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Services.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace lb {

class AudioDevice;

/// How a host is set up.
struct HostOptions {
    /// The content folder: scenes/ (the catalogue), templates/, clips/, ...
    std::filesystem::path contentDir;
    /// The preferences database; ":memory:" (the default) keeps nothing after the run.
    std::filesystem::path prefsPath = ":memory:";
    /// Seed of the game's random numbers.
    uint64_t seed = 5489u;
    /// The screen in pixels (the window's, or a pretend one when headless).
    Vec2 screenSize{1280, 720};
    /// No window: ads finish on their own on the next frame instead of
    /// waiting for the front-end to close them, and sound goes to the null
    /// device (which records what was played).
    bool headless = true;
};

/// Everything a runner needs, owned in one place: time, random numbers,
/// input, preferences, the local ad stand-in, the audio device, the asset
/// library on the content folder, the scene catalogue and the frame loop. The front-end, the
/// console and the checker each make one. Not copyable; services() stays
/// valid for the host's lifetime.
class Host {
public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// The services struct every scene of this host sees.
    Services& services() { return m_services; }
    const HostOptions& options() const { return m_options; }

    Time& time() { return m_time; }
    Random& random() { return m_random; }
    Input& input() { return m_input; }
    PrefsStore& prefs() { return *m_prefs; }
    LocalAdService& ads() { return m_ads; }
    AssetLibrary& assets() { return m_assets; }
    SceneManager& scenes() { return *m_scenes; }
    Runner& runner() { return *m_runner; }

    /// Replaces the audio device the constructor made (nullptr: none); the host
    /// shares ownership so this header need not know the type. Call it before
    /// loading a scene: components keep the device they found.
    void SetAudioDevice(std::shared_ptr<AudioDevice> device);
    AudioDevice* audio() const { return m_audio.get(); }

    /// Runs one frame of `seconds` of real time (see Runner::RunFrame).
    void RunFrame(float seconds) { m_runner->RunFrame(seconds); }

private:
    HostOptions m_options;
    Time m_time;
    Random m_random;
    Input m_input;
    std::unique_ptr<PrefsStore> m_prefs;
    LocalAdService m_ads;
    std::shared_ptr<AudioDevice> m_audio;
    AssetLibrary m_assets;
    Services m_services;
    // Scenes go before the services their components use.
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<Runner> m_runner;
};

/// Registers the engine modules with `host`: their component classes, asset
/// kinds and scene-setup hooks. Host's constructor calls it, once per host.
void RegisterEngineModules(Host& host);

}  // namespace lb
