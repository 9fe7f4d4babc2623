/*
 * Decodes PNG bytes into RGBA sprites with stb_image and offers them as the "sprite" asset kind.
 * The loader set up by RegisterUiAssets calls LoadSpriteFile, which reads the whole file and hands
 * the bytes to DecodeSprite. A failure reported on that path returns null with a message in error.
 */
#include "engine/ui/Sprite.h"

#include "engine/scene/AssetLibrary.h"

#include <climits>
#include <fstream>
#include <iterator>

// stb's functions stay private to this file, so another module bundling its
// own copy cannot clash with ours at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace lb {

// Ties stb's own limit to the sprite limit: changing one without the other stops the build.
static_assert(STBI_MAX_DIMENSIONS == kMaxSpriteSide);

// Four bytes per pixel, row after row: with width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
// 36. Coordinates outside the image, or past the end of a short buffer, read as transparent black.
Color Sprite::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    if (i + 3 >= pixels.size()) return Color{0, 0, 0, 0};
    return Color{pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f,
                 pixels[i + 3] / 255.0f};
}

std::shared_ptr<Sprite> DecodeSprite(const uint8_t* data, size_t size, const std::string& name,
                                     const std::string& source, std::string& error) {
    if (!data || size == 0) {
        error = source + ": empty file, not a PNG image";
        return nullptr;
    }
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (size > size_t(INT_MAX)) {
        error = source + ": file too large for a sprite";
        return nullptr;
    }
    const int len = int(size);
    int w = 0, h = 0, channels = 0;
    // Reads the image's size without decoding it, so a bad size is refused before the pixels are
    // allocated.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        error = source + ": not a readable PNG image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSpriteSide || h > kMaxSpriteSide) {
        error = source + ": " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels is outside the sprite limit of " + std::to_string(kMaxSpriteSide);
        return nullptr;
    }
    // The 4 asks for RGBA whatever the file holds; channels still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) {
        error = source + ": not a readable PNG image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = w;
    sprite->height = h;
    // Copied so that stb's buffer can be freed at once; rows keep stb's order, top row first.
    sprite->pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return sprite;
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& path, const std::string& name,
                                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    return DecodeSprite(bytes.data(), bytes.size(), name, path.string(), error);
}

void RegisterUiAssets(AssetLibrary& assets) {
    // Makes a repeated call harmless: the first registration stays.
    if (assets.HasKind("sprite")) return;
    assets.RegisterKind("sprite", "sprites", {".png"},
                        [](const std::filesystem::path& path, const std::string& name,
                           std::string& error) -> std::shared_ptr<const void> {
                            return LoadSpriteFile(path, name, error);
                        });
}

}  // namespace lb
