#pragma once
#include "engine/render/DesktopControls.h"
#include "engine/render/SoundCaptions.h"
#include "engine/render/Window.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/ui/SafeArea.h"

#include <ctime>
#include <map>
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
    /// The screen's edges hidden by a notch or rounded corners (pixels).
    SafeInsets safeArea;
};

/// The game in a window: SDL events become the game's controls, the same
/// runner as the console steps the game, every enabled camera draws in
/// depth order with its image effects, then the UI, the sound captions and
/// any ad on screen.
///
/// The player's comfort settings come in through the host's
/// Services::comfort (the front-end's own when the host has none): the
/// brightness curve, inverted look, key bindings and captions are applied
/// every frame.
///
/// Going to the background (a phone's home button, or the window minimised)
/// lets go of held keys, asks the game to pause (ComfortHooks::enterBackground),
/// silences the sound and saves the preferences with a full sync. Frames do
/// not run while in the background, and coming back resumes the sound only:
/// the game stays paused until the player resumes it. The ad service hears
/// of it too (AdService::SetInBackground), so the pause's interstitial is not
/// shown to a player who has just come back.
class FrontEnd {
public:
    /// Puts an ObservedAudioDevice in front of the host's sound (the host's
    /// device is closed and a fresh one of the same kind opened behind it),
    /// so it must come before any scene is loaded.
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
    const SoundCaptions& captions() const { return m_captions; }
    /// The comfort settings in use (the host's, or the front-end's own).
    ComfortHooks& comfort() { return *m_comfort; }
    /// In the background: the app is hidden or the window minimised.
    bool inBackground() const { return m_background; }

    /// The screen's cut-outs, which every scene's canvases keep clear of
    /// from the next frame on (and every scene loaded later, from its
    /// creation). The desktop takes them from --safe-area; a phone build
    /// feeds the display's cut-out insets here whenever they change.
    void SetSafeArea(const SafeInsets& insets);
    const SafeInsets& safeArea() const { return *m_safeArea; }

private:
    void HandleEvents();
    void ApplyComfort();
    void EnterBackground();
    void LeaveBackground();
    void UpdateSound();
    void DrawOverlays(int width, int height);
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
    // Shared with the scene set-up hook, which may outlive the front-end.
    std::shared_ptr<SafeInsets> m_safeArea;
    ComfortHooks m_ownComfort;
    ComfortHooks* m_comfort = nullptr;
    std::map<std::string, std::string> m_appliedBindings;
    SoundCaptions m_captions;
    bool m_quit = false;
    bool m_focused = true;
    bool m_background = false;
    double m_clock = 0;
};

/// Where F12 puts its pictures: $XDG_PICTURES_DIR, else the pictures folder
/// named in the user's user-dirs.dirs, else ~/Pictures, else the home folder.
std::string ScreenshotFolder();
/// A file name for a screenshot taken at `when` (local time):
/// lastbell-YYYY-MM-DD_HH-MM-SS.png.
std::string ScreenshotName(std::time_t when);

}  // namespace lb::render
