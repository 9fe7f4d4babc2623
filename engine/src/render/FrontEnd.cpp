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

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

namespace lb::render {

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string ScreenshotFolder() {
    namespace fs = std::filesystem;
    const char* home = std::getenv("HOME");
    if (const char* pics = std::getenv("XDG_PICTURES_DIR"); pics && *pics) return pics;
    if (home && *home) {
        std::error_code ec;
        if (fs::is_directory(fs::path(home) / "Pictures", ec)) return (fs::path(home) / "Pictures").string();
        return home;
    }
    return ".";
}

FrontEnd::FrontEnd(Host& host, FrontEndOptions options)
    : m_host(host), m_options(std::move(options)), m_controls(host.input()) {
    m_controls.SetTouchMode(m_options.touch);
}

FrontEnd::~FrontEnd() {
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
    m_host.runner().SetRenderHook([this](Scene& scene) {
        const int w = m_window->width(), h = m_window->height();
        DrawCameras(scene, w, h);
        m_ui->Render(scene, w, h);
        m_ads->Draw(*m_painter, {float(w), float(h)});
        UpdateListener(scene);
    });
    return true;
}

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
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_focused = false;
                if (auto* a = m_host.audio()) a->PauseAll();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                m_focused = true;
                if (auto* a = m_host.audio()) a->ResumeAll();
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                m_window->ToggleFullscreen();
                continue;
            }
            if (k == SDLK_F12) {
                const std::string name = "lastbell-" + std::to_string(std::time(nullptr)) + ".png";
                const std::string path = (std::filesystem::path(ScreenshotFolder()) / name).string();
                std::string error;
                Log::Write(SaveScreenshot(path, error) ? "screenshot saved to " + path : "screenshot: " + error);
                continue;
            }
        }
        if (m_ads->showing()) {
            // The ad covers the game: its close control takes the clicks.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                clicked = true;
                click = {float(e.button.x), screen.y - float(e.button.y)};
            }
            continue;
        }
        m_controls.Handle(e);
    }
    m_ads->Update(float(m_host.time().unscaledDeltaTime()), screen, clicked, click);
}

void FrontEnd::UpdatePointerCapture() {
    const bool want = m_host.input().cursorLocked() && m_focused && !m_ads->showing() && !m_options.touch;
    m_window->SetPointerCaptured(want);
    m_controls.SetLookActive(want);
}

bool FrontEnd::Step(float seconds) {
    m_controls.SetWindowHeight(m_window->height());
    m_host.services().screenSize = m_window->size();
    HandleEvents();
    UpdatePointerCapture();
    m_controls.EndEvents();
    m_host.RunFrame(seconds);
    m_window->SwapBuffers();
    m_frameTargets.clear();
    if (m_effects) m_effects->ForgetImages();
    return !m_quit && !m_host.scenes().quitRequested();
}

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
    m_ads->Draw(*m_painter, {float(w), float(h)});
}

void FrontEnd::DrawCameras(Scene& scene, int width, int height) {
    m_effects->SetTime(float(m_host.time().time()));
    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindAll<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    RenderTarget::BindScreen(width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bool first = true;
    for (Camera* cam : cameras) {
        CameraView view;
        view.view = cam->ViewMatrix();
        view.projection = cam->ProjectionMatrix(cam->aspect());
        view.position = cam->transform().position();
        view.cullingMask = cam->cullingMask.bits;
        view.clearColor = first;
        const PixelRect pr = cam->pixelRect();
        bool effects = false;
        for (ImageEffect* fx : cam->gameObject().GetComponents<ImageEffect>()) effects |= fx->isActiveAndEnabled();
        if (effects) {
            // The camera draws offscreen; its effects carry the image to the window.
            auto& target = m_frameTargets.emplace_back(std::make_unique<RenderTarget>(width, height));
            target->Bind();
            view.clearColor = true;
            m_scene->Render(scene, view, width, height);
            auto make = [this](int w, int h) {
                auto& t = m_frameTargets.emplace_back(std::make_unique<RenderTarget>(w, h));
                return m_effects->Register(*t);
            };
            RunImageEffects(cam->gameObject(), m_effects->Register(*target), m_effects->Screen(width, height), make);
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

void FrontEnd::UpdateListener(Scene& scene) {
    AudioDevice* audio = m_host.audio();
    if (!audio || AudioListener::FindActive(scene)) return;
    // No listener in the scene: the ears go with the camera the player sees through.
    Camera* top = nullptr;
    for (Camera* c : scene.FindAll<Camera>())
        if (c->isActiveAndEnabled() && (!top || c->depth >= top->depth) && c->rect.width >= 0.99f) top = c;
    if (!top) return;
    const Transform& t = top->transform();
    audio->SetListenerPose(t.position(), t.forward(), t.up());
}

std::vector<uint8_t> FrontEnd::ReadScreen() const {
    RenderTarget::BindScreen(m_window->width(), m_window->height());
    return ReadPixels(m_window->width(), m_window->height());
}

bool FrontEnd::SaveScreenshot(const std::string& path, std::string& error) const {
    return WritePng(path, m_window->width(), m_window->height(), ReadScreen(), error);
}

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
        const float dt = float(std::min(start - last, 0.25));
        last = start;
        const bool goOn = Step(frame == 0 ? 1.f / 60.f : dt);
        ++frame;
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
        if (m_options.frameCap > 0) {
            const double budget = 1.0 / m_options.frameCap;
            const double spent = Now() - start;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
}

}  // namespace lb::render
