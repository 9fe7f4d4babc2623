#pragma once
#include "engine/render/DesktopControls.h"
#include "engine/render/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace lb {
class Host;
class Scene;
}  // namespace lb

namespace lb::render {

class SceneRenderer;
class Painter2D;
class UiRenderer;
class GpuGraphicsDevice;
class AdOverlay;
class RenderTarget;

struct FrontEndOptions {
    WindowOptions window;
    /// The mouse acts as a finger (on-screen controls, taps, drags).
    bool touch = false;
    /// Render this many frames, write a PNG to `screenshot` and stop (0: play on).
    int frames = 0;
    std::string screenshot;
    /// Frames a second at most, on top of vsync (0: no cap).
    int frameCap = 120;
};

/// The game in a window: SDL events become the game's controls, the same
/// runner as the console steps the game, every enabled camera draws in
/// depth order with its image effects, then the UI and any ad on screen.
class FrontEnd {
public:
    FrontEnd(Host& host, FrontEndOptions options);
    ~FrontEnd();

    /// Opens the window and its GL resources; false with a reason.
    bool Open(std::string& error);
    /// Loads `firstScene` and plays until quit; returns the exit status.
    int Run(const std::string& firstScene);

    /// One frame: pending events, the runner, drawing, swap. False once the
    /// player or the game asked to quit.
    bool Step(float seconds);
    /// Draws the active scene into the window's back buffer.
    void Draw();
    /// The back buffer's pixels, top row first.
    std::vector<uint8_t> ReadScreen() const;
    /// Writes the current image to `path` (PNG).
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    Window& window() { return *m_window; }
    DesktopControls& controls() { return m_controls; }

private:
    void HandleEvents();
    void UpdatePointerCapture();
    void DrawCameras(Scene& scene, int width, int height);
    void UpdateListener(Scene& scene);

    Host& m_host;
    FrontEndOptions m_options;
    std::unique_ptr<Window> m_window;
    DesktopControls m_controls;
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<Painter2D> m_painter;
    std::unique_ptr<UiRenderer> m_ui;
    std::unique_ptr<GpuGraphicsDevice> m_effects;
    std::unique_ptr<AdOverlay> m_ads;
    std::vector<std::unique_ptr<RenderTarget>> m_frameTargets;
    bool m_quit = false;
    bool m_focused = true;
    double m_clock = 0;
};

/// Where F12 puts its pictures: the user's pictures folder, or the home folder.
std::string ScreenshotFolder();

}  // namespace lb::render
