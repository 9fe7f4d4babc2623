#pragma once
// The real content on a host with the game's, the UI's and the settings'
// components and the comfort settings' scene hook, as the game starts it.
#include "game/GameComponents.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/runtime/Host.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiComponents.h"

#include <memory>

namespace lb::game::test {

/// Options of a headless host on the game's content with a `screen` of pixels.
inline HostOptions HeadlessContent(Vec2 screen) {
    HostOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.headless = true;
    o.screenSize = screen;
    return o;
}

inline std::unique_ptr<Host> MakeComfortHost(const HostOptions& options) {
    RegisterUiComponents();
    RegisterGameComponents();
    RegisterSettingsComponents();
    auto host = std::make_unique<Host>(options);
    ComfortSettings::Install(host->scenes());
    return host;
}

/// `r` lies within `area`, give or take a hundredth of a pixel.
inline bool RectWithin(const Rect& r, const Rect& area) {
    const float e = 1e-2f;
    return r.x >= area.x - e && r.y >= area.y - e && r.x + r.width <= area.x + area.width + e &&
           r.y + r.height <= area.y + area.height + e;
}

}  // namespace lb::game::test
