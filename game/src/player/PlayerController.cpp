// The first-person controller: breathing while seen, then (unless locked)
// look, move, posture and stamina; and the player's side of being caught.
#include "game/player/PlayerController.h"

#include "game/level/GameControll.h"

#include "engine/ads/AdService.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace lb::game {

void PlayerController::Reflect(Schema<PlayerController>& s) {
    s.Field("gameControll", &PlayerController::gameControll);
    s.Field("walkSpeed", &PlayerController::walkSpeed);
    s.Field("runSpeed", &PlayerController::runSpeed);
    s.Field("crouchSpeed", &PlayerController::crouchSpeed);
    s.Hidden("locked", &PlayerController::locked);
    s.Hidden("lockedByDying", &PlayerController::lockedByDying);
    s.Hidden("characterController", &PlayerController::characterController);
    s.Private("moveSpeed", &PlayerController::moveSpeed);
    s.Hidden("m_enemySeePlayer", &PlayerController::m_enemySeePlayer);
    s.Field("m_staminaBar", &PlayerController::m_staminaBar);
    s.Field("m_runArrownImage", &PlayerController::m_runArrownImage);
    s.Field("m_stamina", &PlayerController::m_stamina);
    s.Field("m_maxStamina", &PlayerController::m_maxStamina);
    s.Hidden("m_unlimitedStamina", &PlayerController::m_unlimitedStamina);
    s.Field("m_staminaConsumptionSpeed", &PlayerController::m_staminaConsumptionSpeed);
    s.Field("m_staminaRecoverySpeed", &PlayerController::m_staminaRecoverySpeed);
    s.Private("m_staminaRecovery", &PlayerController::m_staminaRecovery);
    s.Hidden("m_running", &PlayerController::m_running);
    s.Field("mouseSensetivity", &PlayerController::mouseSensetivity);
    s.Field("cameraTransform", &PlayerController::cameraTransform);
    s.Private("clampX", &PlayerController::clampX);
    s.Field("cameraAnimation", &PlayerController::cameraAnimation);
    s.Field("cameraIdleAnimName", &PlayerController::cameraIdleAnimName);
    s.Field("cameraMoveAnimName", &PlayerController::cameraMoveAnimName);
    s.Private("lerpSpeed", &PlayerController::lerpSpeed);
    s.Field("normalHeight", &PlayerController::normalHeight);
    s.Field("crouchHeight", &PlayerController::crouchHeight);
    s.Field("cameraNormalOffset", &PlayerController::cameraNormalOffset);
    s.Field("cameraCrouchOffset", &PlayerController::cameraCrouchOffset);
    s.Field("obstacleLayers", &PlayerController::obstacleLayers);
    s.Field("clampXaxis", &PlayerController::clampXaxis);
    s.Hidden("crouch", &PlayerController::crouch);
    s.Field("m_breathAS", &PlayerController::m_breathAS);
    s.Field("footSteps", &PlayerController::footSteps);
    s.Field("dyingSound", &PlayerController::dyingSound);
    s.Hidden("AS", &PlayerController::AS);
    s.Field("m_TPS_Player", &PlayerController::m_TPS_Player);
    s.Operation("SetRun", &PlayerController::SetRun);
    s.Operation("SetCrouch", &PlayerController::SetCrouch);
    s.Operation("FootStepPlay", &PlayerController::FootStepPlay);
    s.Operation("CatchPlayer", &PlayerController::CatchPlayer);
}

// The component pointers may stay null, so later uses test them first. clampX starts at 0, which
// makes the look limits count from the camera's pitch at this moment.
void PlayerController::OnCreate() {
    if (m_runArrownImage) m_runArrownImage->SetActive(m_running);
    AS = GetComponent<AudioSource>();
    characterController = GetComponent<CharacterController>();
    clampX = 0;
    moveSpeed = walkSpeed;
}

