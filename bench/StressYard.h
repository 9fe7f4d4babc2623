#pragma once
// A headless host with the generated stress yard loaded: the same scene as
// `lastbell --headless --bench Stress --enemies K`.
#include "app/BenchMode.h"

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"
#include "game/GameComponents.h"

#include <memory>

namespace lb::bench {

inline std::unique_ptr<Host> LoadStressYard(int enemies) {
    Log::SetStderr(false);
    RegisterGameComponents();
    HostOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.prefsPath = ":memory:";
    auto host = std::make_unique<Host>(o);
    host->scenes().AddScene("Stress", [enemies](Scene& s) { return app::BuildStressScene(s, enemies); });
    host->scenes().LoadNow("Stress");
    return host;
}

}  // namespace lb::bench
