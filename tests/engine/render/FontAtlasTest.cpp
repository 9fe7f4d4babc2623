// Glyphs baked from a real TrueType file, and UTF-8 decoding.
#include "engine/render/FontAtlas.h"

#include <gtest/gtest.h>

namespace lb::render {
namespace {

// Decodes UTF-8 into code points, then bakes a real font into an atlas and checks its metrics,
// pixels and error texts. Broken bytes never stop the decoding: each bad sequence becomes 0xfffd
// and reading goes on after it.
TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codes;
    } cases[] = {{"Ab", {'A', 'b'}},
                 {"\xc3\xa9t\xc3\xa9", {0xe9, 't', 0xe9}},
                 {"\xe2\x82\xac", {0x20ac}},
                 {"\xf0\x9f\x98\x80", {0x1f600}},
                 {"a\xc3", {'a', 0xfffd}},
                 {"\xff" "b", {0xfffd, 'b'}},
                 {"\xe2\x28\xa1", {0xfffd, '(', 0xfffd}}};
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.codes) << c.text;
}

TEST(FontAtlas, BakesPrintableGlyphs) {
    const std::string file = DefaultFontFile();
    ASSERT_FALSE(file.empty()) << "fonts-dejavu-core is installed by scripts/install-deps";
    std::string error;
    auto atlas = FontAtlas::Load(file, 24, error);
    ASSERT_TRUE(atlas) << error;
    const Glyph& m = atlas->Get('M');
    // Loose bounds, as the exact sizes depend on the font file.
    EXPECT_GT(m.size.x, 8);
    EXPECT_GT(m.advance, m.size.x * 0.9f);
    EXPECT_GT(atlas->Get(' ').advance, 0);
    EXPECT_EQ(atlas->Get(0x1f600).advance, atlas->Get('?').advance) << "missing glyphs draw as '?'";
    EXPECT_NEAR(atlas->LineWidth("MM"), 2 * m.advance, 1e-3);
    // Some coverage inside the M's box.
    int lit = 0;
    // The uv corner is a fraction of the atlas, so times its size it gives the glyph's first
    // pixel; pixels() holds one byte of coverage for each.
    const int x0 = int(m.uvMin.x * float(atlas->atlasWidth())), y0 = int(m.uvMin.y * float(atlas->atlasHeight()));
    for (int y = 0; y < int(m.size.y); ++y)
        for (int x = 0; x < int(m.size.x); ++x)
            lit += atlas->pixels()[size_t(y0 + y) * size_t(atlas->atlasWidth()) + size_t(x0 + x)] > 128;
    EXPECT_GT(lit, 20);
}

TEST(FontAtlas, BadInputIsRefusedClearly) {
    std::string error;
    EXPECT_FALSE(FontAtlas::Load("/no/such/font.ttf", 24, error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    // A size of 0 with the default font, so that the size is what gets refused.
    EXPECT_FALSE(FontAtlas::Load(DefaultFontFile(), 0, error));
    EXPECT_NE(error.find("out of range"), std::string::npos);
}

}  // namespace
}  // namespace lb::render