namespace {
// Passed with the frame time for each body float, so the animator eases towards a new value
// instead of jumping.
constexpr float kDampTime = 0.2f;
// Stands for no ceiling found. SetCrouch compares it with normalHeight, so a normalHeight of 3 or
// more would keep the player crouched even in the open.
constexpr float kOpenHeadRoom = 3.0f;
constexpr float kHeadRoomCastLength = 10.0f;
const Color kStaminaEmpty{1, 0, 0, 1};
const Color kStaminaFull{0, 1, 0, 1};
}  // namespace

void PlayerController::OnDisable() {
    // A hidden player cannot look around: hand the pointer back.
    input().SetCursorLocked(false);
}

void PlayerController::OnUpdate() {
    // Runs before the freeze test so that the breathing sound keeps fading in or out while the
    // player is locked.
    PlayerStates();
    const bool frozen = locked || lockedByDying;
    input().SetCursorLocked(!frozen);
    if (frozen) {
        // Movement is skipped while frozen, so its animator values are set here; otherwise the
        // body would keep the last walking pose.
        SetBodyFloat("DirectionY", 0);
        SetBodyFloat("DirectionX", 0);
        if (m_TPS_Player) {
            m_TPS_Player->SetBool("Crouch", crouch);
            m_TPS_Player->SetBool("Run", m_running);
        }
        return;
    }
    // Turning comes first so that Movement uses this frame's facing.
    CameraRotation();
    Movement();
    Controll();
    Stamina();
}

void PlayerController::PlayerStates() {
    if (!m_breathAS) return;
    // The rates are per second: full volume is reached from silence in 2 seconds and fades out in
    // about 6.7.
    const float dt = time().deltaTime();
    const float volume = m_breathAS->volume();
    // The source clamps to 0..1 itself.
    if (m_enemySeePlayer && volume < 1)
        m_breathAS->SetVolume(volume + 0.5f * dt);
    else if (!m_enemySeePlayer && volume > 0)
        m_breathAS->SetVolume(volume - 0.15f * dt);
}

void PlayerController::SetBodyFloat(const char* name, float target) {
    if (m_TPS_Player) m_TPS_Player->SetFloat(name, target, kDampTime, time().deltaTime());
}

void PlayerController::CameraRotation() {
    const float dt = time().deltaTime();
    const float yaw = input().GetAxis("Mouse X") * (2 * mouseSensetivity) * dt;
    float pitch = input().GetAxis("Mouse Y") * (2 * mouseSensetivity) * dt;

    // Sums the pitch separately because the limits can be negative, and Euler angles read back
    // from a transform may come in another range.
    clampX += pitch;
    // clampX counts upward, the camera's Euler X downward: the stops meet
    // only when the lower limit is minus the upper one.
    if (clampX > clampXaxis.y) {
        // With limits of -80 and 80, a clampX of 78 plus 5 gives 83, which is set back to 80 while
        // the camera's X becomes -80. Pitch is then zeroed, or the Rotate call below would push
        // the camera past the stop.
        clampX = clampXaxis.y;
        ClampXAxis(clampXaxis.x);
        pitch = 0;
    } else if (clampX < clampXaxis.x) {
        clampX = clampXaxis.x;
        ClampXAxis(clampXaxis.y);
        pitch = 0;
    }
    // The spine gets 1.3 times the look angle, so 50 becomes 65.
    SetBodyFloat("SpineAngle", clampX * 1.3f);

    // The axis points to negative X, so a positive pitch lowers the Euler X. Yaw turns the
    // player's own transform instead, which is why Movement can use its forward direction.
    if (cameraTransform) cameraTransform->Rotate(Vec3(-1, 0, 0), pitch, Space::Self);
    transform().Rotate(math::kUp, yaw, Space::Self);
}

void PlayerController::ClampXAxis(float value) {
    if (!cameraTransform) return;
    // Reads all three angles first so that only X is replaced.
    Vec3 angles = cameraTransform->eulerAngles();
    angles.x = value;
    cameraTransform->SetEulerAngles(angles);
}

