// Image effects on the GPU: the scan-line material changes the image, a
// missing program falls back to a copy.
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuGraphicsDevice.h"

namespace lb::render::test {
namespace {

// Blits one offscreen target into another through an image effect and reads the result back. SetUp
// paints the source white, so whatever is darker in the destination was done by the effect. The
// targets and the device are members of the derived fixture and so are destroyed before the
// window, whose GL context they need.
class GpuEffectTest : public RenderTest {
protected:
    std::unique_ptr<GpuGraphicsDevice> device;
    std::unique_ptr<RenderTarget> source, destination;

    void SetUp() override {
        RenderTest::SetUp();
        // A skip or failure in the base SetUp returns only from that call, so without this check
        // the GL calls below would run with no context.
        if (!window) return;
        device = std::make_unique<GpuGraphicsDevice>(std::filesystem::path(LASTBELL_CONTENT_DIR) / "shaders");
        source = std::make_unique<RenderTarget>(64, 64);
        destination = std::make_unique<RenderTarget>(64, 64);
        source->Bind();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::vector<uint8_t> BlitAndRead(const Material* m) {
        device->Blit(device->Register(*source), device->Register(*destination), m, 0);
        destination->Bind();
        return ReadPixels(64, 64);
    }
};

TEST_F(GpuEffectTest, ScanlinesDarkenEveryOtherBand) {
    const Shader shader{"Scanlines", 1};
    Material m(&shader);
    m.SetFloat("_LineWidth", 4);
    m.SetFloat("_Hardness", 0.5f);
    // At speed 0 the bands stand still, so fixed rows can be checked.
    m.SetFloat("_Speed", 0);
    auto px = BlitAndRead(&m);
    int bright = 0, dark = 0;
    for (int y = 0; y < 64; ++y) {
        const int r = At(px, 64, 10, y).r;
        if (r > 240) ++bright;
        else if (r > 110 && r < 145) ++dark;
    }
    // 64 rows in bands of 4 make 16 bands, 8 of them bright: 8 * 4 = 32 rows. A hardness of 0.5
    // puts the dark ones near 128.
    EXPECT_EQ(bright, 32);
    EXPECT_EQ(dark, 32);
    // Bands are 4 pixels high.
    EXPECT_EQ(At(px, 64, 10, 0).r, At(px, 64, 10, 3).r);
    EXPECT_NE(At(px, 64, 10, 3).r, At(px, 64, 10, 4).r);
}

TEST_F(GpuEffectTest, PlainCopyAndMissingProgramLeaveTheImage) {
    EXPECT_GT(At(BlitAndRead(nullptr), 64, 5, 5).r, 250);
    const Shader missing{"NoSuchShader", 1};
    EXPECT_FALSE(device->Supports(missing));
    Material m(&missing);
    // Has to be in place before the blit, since that is when the message is logged.
    LogCapture log;
    EXPECT_GT(At(BlitAndRead(&m), 64, 5, 5).r, 250);
    EXPECT_TRUE(log.Contains("drawn as a copy"));
}

}  // namespace
}  // namespace lb::render::test
