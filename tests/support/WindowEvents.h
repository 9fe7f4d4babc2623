#pragma once
// What the window tests need to drive a real FrontEnd: a small hidden window
// and SDL events pushed as the system would deliver them.

#include "engine/render/FrontEnd.h"

#include <SDL.h>

namespace lb::test {

/// A hidden `width` × `height` window with no frame cap, for tests.
inline render::FrontEndOptions HiddenWindow(int width, int height) {
    render::FrontEndOptions fo;
    fo.window.hidden = true;
    fo.window.width = width;
    fo.window.height = height;
    fo.frameCap = 0;
    return fo;
}

/// A key going down or up (SDL_KEYDOWN / SDL_KEYUP).
inline void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

/// An event that carries nothing but its type (the application's lifecycle).
inline void PushEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

/// A window event (SDL_WINDOWEVENT_MINIMIZED, ...).
inline void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

}  // namespace lb::test
