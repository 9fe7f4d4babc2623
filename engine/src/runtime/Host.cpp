#include "engine/runtime/Host.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiComponents.h"

#include "engine/audio/AudioDevice.h"

namespace lb {

Host::Host(HostOptions options)
    : m_options(std::move(options)),
      m_random(m_options.seed),
      m_prefs(OpenPrefsStore(m_options.prefsPath)),
      m_assets(m_options.contentDir) {
    // With a window the front-end shows each ad until the player closes it.
    m_ads.SetManualCompletion(!m_options.headless);
    m_services.time = &m_time;
    m_services.random = &m_random;
    m_services.input = &m_input;
    m_services.prefs = m_prefs.get();
    m_services.ads = &m_ads;
    m_services.audio = nullptr;
    m_services.assets = &m_assets;
    m_services.screenSize = m_options.screenSize;
    m_scenes = std::make_unique<SceneManager>(m_services);
    m_services.scenes = m_scenes.get();
    m_runner = std::make_unique<Runner>(m_services);
    if (!m_options.contentDir.empty()) m_scenes->ScanCatalogue(m_options.contentDir / "scenes");
    // Headless runs record sounds on the null device; a window gets the real
    // one, or the null device with a log line when there is no sound card.
    SetAudioDevice(std::shared_ptr<AudioDevice>(CreateAudioDevice(m_options.headless)));
    RegisterEngineModules(*this);
}

Host::~Host() {
    // The scene's components may still use any service while they are torn down.
    m_runner.reset();
    m_scenes.reset();
    m_services.scenes = nullptr;
    // Voices may point at clips of the asset library, which goes after this body.
    m_services.audio = nullptr;
    m_audio.reset();
    // Every write is stored at once; the full sync makes the last ones safe
    // against a power cut as well.
    if (m_prefs) m_prefs->Save();
}

void Host::SetAudioDevice(std::shared_ptr<AudioDevice> device) {
    m_audio = std::move(device);
    m_services.audio = m_audio.get();
}

void RegisterEngineModules(Host& host) {
    // Component classes first (the registry is per process; registering twice
    // is harmless), then this host's asset kinds: a clip checks the component
    // classes it names when it loads.
    RegisterPhysicsComponents();
    RegisterCameraComponents();
    RegisterNavComponents();
    RegisterAnimComponents();
    RegisterAudioComponents();
    RegisterUiComponents();
    RegisterGraphicsComponents();

    RegisterAnimAssets(host.assets());
    RegisterAudioAssets(host.assets());
    RegisterUiAssets(host.assets());
    RegisterShaderAssets(host.assets());

    // Physics settings first: the navigation mesh is built from the colliders.
    host.scenes().AddSetupHook(SetupScenePhysics);
    host.scenes().AddSetupHook(SetupSceneNavigation);
}

}  // namespace lb
