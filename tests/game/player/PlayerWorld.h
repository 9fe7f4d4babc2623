#pragma once
// A small world with real physics for the player: a floor, boxes on chosen
// layers, and a player made as a level makes him (capsule mover, audio
// source, camera child, breathing source, body model, stamina bar, camera bob).

#include "support/TestAssets.h"
#include "support/TestWorld.h"

#include "game/player/PlayerController.h"
#include "game/player/PlayerRegistration.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lb::game::test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kPlayerLayer = 8;

using ::lb::test::MakeSound;

inline AnimationClip MakeLoopClip(const std::string& name, float length) {
    AnimationClip c;
    c.name = name;
    c.assetName = name;
    c.length = length;
    c.wrap = WrapMode::Loop;
    return c;
}

class PlayerWorld : public ::testing::Test {
protected:
    // Sounds and clips outlive the world whose components point at them.
    std::shared_ptr<AudioClip> step0 = MakeSound("step0"), step1 = MakeSound("step1"),
                               step2 = MakeSound("step2"), breath = MakeSound("breath"),
                               dying = MakeSound("dying"),
                               roar = std::make_shared<AudioClip>(  // 10 s
                                   "roar", 8000, 1, std::vector<int16_t>(80000, 0));
    AnimationClip idleClip = MakeLoopClip("CamIdle", 1.0f),
                  moveClip = MakeLoopClip("CamMove", 0.6f);
    lb::test::TestWorld world;

    PlayerController* player = nullptr;
    CharacterController* capsule = nullptr;
    Transform* camera = nullptr;
    AudioSource* breathing = nullptr;
    Animator* body = nullptr;
    Animation* bob = nullptr;
    Image* bar = nullptr;
    GameObject* runArrow = nullptr;

    PlayerWorld() { RegisterPlayerComponents(); }

    Scene& scene() { return world.scene(); }
    Input& input() { return world.input; }

    GameObject* Box(const std::string& name, const Vec3& center, const Vec3& size, int layer = 0) {
        GameObject* o = scene().CreateObject(name);
        o->transform().SetPosition(center);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    /// A square floor whose top is at y = 0.
    GameObject* Floor(float size = 40) { return Box("Floor", {0, -0.5f, 0}, {size, 1, size}); }

    /// A standing player whose feet are at `feet`, facing +z.
    PlayerController* SpawnPlayer(const Vec3& feet = {0, 0, 0}) {
        // Built hidden and shown once set, as a scene file would: the creation
        // step then sees the settings.
        GameObject* p = scene().CreateObject("Player");
        p->SetActive(false);
        p->SetTag("Player");
        p->SetLayer(kPlayerLayer);
        p->transform().SetPosition(feet + Vec3(0, 1, 0));
        capsule = p->AddComponent<CharacterController>();
        capsule->height = 2;
        capsule->radius = 0.4f;
        p->AddComponent<AudioSource>()->SetPlayOnAwake(false);

        GameObject* cam = scene().CreateObject("Camera", &p->transform());
        cam->transform().SetLocalPosition({0, 0.8f, 0});
        camera = &cam->transform();
        bob = cam->AddComponent<Animation>();
        bob->playAutomatically = false;
        bob->clips = {&idleClip, &moveClip};

        GameObject* b = scene().CreateObject("Breathing", &p->transform());
        breathing = b->AddComponent<AudioSource>();
        breathing->SetPlayOnAwake(false);
        breathing->SetClip(breath.get());
        breathing->SetVolume(0);

        body = scene().CreateObject("Body", &p->transform())->AddComponent<Animator>();
        bar = scene().CreateObject("StaminaBar")->AddComponent<Image>();
        runArrow = scene().CreateObject("RunArrow");

        player = p->AddComponent<PlayerController>();
        player->walkSpeed = 2;
        player->runSpeed = 6;
        player->crouchSpeed = 1;
        player->m_staminaBar = bar;
        player->m_runArrownImage = runArrow;
        player->m_staminaConsumptionSpeed = 10;
        player->m_staminaRecoverySpeed = 5;
        player->mouseSensetivity = 30;
        player->cameraTransform = camera;
        player->cameraAnimation = bob;
        player->cameraIdleAnimName = "CamIdle";
        player->cameraMoveAnimName = "CamMove";
        player->normalHeight = 2;
        player->crouchHeight = 1;
        player->cameraNormalOffset = 0.8f;
        player->cameraCrouchOffset = 0.3f;
        player->obstacleLayers = LayerMask{1u << 0 | 1u << 9};
        player->clampXaxis = {-70, 70};
        player->m_breathAS = breathing;
        player->footSteps = {step0.get(), step1.get(), step2.get()};
        player->dyingSound = dying.get();
        player->m_TPS_Player = body;
        p->SetActive(true);
        return player;
    }

    /// Presses a virtual button for one frame's read, then releases it.
    void Tap(const std::string& button) {
        input().PressButton(button);
        world.Frame();
        input().ReleaseButton(button);
    }
    float Speed() const { return math::Magnitude(capsule->velocity()); }
    Vec3 Flat(Vec3 v) const {
        v.y = 0;
        return v;
    }
    /// Plays of `clip` the audio device recorded.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const PlayRecord& r : world.audio.Plays())
            if (r.clip == clip) ++n;
        return n;
    }
};

}  // namespace lb::game::test
