#pragma once
// Short on-screen lines for the sounds that matter, with a hint of where
// they came from, fed by the audio device's play starts.

#include "engine/audio/AudioDevice.h"
#include "engine/runtime/ComfortHooks.h"

#include <string>
#include <vector>

namespace lb::render {

class Painter2D;

class SoundCaptions {
public:
    /// How long a line stays on screen, in real seconds (it fades in the last half second).
    static constexpr float kShowSeconds = 3.f;
    /// Lines shown at once; the oldest goes first.
    static constexpr size_t kMaxLines = 4;

    struct Line {
        std::string text;
        float age = 0;  // real seconds since the sound (last) played
    };

    /// A play start heard by `listener`. The first rule whose prefix starts the
    /// clip's name (letter case ignored) adds its line, or brings an equal
    /// line back to the front with its time restarted.
    void Hear(const PlayHeard& play, const ListenerPose& listener, const std::vector<CaptionRule>& rules);
    /// Lets real time pass; lines older than kShowSeconds go.
    void Update(float realSeconds);
    void Clear() { m_lines.clear(); }
    /// Oldest first.
    const std::vector<Line>& lines() const { return m_lines; }

    /// Draws the lines centred near the bottom of a `screen`-sized target,
    /// newest lowest, each on a dark band so it reads over any scene.
    void Draw(Painter2D& painter, Vec2 screen) const;

    /// Where `position` lies for `listener`: "ahead", "behind", "left" or
    /// "right" (the nearest of the four), "" within a metre of the ears.
    static std::string Direction(const Vec3& position, const ListenerPose& listener);

private:
    std::vector<Line> m_lines;
};

}  // namespace lb::render
