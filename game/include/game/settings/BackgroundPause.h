#pragma once
// When the game goes to the background (a phone's home button, a minimised
// window), the level opens its pause menu, as the player's "Pause" would.

namespace lb {
class Scene;
}

namespace lb::game {

class BackgroundPause {
public:
    /// Opens the level's pause menu through GameControll's PauseGame, unless
    /// it is open already or pausing is blocked (the player caught or done).
    /// Scenes without a level controller (the menu) are left as they are.
    /// Returns whether it paused.
    static bool PauseLevel(Scene& scene);
};

}  // namespace lb::game
