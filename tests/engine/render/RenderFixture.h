#pragma once
// A hidden window with a GL context and an offscreen target, so tests can
// draw a scene and read its pixels. Without a display the tests skip, unless
// LASTBELL_REQUIRE_DISPLAY is set (./scripts/test sets it and runs Xvfb).
#include "support/TestWorld.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace lb::render::test {

struct Pixel {
    int r, g, b, a;
    int Brightness() const { return r + g + b; }
};

class RenderTest : public ::testing::Test {
protected:
    std::unique_ptr<Window> window;
    lb::test::TestWorld world;

    void SetUp() override {
        WindowOptions o;
        o.hidden = true;
        o.width = 64;
        o.height = 64;
        std::string error;
        window = Window::Open(o, error);
        if (!window) {
            if (std::getenv("LASTBELL_REQUIRE_DISPLAY")) FAIL() << error;
            GTEST_SKIP() << error;
        }
    }

    static Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

}  // namespace lb::render::test
