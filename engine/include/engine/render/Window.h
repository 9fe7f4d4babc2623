#pragma once
#include "engine/core/Math.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace lb::render {

struct WindowOptions {
    std::string title = "Last Bell";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    /// Tests open a hidden window: the GL context works the same.
    bool hidden = false;
};

/// An SDL window with an OpenGL 3.3 core context (GLES 3.0 on phones).
class Window {
public:
    /// Opens the window; nullptr with the reason in `error` when no display
    /// or no suitable GL context can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Drawable size in pixels.
    int width() const;
    int height() const;
    Vec2 size() const { return {float(width()), float(height())}; }
    void SwapBuffers();
    void SetFullscreen(bool on);
    bool fullscreen() const { return m_fullscreen; }
    void ToggleFullscreen() { SetFullscreen(!m_fullscreen); }
    /// Captures the pointer (relative motion, hidden cursor) while walking.
    void SetPointerCaptured(bool captured);
    bool pointerCaptured() const { return m_captured; }
    SDL_Window* sdl() const { return m_window; }

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    bool m_captured = false;
};

}  // namespace lb::render
