/*
 * Runs the game in a window: opens it with its renderers, feeds events to the controls and drives
 * the host frame by frame. Open must succeed before Step or Draw; Run does this itself if needed.
 * Each Step handles events, applies the comfort settings, finishes the input axes, lets the host
 * run and swaps the buffers. Drawing happens inside the host's frame through a render hook, in the
 * order cameras, UI, captions, ad. The focus and background flags set by events decide whether
 * sound plays, the pointer is captured and the world runs at all.
 */
#include "engine/render/FrontEnd.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuGraphicsDevice.h"
#include "engine/render/Painter2D.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/runtime/Host.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiEventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace lb::render {

namespace {

// A screen without cut-outs needs nothing in the scene: no insets is its default.
void ApplySafeArea(Scene& scene, const SafeInsets& insets) {
    // When the scene already has a SafeArea, empty insets are still written, so that earlier ones
    // do not linger.
    if (insets.none() && !scene.FindSystem<SafeArea>()) return;
    SafeArea::Of(scene).insets = insets;
}

// A steady clock: setting the system time cannot make a frame's length jump or go negative.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace {

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
std::string PicturesFromUserDirs(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        // Only a line that begins with the key counts, which also skips lines commented out with
        // '#'. The first match decides the result.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) return "";
            // Drops the five characters of "$HOME": with home "/home/me", "$HOME/Pictures" becomes
            // "/home/me/Pictures".
            v = home + v.substr(5);
        }
        // The file may only name absolute folders; "$HOME/" alone means "no pictures folder".
        if (v.empty() || v.front() != '/' || std::filesystem::path(v) == std::filesystem::path(home)) return "";
        return v;
    }
    return "";
}

}  // namespace

// Tries, in order, the environment variable, the user-dirs file, an existing Pictures folder in
// the home folder, the home folder itself and at last the current folder. Relative paths in the
// environment variables are ignored.
std::string ScreenshotFolder() {
    namespace fs = std::filesystem;
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    if (const char* pics = std::getenv("XDG_PICTURES_DIR"); pics && *pics && fs::path(pics).is_absolute()) return pics;
    fs::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c && fs::path(c).is_absolute()) config = c;
    else if (!home.empty()) config = fs::path(home) / ".config";
    if (!config.empty())
        if (std::string p = PicturesFromUserDirs(config / "user-dirs.dirs", home); !p.empty()) return p;
    if (!home.empty()) {
        std::error_code ec;
        if (fs::is_directory(fs::path(home) / "Pictures", ec)) return (fs::path(home) / "Pictures").string();
        return home;
    }
    return ".";
}

// Uses local time and gives names like "lastbell-2024-03-05_18-04-09.png", which sort by time.
// Without the extension that is 28 characters, a length the F12 handler relies on.
std::string ScreenshotName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "lastbell-%Y-%m-%d_%H-%M-%S.png", &local);
    return buf;
}

// Hooks into the host without needing a window; Open does the graphics part. The scene hook holds
// its own reference to the shared insets, so it stays valid after this object is gone, and
// SetSafeArea reaches it by writing through the same pointer.
FrontEnd::FrontEnd(Host& host, FrontEndOptions options)
    : m_host(host),
      m_options(std::move(options)),
      m_controls(host.input()),
      m_safeArea(std::make_shared<SafeInsets>(m_options.safeArea)) {
    m_controls.SetTouchMode(m_options.touch);
    // A scene laid out on creation already keeps clear of the cut-outs.
    m_host.scenes().AddSetupHook([area = m_safeArea](Scene& scene, const Json&) { ApplySafeArea(scene, *area); });
    Services& services = m_host.services();
    // A host without comfort hooks borrows this object's own set. The destructor takes back only
    // that one, never hooks supplied from outside.
    if (!services.comfort) services.comfort = &m_ownComfort;
    m_comfort = services.comfort;
    // Captions hear what the game plays through a watching device in front of the real one.
    if (m_host.audio() && !dynamic_cast<ObservedAudioDevice*>(m_host.audio())) {
        // Read before the device goes, because the replacement has to be given the old volume
        // again.
        const float volume = m_host.audio()->listenerVolume();
        // One sound device a process: the host's goes before its replacement opens.
        m_host.SetAudioDevice(nullptr);
        auto watched = std::make_shared<ObservedAudioDevice>(
            std::shared_ptr<AudioDevice>(CreateAudioDevice(m_host.options().headless)));
        watched->SetListenerVolume(volume);
        m_host.SetAudioDevice(watched);
    }
    // Asked again because the watching device may have been installed above or have been there
    // already; without audio the cast gives null. The callback captures `this`, so the destructor
    // has to unset it.
    if (auto* watched = dynamic_cast<ObservedAudioDevice*>(m_host.audio()))
        watched->SetListener([this](const PlayHeard& play) {
            if (m_comfort->captions && m_host.audio())
                m_captions.Hear(play, m_host.audio()->listenerPose(), m_comfort->captionRules);
        });
    // Lets the controls leave a touch on a UI element to the UI rather than turn the view with it.
    // A scene without a Canvas has nothing to hit, so the ray cast is skipped.
    m_controls.SetOverUiTest([this](Vec2 p) {
        Scene* scene = m_host.scenes().active();
        return scene && scene->FindFirst<Canvas>() && UiEventSystem::Of(*scene).Raycast(p) != nullptr;
    });
}

