/*
 * A set of small, independent scene behaviours: turning towards the player, swapping a ghost and a
 * human object, moving back and forth, delayed destruction, hiding a renderer and loud impacts.
 * Each works from the engine's callbacks and its own fields. CollideEvent also reaches outside its
 * own class, using an EnemyCall on the same object to draw enemies to a noise.
 */
#include "game/helpers/SceneBehaviours.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/enemy/EnemyCall.h"
#include "game/outfit/Costume.h"

namespace lb::game {

void LookAtPlayer::OnFirstFrame() {
    if (detachOnStart) {
        // Remembered before detaching, because OnPhysicsStep still follows the old parent's
        // position when alignUp is set.
        parent = transform().parent();
        transform().SetParent(nullptr, true);
    }
    cameraMain = scene().FindWithTag("Player");
}

void LookAtPlayer::OnPhysicsStep() {
    Transform& t = transform();
    if (alignUp && parent) t.SetPosition(parent->position() + math::kUp * height);
    if (!cameraMain) return;
    Vec3 toPlayer = cameraMain->transform().position() - t.position();
    // Dropping the height difference leaves a turn about the vertical axis only.
    toPlayer.y = 0;
    // Standing right above or below the player there is no direction to face.
    if (glm::dot(toPlayer, toPlayer) < 1e-12f) return;
    const Quat target = math::LookRotation(glm::normalize(toPlayer));
    if (useSmothRotation) {
        // Covers a share of the remaining angle, so the turn slows as it nears the target: with a
        // step of 0.02 s the share is 0.08.
        t.SetRotation(math::Slerp(t.rotation(), target, 4.0f * time().fixedDeltaTime()));
        const Vec3 e = t.eulerAngles();
        t.SetEulerAngles({justY ? 0.0f : e.x, e.y, 0.0f});
    } else {
        const Vec3 e = math::ToEuler(target);
        t.SetEulerAngles({justY ? 0.0f : e.x, e.y, 0.0f});
    }
}

void LookAtPlayer::Reflect(Schema<LookAtPlayer>& s) {
    s.Field("alignUp", &LookAtPlayer::alignUp)
        .Field("height", &LookAtPlayer::height)
        .Field("detachOnStart", &LookAtPlayer::detachOnStart)
        .Field("useSmothRotation", &LookAtPlayer::useSmothRotation)
        .Hidden("parent", &LookAtPlayer::parent)
        .Field("justY", &LookAtPlayer::justY)
        .Hidden("cameraMain", &LookAtPlayer::cameraMain);
}

void GhostMode::OnFirstFrame() {
    ShowIfSet(hantu, false);
    ShowIfSet(orang, true);
    ApplyButtonRule();
}

void GhostMode::OnUpdate() { ApplyButtonRule(); }

void GhostMode::ApplyButtonRule() {
    // The qualified call is needed because the field prefs, which holds the key, hides the
    // inherited function of that name. Values other than 0 and 1 leave the button as it is.
    const int v = Component::prefs().GetInt(this->prefs);
    if (v == 0) ShowIfSet(ghostbutton, false);
    else if (v == 1) ShowIfSet(ghostbutton, true);
}

// Swaps whichever of the two is active for the other; when neither is active, nothing changes.
void GhostMode::Ghost() {
    if (orang && orang->activeSelf()) {
        orang->SetActive(false);
        ShowIfSet(hantu, true);
    } else if (hantu && hantu->activeSelf()) {
        hantu->SetActive(false);
        ShowIfSet(orang, true);
    }
}

// Unlike Ghost, this does not toggle: repeated calls keep orang shown.
void GhostMode::Human() {
    if (orang && orang->activeSelf()) {
        ShowIfSet(hantu, false);
    } else if (hantu && hantu->activeSelf()) {
        hantu->SetActive(false);
        ShowIfSet(orang, true);
    }
}

void GhostMode::Reflect(Schema<GhostMode>& s) {
    s.Field("orang", &GhostMode::orang)
        .Field("hantu", &GhostMode::hantu)
        .Field("ghostbutton", &GhostMode::ghostbutton)
        .Field("prefs", &GhostMode::prefs)
        .Operation("Ghost", &GhostMode::Ghost)
        .Operation("Human", &GhostMode::Human);
}

void UpDownObjectC::OnUpdate() {
    const float dt = time().deltaTime();
    transform().Translate(Vec3(moveX, moveY, moveZ) * dt, Space::Self);
    // The time is checked before it is added, so a leg lasts one frame longer than duration. With
    // duration 1 and frames of 0.25 s, four frames bring wait to 1 and the fifth still moves
    // before the direction flips.
    if (wait >= duration) {
        moveX = -moveX;
        moveY = -moveY;
        moveZ = -moveZ;
        wait = 0;
    } else {
        wait += dt;
    }
}

void UpDownObjectC::Reflect(Schema<UpDownObjectC>& s) {
    s.Field("moveX", &UpDownObjectC::moveX)
        .Field("moveY", &UpDownObjectC::moveY)
        .Field("moveZ", &UpDownObjectC::moveZ)
        .Hidden("wait", &UpDownObjectC::wait)
        .Field("duration", &UpDownObjectC::duration);
}

// The delay counts from the first frame, not from creation.
void DestroyDelay::OnFirstFrame() { StartSequence(WaitAndDestroy()); }

Sequence DestroyDelay::WaitAndDestroy() {
    co_await WaitSeconds(destroyDelay);
    scene().Destroy(&gameObject());
}

void DestroyDelay::Reflect(Schema<DestroyDelay>& s) {
    s.Field("destroyDelay", &DestroyDelay::destroyDelay);
}

void DestroyObjectC::OnFirstFrame() { scene().Destroy(&gameObject(), duration); }

void DestroyObjectC::Reflect(Schema<DestroyObjectC>& s) {
    s.Field("duration", &DestroyObjectC::duration);
}

void AnimationEvent::MyNewAnimationEvent() { m_Event.Invoke(); }

void AnimationEvent::Reflect(Schema<AnimationEvent>& s) {
    s.Field("m_Event", &AnimationEvent::m_Event)
        .Operation("MyNewAnimationEvent", &AnimationEvent::MyNewAnimationEvent);
}

void DisableOnGame::OnCreate() {
    m_render = gameObject().GetComponent<MeshRenderer>();
    // Only the renderer is switched off; the object itself stays active.
    if (m_render) m_render->SetEnabled(false);
}

void DisableOnGame::Reflect(Schema<DisableOnGame>& s) {
    s.Hidden("m_render", &DisableOnGame::m_render);
}

void CollideEvent::OnCollisionEnter(const Collision& collision) {
    // Written as a negated test so that a NaN speed is also ignored; an impact exactly at the
    // threshold stays silent.
    if (!(glm::length(collision.relativeVelocity) > kLoudImpact)) return;
    PlayClipAtPoint(*this, collideSound, transform().position());
    if (auto* call = gameObject().GetComponent<EnemyCall>()) call->CallEnemy();
}

void CollideEvent::Reflect(Schema<CollideEvent>& s) { s.Field("collideSound", &CollideEvent::collideSound); }

}  // namespace lb::game
