#pragma once

namespace lb {

class AssetLibrary;

/// Registers Canvas, RectTransform, Image, Text, Button, Slider and
/// PointerEvents for scene files and the console (twice is harmless).
void RegisterUiComponents();
/// Registers the "sprite" asset kind: content/sprites/NAME.png.
void RegisterUiAssets(AssetLibrary& assets);

}  // namespace lb