// Everything in the host that points back here is detached first: the sound listener, the comfort
// hooks, the render hook and the graphics device. The UI renderer then goes before the painter and
// the scene renderer, whose textures it uses.
FrontEnd::~FrontEnd() {
    if (auto* watched = dynamic_cast<ObservedAudioDevice*>(m_host.audio())) watched->SetListener(nullptr);
    if (m_host.services().comfort == &m_ownComfort) m_host.services().comfort = nullptr;
    m_host.runner().SetRenderHook(nullptr);
    SetGraphicsDevice(nullptr);
    // GL objects go before the context.
    m_frameTargets.clear();
    m_effects.reset();
    m_ui.reset();
    m_painter.reset();
    m_scene.reset();
    m_window.reset();
}

// The window comes first because the renderers need its GL context. Run takes a non-null m_window
// to mean that opening succeeded, so a failed Init drops the window again.
bool FrontEnd::Open(std::string& error) {
    m_window = Window::Open(m_options.window, error);
    if (!m_window) return false;
    m_scene = std::make_unique<SceneRenderer>();
    m_painter = std::make_unique<Painter2D>();
    if (!m_scene->Init(error) || !m_painter->Init(error)) {
        m_window.reset();
        return false;
    }
    m_ui = std::make_unique<UiRenderer>(*m_painter, m_scene->textures());
    m_effects = std::make_unique<GpuGraphicsDevice>(m_host.options().contentDir / "shaders");
    SetGraphicsDevice(m_effects.get());
    m_ads = std::make_unique<AdOverlay>(m_host.ads());
    // Reads the window size on every call, so a resize takes effect in the next drawn frame. Later
    // steps paint over earlier ones, which puts the UI above all cameras and the overlays above
    // the UI.
    m_host.runner().SetRenderHook([this](Scene& scene) {
        const int w = m_window->width(), h = m_window->height();
        DrawCameras(scene, w, h);
        m_ui->Render(scene, w, h);
        DrawOverlays(w, h);
        UpdateListener(scene);
    });
    // The renderers exist only now, so the brightness is handed to them before the first frame.
    ApplyComfort();
    return true;
}

void FrontEnd::DrawOverlays(int width, int height) {
    // Captions and ads keep their own colours whatever the brightness.
    const float gamma = m_painter->gamma();
    // The painter is shared with the UI renderer, so its gamma is put back at the end.
    m_painter->SetGamma(1);
    if (m_comfort->captions) {
        m_painter->Begin(width, height);
        m_captions.Draw(*m_painter, {float(width), float(height)});
        m_painter->End();
    }
    m_ads->Draw(*m_painter, {float(width), float(height)});
    m_painter->SetGamma(gamma);
}

void FrontEnd::ApplyComfort() {
    const ComfortHooks& c = *m_comfort;
    const float gamma = BrightnessGamma(c.brightness);
    if (m_scene) m_scene->SetGamma(gamma);
    if (m_painter) m_painter->SetGamma(gamma);
    m_controls.invertY = c.invertLook ? -1.f : 1.f;
    // Compared first because SetBindings releases and presses every held button again; done each
    // frame, it would turn a held key into a stream of new presses.
    if (c.keyBindings != m_appliedBindings) {
        m_appliedBindings = c.keyBindings;
        m_controls.SetBindings(m_appliedBindings);
    }
    if (!c.captions) m_captions.Clear();
}

