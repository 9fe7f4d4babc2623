#pragma once

namespace lb {

class AssetLibrary;

/// Registers Animation and Animator for scene files, scene events and the
/// console (twice is harmless).
void RegisterAnimComponents();
/// Registers the "clip" kind (content/clips/NAME.json) and the "animator"
/// kind (content/animators/NAME.json, whose states name clips of `assets`).
/// Register the component classes clips name before their clips load.
void RegisterAnimAssets(AssetLibrary& assets);

}  // namespace lb