void PlayerController::Movement() {
    // These are speeds, not distances, so they are not multiplied by the frame time as the camera
    // angles are.
    const float h = input().GetAxis("Horizontal") * moveSpeed;
    const float v = input().GetAxis("Vertical") * moveSpeed;
    if (characterController)
        characterController->SimpleMove(transform().forward() * v + transform().right() * h);

    SetBodyFloat("DirectionY", h);
    SetBodyFloat("DirectionX", v);
    if (m_TPS_Player) {
        m_TPS_Player->SetBool("Crouch", crouch);
        m_TPS_Player->SetBool("Run", m_running);
    }

    if (!cameraAnimation) return;
    // Uses the controller's actual velocity instead of the input, so pushing against a wall
    // without moving plays the idle clip.
    const float speed = characterController ? math::Magnitude(characterController->velocity()) : 0;
    // Asking for the clip that already plays lets it go on.
    if (speed > 0.5f) {
        cameraAnimation->Play(cameraMoveAnimName);
        // Ties the clip's pace to the ground speed: 3 plays at normal rate and 6 at double.
        cameraAnimation->SetSpeed(cameraMoveAnimName, speed / 3);
    } else {
        cameraAnimation->Play(cameraIdleAnimName);
    }
}

void PlayerController::Controll() {
    // The share of the remaining distance covered in this frame. With a frame time of 0.02 and a
    // lerpSpeed of 5 it is 0.1, so a height going from 2 to 1 first becomes 1.9. The clamp keeps a
    // long frame from overshooting.
    const float t = math::Clamp01(time().deltaTime() * lerpSpeed);
    if (characterController) {
        // The centre has to follow the height: with a normalHeight of 2 and a height of 1 it is
        // -0.5, which puts the bottom at -1, the same as when standing.
        const float target = crouch ? crouchHeight : normalHeight;
        characterController->height += (target - characterController->height) * t;
        // Keeps the capsule's bottom where a standing capsule's bottom is.
        characterController->center = Vec3(0, -(normalHeight - characterController->height) / 2, 0);
    }
    if (cameraTransform) {
        Vec3 p = cameraTransform->localPosition();
        const float target = crouch ? cameraCrouchOffset : cameraNormalOffset;
        p.y += (target - p.y) * t;
        cameraTransform->SetLocalPosition(p);
    }
    // Read after the easing above, so a crouch pressed now starts to change the height on the next
    // update.
    if (input().GetButtonDown("Run")) SetRun();
    if (input().GetButtonDown("Crouch")) SetCrouch();
}

void PlayerController::SetRunArrow(bool shown) {
    if (m_runArrownImage) m_runArrownImage->SetActive(shown);
}

// A toggle that can only switch off during recovery: once stamina has run out, run mode cannot
// start again until the bar is full.
void PlayerController::SetRun() {
    if (m_running || m_staminaRecovery) {
        m_running = false;
        SetRunArrow(false);
        moveSpeed = crouch ? crouchSpeed : walkSpeed;
    } else {
        m_running = true;
        SetRunArrow(true);
        // Crouched, run mode waits for standing up.
        if (!crouch) moveSpeed = runSpeed;
    }
}

// Run mode survives crouching: m_running is left alone, and standing up goes back to runSpeed if
// it is still set.
void PlayerController::SetCrouch() {
    if (crouch) {
        // Refused silently under a low ceiling.
        if (CheckDistance() > normalHeight) {
            crouch = false;
            moveSpeed = m_running ? runSpeed : walkSpeed;
        }
    } else {
        crouch = true;
        moveSpeed = crouchSpeed;
    }
}

// Casts a sphere of the capsule's radius upwards from the capsule's bottom. A ceiling further away
// than the open value but within the cast length returns its real distance, for example 5.
float PlayerController::CheckDistance() const {
    if (!characterController) return kOpenHeadRoom;
    const Vec3 up = transform().up();
    const Vec3 bottom = transform().position() + characterController->center -
                        up * (characterController->height / 2);
    RaycastHit hit;
    // The floor and the player's own capsule overlap the sphere at its start,
    // so the cast skips them.
    if (Physics::SphereCast(scene(), bottom, characterController->radius, up, hit,
                            kHeadRoomCastLength, obstacleLayers))
        return hit.distance;
    return kOpenHeadRoom;
}

