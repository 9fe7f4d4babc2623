#pragma once
// Enemies on a real navigation mesh built from the scene's own colliders,
// seeing with real ray casts, around the player of PlayerWorld.

#include "game/player/PlayerWorld.h"

#include "game/enemy/Enemy.h"
#include "game/enemy/EnemyInteractPoint.h"
#include "game/enemy/WayPoints.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/NavGeometry.h"

#include <functional>
#include <string>
#include <vector>

namespace lb::game::test {

inline constexpr int kWallLayer = 9;

class EnemyWorld : public PlayerWorld {
protected:
    std::shared_ptr<AudioClip> catchClip = MakeSound("catch"), killClip = MakeSound("kill");

    /// Builds the navigation mesh from the colliders made so far (before any
    /// player or enemy, whose capsules are no ground).
    void BuildNav() {
        std::string error;
        ASSERT_TRUE(NavMeshSystem::Of(scene())->Build(CollectNavGeometry(scene()), {}, error))
            << error;
    }

    /// A route whose children stand at `points`, in that order.
    WayPoints* Route(const std::vector<Vec3>& points) {
        GameObject* r = scene().CreateObject("Route");
        auto* w = r->AddComponent<WayPoints>();
        for (size_t i = 0; i < points.size(); ++i)
            scene()
                .CreateObject("WP" + std::to_string(i), &r->transform())
                ->transform()
                .SetPosition(points[i]);
        return w;
    }

    /// An enemy standing at `feet`, facing +z, head 1.6 m up, the kill point
    /// 1 m in front at the player's capsule height. `configure` runs before
    /// its creation step, as scene values would.
    Enemy* SpawnEnemy(const std::string& name, const Vec3& feet, bool withAgent = true,
                      const std::function<void(Enemy&)>& configure = {}) {
        GameObject* o = scene().CreateObject(name);
        o->SetActive(false);
        o->SetTag("Enemy");
        o->transform().SetPosition(feet);
        if (withAgent) {
            auto* a = o->AddComponent<NavMeshAgent>();
            a->stoppingDistance = 0.5f;
            a->acceleration = 20;
            a->angularSpeed = 360;
        }
        o->AddComponent<Animator>();
        o->AddComponent<AudioSource>()->SetPlayOnAwake(false);
        GameObject* head = scene().CreateObject("Head", &o->transform());
        head->transform().SetLocalPosition({0, 1.6f, 0});
        GameObject* kill = scene().CreateObject("KillPos", &o->transform());
        kill->transform().SetLocalPosition({0, 1, 1});
        auto* e = o->AddComponent<Enemy>();
        e->head = &head->transform();
        e->playerKillPos = &kill->transform();
        e->seeDistance = 20;
        e->enemyFOV = {-70, 70};
        e->lostTime = 4;
        e->patrolTime = 6;
        e->walkSpeed = 3.5f;
        e->killDistance = 0;  // no catch unless a test asks for one
        e->playerLookSpeed = 90;
        e->catchSound = catchClip.get();
        e->killSound = killClip.get();
        if (configure) configure(*e);
        o->SetActive(true);
        return e;
    }

    /// A player standing still where he is put (locked, so he neither walks nor falls).
    PlayerController* StillPlayer(const Vec3& feet) {
        SpawnPlayer(feet);
        player->locked = true;
        return player;
    }
    void PutPlayer(const Vec3& feet) { player->transform().SetPosition(feet + Vec3(0, 1, 0)); }

    /// Frames until `done` holds, at most `seconds`; the game time it took, or -1.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        const double start = world.time.time();
        while (world.time.time() - start < seconds) {
            world.Frame();
            if (done()) return float(world.time.time() - start);
        }
        return -1;
    }
    static Vec3 Pos(const Component* c) { return c->transform().position(); }
    static Vec3 Pos(const Transform* t) { return t->position(); }
    static float FlatDistance(Vec3 a, Vec3 b) {
        a.y = b.y = 0;
        return math::Distance(a, b);
    }
};

}  // namespace lb::game::test
