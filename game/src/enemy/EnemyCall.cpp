/*
 * Sends enemies to this object's position: objects tagged Enemy are gathered once on creation, and
 * a call reaches those still alive, though Enemy ignores it while seeing the player.
 */
#include "game/enemy/EnemyCall.h"

#include "game/enemy/Enemy.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace lb::game {

void EnemyCall::Reflect(Schema<EnemyCall>& s) {
    s.Hidden("enemy", &EnemyCall::enemy);
    s.Operation("CallEnemy", &EnemyCall::CallEnemy);
}

void EnemyCall::OnCreate() {
    enemy = scene().FindAllWithTag("Enemy");
}

void EnemyCall::CallEnemy() {
    const Vec3 here = transform().position();
    for (GameObject* o : enemy)
        if (o)
            if (Enemy* e = o->GetComponent<Enemy>()) e->CallEnemy(here);
}

}  // namespace lb::game
