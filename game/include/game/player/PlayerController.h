#pragma once
// The first-person controller of the player: look, move, run with stamina,
// crouch with a head-room check, breathing while seen, and the player's side
// of being caught.

#include "game/EngineTypes.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

#include <string>
#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class GameControll;

class PlayerController : public Component {
public:
    static void Reflect(Schema<PlayerController>& s);

    // GeneralSettings
    GameControll* gameControll = nullptr;
    // PlayerSettings
    float walkSpeed = 0;
    float runSpeed = 0;
    float crouchSpeed = 0;
    bool locked = false;
    bool lockedByDying = false;
    CharacterController* characterController = nullptr;
    float moveSpeed = 0;  // private
    bool m_enemySeePlayer = false;
    // Stamina Settings
    Image* m_staminaBar = nullptr;
    GameObject* m_runArrownImage = nullptr;
    float m_stamina = 100;
    float m_maxStamina = 100;
    bool m_unlimitedStamina = false;
    float m_staminaConsumptionSpeed = 0;
    float m_staminaRecoverySpeed = 0;
    bool m_staminaRecovery = false;  // private
    bool m_running = false;
    // CameraSettings
    float mouseSensetivity = 0;
    Transform* cameraTransform = nullptr;
    float clampX = 0;  // private
    // Camera Animations
    Animation* cameraAnimation = nullptr;
    std::string cameraIdleAnimName;
    std::string cameraMoveAnimName;
    // CrouchSettings
    float lerpSpeed = 10;  // private
    float normalHeight = 0;
    float crouchHeight = 0;
    float cameraNormalOffset = 0;
    float cameraCrouchOffset = 0;
    LayerMask obstacleLayers;
    Vec2 clampXaxis{0, 0};
    bool crouch = false;
    // Sounds Settings
    AudioSource* m_breathAS = nullptr;
    std::vector<const AudioClip*> footSteps;
    const AudioClip* dyingSound = nullptr;
    AudioSource* AS = nullptr;
    // Third Person Model Settings
    Animator* m_TPS_Player = nullptr;

    /// Toggles run mode (the "Run" button, or a bound control).
    void SetRun();
    /// Toggles crouching; standing up needs head-room above normalHeight.
    void SetCrouch();
    /// Plays a random footstep clip other than the first (footstep animation events).
    void FootStepPlay();
    /// The player's side of being caught: 1 at the catch, 2 when the kill starts.
    void CatchPlayer(int state);

    /// Head-room above the capsule's bottom along the player's up, up to 10;
    /// 3 when nothing is there.
    float CheckDistance() const;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void PlayerStates();
    void CameraRotation();
    void Movement();
    void Controll();
    void Stamina();
    void ClampXAxis(float value);
    void SetBodyFloat(const char* name, float target);
    void SetRunArrow(bool shown);
};

}  // namespace lb::game
