/*
 * Plays the animations and sounds of a picture the player picks up. Interact calls ShowPaper when
 * the picture is taken and ReadPaper once it has reached the examine point. The movement, the
 * effect and the counting are done by the callers.
 */
#include "game/items/PicturePaper.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"

namespace lb::game {

void PicturePaper::Reflect(Schema<PicturePaper>& s) {
    s.Field("m_pictureEffectType", &PicturePaper::m_pictureEffectType);
    s.Private("m_paperAnimation", &PicturePaper::m_paperAnimation);
    s.Field("pictureLayer", &PicturePaper::pictureLayer);
    s.Field("m_showAnimationName", &PicturePaper::m_showAnimationName);
    s.Field("m_readAnimationName", &PicturePaper::m_readAnimationName);
    s.Field("m_pickupSound", &PicturePaper::m_pickupSound);
    s.Field("m_readSound", &PicturePaper::m_readSound);
    s.Field("m_pictureIconUI", &PicturePaper::m_pictureIconUI);
    s.Operation("ShowPaper", &PicturePaper::ShowPaper);
    s.Operation("ReadPaper", &PicturePaper::ReadPaper);
}

void PicturePaper::OnCreate() {
    m_paperAnimation = GetComponent<Animation>();
}

// Changes the layer of the first child's direct children only; that child itself and deeper
// descendants keep theirs. A picture without children just plays its animation.
void PicturePaper::ShowPaper() {
    // The visual parts sit under the first child; the layer puts them in
    // front of the world while the picture is held.
    if (Transform* visual = transform().GetChild(0))
        for (Transform* part : visual->children()) part->gameObject().SetLayer(pictureLayer);
    if (m_paperAnimation) m_paperAnimation->Play(m_showAnimationName);
}

void PicturePaper::ReadPaper() {
    if (m_paperAnimation) m_paperAnimation->Play(m_readAnimationName);
    // An empty list has no element to draw, so this return must stay ahead of the random index.
    if (m_readSound.empty()) {
        Log::Write("PicturePaper '" + gameObject().Path() + "': no read sound set");
        return;
    }
    // A list entry may itself be null, which is why clip is tested before playing.
    const AudioClip* clip = m_readSound[size_t(random().Range(0, int(m_readSound.size())))];
    if (AudioDevice* a = scene().services().audio; a && clip)
        a->PlayClipAtPoint(*clip, transform().position(), 1.0f);
}

}  // namespace lb::game
