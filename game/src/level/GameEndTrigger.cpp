/*
 * Ends the level when an object tagged Player enters the trigger and the picture count matches the
 * need; otherwise it asks the controller for a tip. The controller is found once, on creation, and
 * without one an entry does nothing.
 */
#include "game/level/GameEndTrigger.h"

#include "game/level/GameControll.h"

#include "engine/ads/AdService.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace lb::game {

void GameEndTrigger::Reflect(Schema<GameEndTrigger>& s) {
    s.Private("m_gameControll", &GameEndTrigger::m_gameControll);
}

void GameEndTrigger::OnCreate() {
    m_gameControll = scene().FindFirst<GameControll>();
}

void GameEndTrigger::OnTriggerEnter(Collider& other) {
    if (!m_gameControll || !other.gameObject().CompareTag("Player")) return;
    // The test is for equality: 4 of 5 gives the tip, 5 of 5 wins.
    if (m_gameControll->m_currenPicturestCount != m_gameControll->m_needPicturesCount) {
        m_gameControll->ShowTip(-1, 3);
        return;
    }
    m_gameControll->GameWin();
    // A request of its own, on top of the one the win makes.
    ads().ShowInterstitial();
}

}  // namespace lb::game
