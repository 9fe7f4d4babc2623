/*
 * Registers the level's components, along with the ads, player, enemy and inventory ones, in the
 * shared registry under string names. The names are literals independent of the C++ types, so
 * renaming a class leaves its registered name as it was.
 */
#include "game/level/LevelRegistration.h"

#include "game/ads/GDPRS.h"
#include "game/ads/Intersitial.h"
#include "game/enemy/Enemy.h"
#include "game/items/Inventory.h"
#include "game/level/GameControll.h"
#include "game/level/GameEndTrigger.h"
#include "game/level/ItemSpawnPlace.h"
#include "game/level/ItemsSpawner.h"
#include "game/level/SecurityComputer.h"
#include "game/level/Videcam.h"
#include "game/player/PlayerController.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void RegisterLevelComponents() {
    Registry& r = Registry::Get();
    r.Register<GameControll>("GameControll");
    r.Register<GameEndTrigger>("GameEndTrigger");
    r.Register<ItemsSpawner>("ItemsSpawner");
    r.Register<ItemSpawnPlace>("ItemSpawnPlace");
    r.Register<Videcam>("Videcam");
    r.Register<SecurityComputer>("SecurityComputer");
    r.Register<GDPRS>("GDPRS");
    r.Register<Intersitial>("Intersitial");
    // First versions; their own work adds the rest of their fields.
    r.Register<PlayerController>("PlayerController");
    r.Register<Enemy>("Enemy");
    r.Register<Inventory>("Inventory");
    // This type has no include of its own here; its declaration arrives through one of the headers
    // above.
    r.Register<ItemsDatabase>("ItemsDatabase");
}

}  // namespace lb::game
