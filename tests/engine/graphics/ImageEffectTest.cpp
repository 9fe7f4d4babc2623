// Image effects on a camera run in component order through the device.
#include "support/TestWorld.h"

#include "engine/graphics/ImageEffect.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

// A minimal effect that blits src to dst through its own material. The constructor value is sent
// as _Amount, so the floats recorded with a blit tell which Tint made it.
class Tint : public ImageEffect {
public:
    explicit Tint(float v) : m_material(&m_shader) { m_shader.name = "Tint"; m_value = v; }
    void OnRenderImage(const RenderImage& src, const RenderImage& dst) override {
        m_material.SetFloat("_Amount", m_value);
        CurrentGraphicsDevice().Blit(src, dst, &m_material, 0);
    }

private:
    // Must stay declared before m_material, which is constructed from its address: members are
    // built in this order and destroyed in reverse, so the shader outlives the material.
    Shader m_shader;
    Material m_material;
    float m_value;
};

class ImageEffectTest : public ::testing::Test {
protected:
    // The blit log is reached through free functions and does not belong to the fixture, so it is
    // emptied before each test counts entries.
    void SetUp() override { ClearHeadlessBlits(); }
    lb::test::TestWorld world;
    // Ids for intermediate images start at 100, clear of the 1 and 2 the tests use for the source
    // and the final target.
    uint32_t next = 100;
    RenderImage Make(int w, int h) { return RenderImage{w, h, next++}; }
};

TEST_F(ImageEffectTest, NoEffectCopiesTheImage) {
    auto* cam = world.scene().CreateObject("Cam");
    RunImageEffects(*cam, {4, 4, 1}, {4, 4, 2}, [&](int w, int h) { return Make(w, h); });
    ASSERT_EQ(HeadlessBlits().size(), 1u);
    EXPECT_EQ(HeadlessBlits()[0].source, 1u);
    EXPECT_EQ(HeadlessBlits()[0].destination, 2u);
    EXPECT_EQ(HeadlessBlits()[0].shader, "");
}

TEST_F(ImageEffectTest, EffectsChainInComponentOrderAndSkipDisabledOnes) {
    auto* cam = world.scene().CreateObject("Cam");
    cam->AddComponent<Tint>(0.25f);
    auto* off = cam->AddComponent<Tint>(9.0f);
    cam->AddComponent<Tint>(0.75f);
    off->SetEnabled(false);
    RunImageEffects(*cam, {4, 4, 1}, {4, 4, 2}, [&](int w, int h) { return Make(w, h); });
    // The disabled middle effect leaves no gap in the chain: 1 to 100, then 100 to 2. The 0.75
    // shows that the second blit came from the third component.
    const auto& b = HeadlessBlits();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].source, 1u);
    EXPECT_EQ(b[0].destination, 100u) << "the first effect draws into an intermediate image";
    EXPECT_EQ(b[1].source, 100u);
    EXPECT_EQ(b[1].destination, 2u);
    ASSERT_EQ(b[1].floats.size(), 1u);
    EXPECT_FLOAT_EQ(b[1].floats[0].second, 0.75f);
}

TEST(MaterialTest, RemembersTheOrderPropertiesWereFirstSet) {
    Shader sh;
    Material m(&sh);
    m.SetFloat("_B", 1);
    m.SetFloat("_A", 2);
    m.SetFloat("_B", 3);
    // Setting _B again changes its value but keeps its place, so it is listed once and still
    // first.
    EXPECT_EQ(m.setOrder(), (std::vector<std::string>{"_B", "_A"}));
    EXPECT_FLOAT_EQ(m.GetFloat("_B"), 3);
    EXPECT_FLOAT_EQ(m.GetFloat("_missing"), 0);
}

}  // namespace
}  // namespace lb
