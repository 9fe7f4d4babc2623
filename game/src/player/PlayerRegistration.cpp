/*
 * Ties eight component types for the player, the touch controls and the enemies to text names in
 * the one shared Registry.
 */
#include "game/player/PlayerRegistration.h"

#include "game/controls/ButtonControll.h"
#include "game/controls/JoystickControll.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/EnemyCall.h"
#include "game/enemy/EnemyInteractPoint.h"
#include "game/enemy/EnemyReactionTrigger.h"
#include "game/enemy/WayPoints.h"
#include "game/player/PlayerController.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void RegisterPlayerComponents() {
    Registry& r = Registry::Get();
    // The compiler does not check the text against the type, so renaming a class leaves its
    // registered name as it was until this string is edited too.
    r.Register<PlayerController>("PlayerController");
    r.Register<JoystickControll>("JoystickControll");
    r.Register<ButtonControll>("ButtonControll");
    r.Register<Enemy>("Enemy");
    r.Register<WayPoints>("WayPoints");
    r.Register<EnemyInteractPoint>("EnemyInteractPoint");
    r.Register<EnemyReactionTrigger>("EnemyReactionTrigger");
    r.Register<EnemyCall>("EnemyCall");
}

}  // namespace lb::game