// Sound needs both focus and visibility: a window restored without focus stays silent until the
// focus returns too.
void FrontEnd::UpdateSound() {
    AudioDevice* audio = m_host.audio();
    if (!audio) return;
    if (!m_focused || m_background) audio->PauseAll();
    else audio->ResumeAll();
}

void FrontEnd::EnterBackground() {
    // SDL announces the background twice, before and after the switch, and both events lead here.
    // The guard makes the pause hook and the save run once.
    if (m_background) return;
    m_background = true;
    // Key and finger releases may not be delivered while hidden, and the player would otherwise
    // come back still walking.
    m_controls.ReleaseAll();
    // Before the level pauses: the pause's interstitial must not wait to pop up on return.
    m_host.ads().SetInBackground(true);
    if (Scene* scene = m_host.scenes().active(); scene && m_comfort->enterBackground) m_comfort->enterBackground(*scene);
    UpdateSound();
    // A phone may end a hidden app without another word: everything earned goes to disk now.
    m_host.prefs().Save();
    Log::Write("lastbell: in the background");
}

void FrontEnd::LeaveBackground() {
    if (!m_background) return;
    m_background = false;
    m_host.ads().SetInBackground(false);
    UpdateSound();
}

// Passes each event down a chain, where the first taker ends its journey: quit and app events,
// window events, a key being captured for binding, the window shortcuts, a showing ad and finally
// the controls. The order gives a key capture precedence over F11 and F12.
void FrontEnd::HandleEvents() {
    const Vec2 screen = m_window->size();
    bool clicked = false;
    Vec2 click(0);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            m_quit = true;
            continue;
        }
        // Here `continue` goes on to the next event, while `break` leaves only the switch and lets
        // the event reach the checks below.
        switch (e.type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                EnterBackground();
                continue;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                LeaveBackground();
                continue;
            case SDL_APP_TERMINATING:
                // Saved at once, since the system may end the process before the main loop gets to
                // return.
                m_host.prefs().Save();
                m_quit = true;
                continue;
            case SDL_APP_LOWMEMORY:
                m_host.prefs().Save();
                continue;
            default:
                break;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_focused = false;
                UpdateSound();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                m_focused = true;
                UpdateSound();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                EnterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                LeaveBackground();
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat && m_comfort->captureKey) {
            // The settings window is waiting for a key to bind: this one is its.
            m_comfort->captureKey = false;
            // The same SDL name that the controls receive for key events, so the stored binding
            // matches by plain string comparison. The key's later release still reaches the
            // controls but finds no button held.
            m_comfort->capturedKey = SDL_GetKeyName(e.key.keysym.sym);
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const SDL_Keycode k = e.key.keysym.sym;
            // Return without Alt is not taken here and passes on to the game.
            if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                m_window->ToggleFullscreen();
                continue;
            }
            if (k == SDLK_F12) {
                namespace fs = std::filesystem;
                const fs::path folder = ScreenshotFolder();
                std::error_code ec;
                // A failure is not checked here; it shows up as the error of the save below.
                fs::create_directories(folder, ec);
                // A taken name gets a number: "...-09.png", then "...-09-2.png", then
                // "...-09-3.png". Cutting the stem back to its 28 characters drops the previous
                // number before the next is added.
                fs::path path = folder / ScreenshotName(std::time(nullptr));
                // Two in one second keep both.
                for (int n = 2; fs::exists(path, ec) && n < 100; ++n)
                    path = folder / (path.stem().string().substr(0, 28) + "-" + std::to_string(n) + ".png");
                std::string error;
                Log::Write(SaveScreenshot(path.string(), error) ? "screenshot saved to " + path.string()
                                                                : "screenshot: " + error);
                continue;
            }
        }
        if (m_ads->showing()) {
            // The ad covers the game: its close control takes the clicks.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                clicked = true;
                // SDL counts y from the top, the ad's close square from the bottom: at height 720,
                // y = 50 becomes 670.
                click = {float(e.button.x), screen.y - float(e.button.y)};
            }
            continue;
        }
        m_controls.Handle(e);
    }
    // Called even without a click, because the ad's countdown advances here.
    m_ads->Update(float(m_host.time().unscaledDeltaTime()), screen, clicked, click);
}