void PlayerController::Stamina() {
    if (m_staminaBar) m_staminaBar->SetFillAmount(m_stamina / 100);
    const float dt = time().deltaTime();
    const float speed = characterController ? math::Magnitude(characterController->velocity()) : 0;
    // Stamina drains only while the player really moves faster than 3.5, so standing still in run
    // mode refills it. Crouching or unlimited stamina also leads to the refill branch.
    if (m_running && !crouch && speed > 3.5f && !m_unlimitedStamina) {
        m_stamina -= m_staminaConsumptionSpeed * dt;
        // With 0.1 left, a consumption of 10 and a frame time of 0.02, 0.2 is taken and running
        // stops. The value may end slightly below 0, and the refill starts from there.
        if (m_stamina <= 0) {
            m_running = false;
            SetRunArrow(false);
            m_staminaRecovery = true;
            if (m_staminaBar) m_staminaBar->color = kStaminaEmpty;
            moveSpeed = crouch ? crouchSpeed : walkSpeed;
        }
    } else if (m_stamina < m_maxStamina) {
        m_stamina += m_staminaRecoverySpeed * dt;
        // The recovery lock and the red bar end only here, at the maximum, not as soon as some
        // stamina is back.
        if (m_stamina >= m_maxStamina) {
            if (m_staminaBar) m_staminaBar->color = kStaminaFull;
            m_staminaRecovery = false;
        }
    }
}

void PlayerController::FootStepPlay() {
    // The first clip is never drawn, so fewer than two leave nothing to play.
    if (footSteps.size() < 2 || !AS) return;
    // The index starts at 1, and the list size is the excluded upper bound.
    const int i = random().Range(1, int(footSteps.size()));
    // Volume follows the current speed setting: 3 gives 0.5 and 6 gives 1.
    AS->SetVolume(moveSpeed / 6);
    if (footSteps[size_t(i)]) AS->PlayOneShot(footSteps[size_t(i)]);
}

// State 1 freezes the player and restores the standing pose; state 2 plays the end effects. Other
// values are ignored before the controller is looked up.
void PlayerController::CatchPlayer(int state) {
    if (state != 1 && state != 2) return;
    // Scenes may leave the reference empty; the level has exactly one controller.
    if (!gameControll) gameControll = scene().FindFirst<GameControll>();

    if (state == 1) {
        if (gameControll) gameControll->ResetPlayerStates();
        if (m_breathAS) {
            // A breathing source on the player's own object (or above it) is
            // silenced alone: hiding that object would hide the player.
            GameObject& breath = m_breathAS->gameObject();
            if (transform().IsChildOf(breath.transform()))
                m_breathAS->SetEnabled(false);
            else
                breath.SetActive(false);
        }
        StopAllSequences();
        // Either flag is enough to freeze OnUpdate, and this class does not clear them itself.
        locked = true;
        lockedByDying = true;
        if (characterController) {
            // Set at once instead of eased, because Controll no longer runs while the player is
            // frozen.
            characterController->height = normalHeight;
            characterController->center = Vec3(0, 0, 0);
        }
        // Also puts X and Z back to 0, whereas Controll changes only Y.
        if (cameraTransform) cameraTransform->SetLocalPosition(Vec3(0, cameraNormalOffset, 0));
        crouch = false;
        moveSpeed = walkSpeed;
        return;
    }

    // The sound is optional, but the fade and the interstitial do not depend on it. Nothing here
    // locks the player; that is done in state 1.
    if (dyingSound && AS) AS->PlayOneShot(dyingSound);
    if (gameControll) gameControll->ScreenFade(2);
    ads().ShowInterstitial();
}

}  // namespace lb::game
