/*
 * Plays the fly clip on one picture after another in an endless round. OnUpdate starts a flight
 * whenever m_playing is false, and the sequences clear that flag once the flight and any rest are
 * over.
 */
#include "game/menu/MainMenuCutscene.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Registry.h"

namespace lb::game {

void MainMenuCutscene::Reflect(Schema<MainMenuCutscene>& s) {
    s.Field("m_pictures", &MainMenuCutscene::m_pictures);
    s.Field("m_flyAnim", &MainMenuCutscene::m_flyAnim);
    s.Field("m_flyTime", &MainMenuCutscene::m_flyTime);
    s.Private("m_pictureID", &MainMenuCutscene::m_pictureID);
    s.Private("m_playing", &MainMenuCutscene::m_playing);
}

void MainMenuCutscene::OnUpdate() {
    // Stays true through flight and rest, so only one cycle runs at a time.
    if (m_playing) return;
    if (m_pictures.empty()) {
        if (!m_warnedEmpty) Log::Write("MainMenuCutscene: m_pictures is empty, nothing to fly");
        m_warnedEmpty = true;
        return;
    }
    // The list may have changed under a running cycle (the console can set it).
    if (m_pictureID < 0 || static_cast<size_t>(m_pictureID) >= m_pictures.size()) m_pictureID = 0;
    m_playing = true;
    // An empty slot plays nothing but still takes its full flight time.
    if (Animation* picture = m_pictures[static_cast<size_t>(m_pictureID)]) picture->Play(m_flyAnim);
    StartSequence(WaitForPictureFly());
}

Sequence MainMenuCutscene::WaitForPictureFly() {
    co_await WaitSeconds(m_flyTime);
    // With 3 pictures, index 2 gives 3 >= 3 and starts over at 0; index 1 moves on to 2 and rests
    // first.
    if (static_cast<size_t>(m_pictureID) + 1 >= m_pictures.size()) {
        // The last picture hands straight over to the first: no rest.
        m_pictureID = 0;
        m_playing = false;
        co_return;
    }
    ++m_pictureID;
    StartSequence(WaitRandom(static_cast<float>(random().Range(1, 6))));
}

Sequence MainMenuCutscene::WaitRandom(float time) {
    co_await WaitSeconds(time);
    m_playing = false;
}

}  // namespace lb::game