// The pointer is captured only while the game locks the cursor in a focused, visible window. An ad
// needs it free to reach the X, and touch mode uses it as a finger. Look mode follows the same
// condition, so motion of a free pointer never turns the view.
void FrontEnd::UpdatePointerCapture() {
    const bool want = m_host.input().cursorLocked() && m_focused && !m_background && !m_ads->showing() &&
                      !m_options.touch;
    m_window->SetPointerCaptured(want);
    m_controls.SetLookActive(want);
}

void FrontEnd::SetSafeArea(const SafeInsets& insets) {
    *m_safeArea = insets;
}

// Returns false once the window or the game wants to quit. The window size is passed on before the
// events because touch positions and the screen halves depend on it. Capture and comfort settings
// follow the events, which may have changed the focus or the key bindings.
bool FrontEnd::Step(float seconds) {
    m_controls.SetWindowSize(m_window->width(), m_window->height());
    m_host.services().screenSize = m_window->size();
    // Scenes built another way than through the manager's set-up hooks get it here.
    if (Scene* scene = m_host.scenes().active()) ApplySafeArea(*scene, *m_safeArea);
    HandleEvents();
    UpdatePointerCapture();
    ApplyComfort();
    if (m_background) {
        // Nothing runs or draws while hidden: the world waits for the player.
        m_controls.EndEvents();
        return !m_quit && !m_host.scenes().quitRequested();
    }
    // Must come before RunFrame, so that the game reads this frame's axes and not the last one's.
    m_controls.EndEvents();
    m_captions.Update(seconds);
    m_host.RunFrame(seconds);
    m_window->SwapBuffers();
    // The offscreen images serve one frame only. The effects device registered them, so it has to
    // forget them as well.
    m_frameTargets.clear();
    if (m_effects) m_effects->ForgetImages();
    return !m_quit && !m_host.scenes().quitRequested();
}

// Draws the current scene again without advancing it or swapping buffers, so the result can be
// read back.
void FrontEnd::Draw() {
    Scene* scene = m_host.scenes().active();
    const int w = m_window->width(), h = m_window->height();
    RenderTarget::BindScreen(w, h);
    if (!scene) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    DrawCameras(*scene, w, h);
    m_ui->Render(*scene, w, h);
    DrawOverlays(w, h);
}

// Draws the enabled cameras from lowest to highest depth, each over the ones before. The sort is
// stable, so cameras of equal depth keep the order in which the scene lists them.
void FrontEnd::DrawCameras(Scene& scene, int width, int height) {
    m_effects->SetTime(float(m_host.time().time()));
    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindAll<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    RenderTarget::BindScreen(width, height);
    glClearColor(0, 0, 0, 1);
    // Clears the whole window, so parts that no camera's viewport covers are black and not left
    // over from an earlier frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bool first = true;
    for (Camera* cam : cameras) {
        CameraView view;
        view.view = cam->ViewMatrix();
        view.projection = cam->ProjectionMatrix(cam->aspect());
        view.position = cam->transform().position();
        view.cullingMask = cam->cullingMask.bits;
        // Only the first camera may clear the colour; a later one doing so would wipe what is
        // already drawn.
        view.clearColor = first;
        const PixelRect pr = cam->pixelRect();
        bool effects = false;
        // Disabled effects do not count, so a camera with only those draws straight to the window.
        for (ImageEffect* fx : cam->gameObject().GetComponents<ImageEffect>()) effects |= fx->isActiveAndEnabled();
        if (effects) {
            // The camera draws offscreen; its effects carry the image to the window.
            auto& target = m_frameTargets.emplace_back(std::make_unique<RenderTarget>(width, height));
            target->Bind();
            // A new target has no defined content, so it is cleared whichever camera comes first.
            view.clearColor = true;
            m_scene->Render(scene, view, width, height);
            auto make = [this](int w, int h) {
                // The effects ask for intermediate images through this function. m_frameTargets
                // owns them until Step clears the list after the swap, so they outlive the whole
                // effect chain.
                auto& t = m_frameTargets.emplace_back(std::make_unique<RenderTarget>(w, h));
                return m_effects->Register(*t);
            };
            // The camera's image goes in and the window is the final destination, with the
            // intermediate targets made on demand.
            RunImageEffects(cam->gameObject(), m_effects->Register(*target), m_effects->Screen(width, height), make);
            // The effects may leave another target bound, and the next camera expects the window.
            RenderTarget::BindScreen(width, height);
        } else {
            view.viewportX = int(pr.x);
            view.viewportY = int(pr.y);
            view.viewportWidth = int(pr.width);
            view.viewportHeight = int(pr.height);
            m_scene->Render(scene, view, width, height);
        }
        first = false;
    }
    RenderTarget::BindScreen(width, height);
}

