#pragma once
// The real front-end in a hidden window on a host with the game's
// components and the comfort settings installed, as the game runs it.
// Without a display the tests skip, unless LASTBELL_REQUIRE_DISPLAY is set.

#include "ComfortHost.h"
#include "support/WindowEvents.h"
#include "game/GameComponents.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/SettingsRegistration.h"

#include "engine/render/FrontEnd.h"
#include "engine/runtime/ComfortHooks.h"
#include "engine/runtime/Host.h"
#include "engine/ui/UiComponents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

/// Opens the window or leaves the test (skipped without a display).
#define LB_OPEN_WINDOW_OR_LEAVE(w, h)                              \
    do {                                                           \
        if (!Open(w, h)) {                                         \
            if (!skipReason.empty()) GTEST_SKIP() << skipReason;   \
            return;                                                \
        }                                                          \
    } while (0)

namespace lb::game::test {

using lb::test::PushEvent;
using lb::test::PushKey;

class FrontEndFixture : public ::testing::Test {
protected:
    ComfortHooks hooks;
    std::unique_ptr<Host> host;
    std::unique_ptr<render::FrontEnd> front;
    std::string skipReason;  // no display here

    /// Opens a `width` × `height` window; false (test skipped or failed) without a display.
    bool Open(int width, int height) {
        HostOptions o;
        o.contentDir = LASTBELL_CONTENT_DIR;
        o.headless = false;
        host = MakeComfortHost(o);
        host->services().comfort = &hooks;
        front = std::make_unique<render::FrontEnd>(*host, lb::test::HiddenWindow(width, height));
        std::string error;
        if (!front->Open(error)) {
            if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) ADD_FAILURE() << error;
            else skipReason = error;
            front.reset();
            return false;
        }
        return true;
    }
    void TearDown() override {
        front.reset();
        host.reset();
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) front->Step(1.f / 60.f);
    }
    /// Draws the current frame again and writes it under the build folder's
    /// screenshots/; returns the file.
    std::filesystem::path Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(LASTBELL_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        const auto file = folder / name;
        front->Draw();
        std::string error;
        EXPECT_TRUE(front->SaveScreenshot(file.string(), error)) << error;
        return file;
    }
};

}  // namespace lb::game::test
