#pragma once
#include "engine/scene/FieldCodec.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lb {

class AssetLibrary;

/// An image from content/sprites/NAME.png (asset kind "sprite"), decoded
/// once and kept for the renderer.
class Sprite {
public:
    std::string name;
    int width = 0;
    int height = 0;
    /// RGBA, 4 bytes a pixel, rows from the top of the image down (file order).
    std::vector<uint8_t> pixels;

    /// The pixel at column x, row y counted from the top; transparent black
    /// when out of range.
    Color PixelAt(int x, int y) const;
};

template <>
struct AssetKind<Sprite> {
    static constexpr const char* kName = "sprite";
};
inline std::string AssetName(const Sprite& s) {
    return s.name;
}

/// Largest width or height a sprite may have, in pixels.
inline constexpr int kMaxSpriteSide = 8192;

/// Decodes PNG bytes; nullptr with a message naming `source` (the file)
/// when they are not a readable PNG or the image is too large.
std::shared_ptr<Sprite> DecodeSprite(const uint8_t* data, size_t size, const std::string& name,
                                     const std::string& source, std::string& error);
/// Reads and decodes a PNG file; the message of a failure names the file.
std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& path, const std::string& name,
                                       std::string& error);

/// Registers the "sprite" asset kind: content/sprites/NAME.png.
void RegisterUiAssets(AssetLibrary& assets);

}  // namespace lb
