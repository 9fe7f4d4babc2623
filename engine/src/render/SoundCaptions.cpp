/*
 * Turns heard sounds into short caption lines. Hear matches a clip name against the rules and adds
 * a line, Update ages the lines and drops old ones, and Draw paints the rest. m_lines runs from
 * oldest to newest, which the trimming in Hear and the stacking in Draw both rely on.
 */
#include "engine/render/SoundCaptions.h"

#include "engine/render/Painter2D.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lb::render {

namespace {

// An empty prefix matches nothing. The casts are needed because tolower is undefined for negative
// chars.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.empty() || prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

// Height along the listener's up axis is ignored. An offset of 3 right and 2 forward gives
// "right"; equal amounts give "ahead" or "behind"; under 1 unit gives no direction.
std::string SoundCaptions::Direction(const Vec3& position, const ListenerPose& listener) {
    const Vec3 to = position - listener.position;
    // x right, y up, z forward: right is up × forward.
    const Vec3 right = glm::cross(listener.up, listener.forward);
    const float x = glm::dot(to, right), z = glm::dot(to, listener.forward);
    if (!(std::hypot(x, z) >= 1.f)) return "";  // also NaN
    if (std::fabs(x) > std::fabs(z)) return x > 0 ? "right" : "left";
    return z > 0 ? "ahead" : "behind";
}

// The first rule whose prefix matches decides, even if it then silences the sound, so narrow
// prefixes must stand before wide ones.
void SoundCaptions::Hear(const PlayHeard& play, const ListenerPose& listener,
                         const std::vector<CaptionRule>& rules) {
    for (const CaptionRule& rule : rules) {
        if (!StartsWithNoCase(play.clip, rule.prefix)) continue;
        if (rule.spatialOnly && !play.spatial) return;
        // A maxDistance of 0 means no limit. The negated test also drops a NaN distance.
        if (play.spatial && rule.maxDistance > 0 &&
            !(math::Distance(play.position, listener.position) <= rule.maxDistance))
            return;
        if (play.volume <= 0) return;  // a muted source is not heard
        const std::string where = play.spatial ? Direction(play.position, listener) : "";
        const std::string text = where.empty() ? rule.text : rule.text + " (" + where + ")";
        // A repeated caption moves to the newest place with its age reset instead of showing
        // twice.
        m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; }),
                      m_lines.end());
        m_lines.push_back({text, 0});
        if (m_lines.size() > kMaxLines) m_lines.erase(m_lines.begin());
        return;
    }
}

void SoundCaptions::Update(float realSeconds) {
    if (!(realSeconds > 0)) return;
    for (Line& l : m_lines) l.age += realSeconds;
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.age >= kShowSeconds; }),
                  m_lines.end());
}

void SoundCaptions::Draw(Painter2D& painter, Vec2 screen) const {
    if (m_lines.empty()) return;
    const float size = std::max(14.f, screen.y * 0.04f);
    const float lineHeight = size * 1.5f;
    const float bottom = screen.y * 0.14f;
    const FontAtlas* font = painter.Font(size);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[m_lines.size() - 1 - i];  // newest lowest
        // Fades over the last half second: 0.25 seconds left gives 0.5.
        const float fade = std::clamp((kShowSeconds - line.age) / 0.5f, 0.f, 1.f);
        const float y0 = bottom + float(i) * (lineHeight + size * 0.2f);
        // Without a font the width is estimated at 0.6 of the size per byte.
        const float textWidth = font ? font->LineWidth(line.text) : size * 0.6f * float(line.text.size());
        const float half = std::min(textWidth * 0.5f + size * 0.6f, screen.x * 0.5f);
        const float cx = screen.x * 0.5f;
        painter.Rect({cx - half, y0}, {cx + half, y0 + lineHeight}, {0, 0, 0, 0.7f * fade});
        painter.Text(line.text, {cx - half, y0}, {cx + half, y0 + lineHeight}, size, {1, 1, 1, fade},
                     TextAlign::Center, TextVAlign::Middle);
    }
}

}  // namespace lb::render
