#pragma once
// What both loading screens share: a background scene load that fills a bar.

#include "game/EngineTypes.h"

#include "engine/sequence/Sequence.h"

#include <string>

namespace lb {
class SceneManager;
}

namespace lb::game {

/// Fill of the loading bar for a load progress: reading ends at 0.9, so the
/// bar is full by then (0.45 is half). Values past the end stay full.
float LoadingBarFill(float progress);

/// Loads `sceneName` in the background, replacing the current scene, and
/// fills `*bar` (when set) every frame until done. An unknown name is refused
/// by the scene manager with a log line, and the current scene stays.
/// `bar` points at the owner's field, which outlives the sequence.
Sequence LoadSceneWithBar(SceneManager& scenes, std::string sceneName, Image* const* bar);

}  // namespace lb::game