// An active AudioListener in the scene sets the pose itself, so nothing is done then.
void FrontEnd::UpdateListener(Scene& scene) {
    AudioDevice* audio = m_host.audio();
    if (!audio || AudioListener::FindActive(scene)) return;
    // No listener in the scene: the ears go with the camera the player sees through.
    Camera* top = nullptr;
    // Takes the highest depth among cameras of nearly full width. A camera at depth 1 that is 0.3
    // wide loses to one at depth 0 that is 1 wide. With equal depths the later one wins, as it is
    // also drawn on top.
    for (Camera* c : scene.FindAll<Camera>())
        if (c->isActiveAndEnabled() && (!top || c->depth >= top->depth) && c->rect.width >= 0.99f) top = c;
    if (!top) return;
    const Transform& t = top->transform();
    audio->SetListenerPose(t.position(), t.forward(), t.up());
}

// Binds the window first, because the pixels are read from whatever target is bound.
std::vector<uint8_t> FrontEnd::ReadScreen() const {
    RenderTarget::BindScreen(m_window->width(), m_window->height());
    return ReadPixels(m_window->width(), m_window->height());
}

bool FrontEnd::SaveScreenshot(const std::string& path, std::string& error) const {
    return WritePng(path, m_window->width(), m_window->height(), ReadScreen(), error);
}

// Returns 0 after a normal end, 1 when the first scene cannot be loaded or the screenshot fails,
// and 2 when no window opens.
int FrontEnd::Run(const std::string& firstScene) {
    std::string error;
    if (!m_window && !Open(error)) {
        Log::Write("lastbell: " + error);
        Log::Write("lastbell: no window can be opened here; 'lastbell --headless --script FILE' runs the game without one");
        return 2;
    }
    if (!m_host.scenes().LoadNow(firstScene)) return 1;
    double last = Now();
    int frame = 0;
    while (true) {
        const double start = Now();
        // Long stalls are cut to a quarter of a second: after a 3 s hang the world moves on by
        // 0.25 s, not by 3.
        const float dt = float(std::min(start - last, 0.25));
        last = start;
        // The first frame has no predecessor to measure from, so it counts as 1/60 s instead of
        // almost nothing.
        const bool goOn = Step(frame == 0 ? 1.f / 60.f : dt);
        ++frame;
        // Checked before goOn, so the requested screenshot is taken even if the game asks to quit
        // in that last frame.
        if (m_options.frames > 0 && frame >= m_options.frames) {
            if (!m_options.screenshot.empty()) {
                // The last frame is still in the front buffer's twin: draw it again to read it.
                Draw();
                if (!SaveScreenshot(m_options.screenshot, error)) {
                    Log::Write("lastbell: " + error);
                    return 1;
                }
            }
            return 0;
        }
        if (!goOn) return 0;
        // Given no event to fill, SDL leaves the one that ended the wait in the queue, and the
        // next Step handles it. The timeout makes the loop come round at least about every 100 ms.
        if (m_background) {
            // Hidden: wait for events without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (m_options.frameCap > 0) {
            // At a cap of 60 the budget is 16.7 ms, so a frame that took 10 ms sleeps 6.7. A frame
            // over budget does not sleep, and its lost time is not made up later.
            const double budget = 1.0 / m_options.frameCap;
            const double spent = Now() - start;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
}

}  // namespace lb::render
