/*
 * Exposes the two flags by which ItemsSpawner sorts an enabled point into its picture or pill
 * list.
 */
#include "game/level/ItemSpawnPlace.h"

#include "engine/scene/Registry.h"

namespace lb::game {

void ItemSpawnPlace::Reflect(Schema<ItemSpawnPlace>& s) {
    s.Field("m_paperSpawnPoint", &ItemSpawnPlace::m_paperSpawnPoint);
    s.Field("m_eyePillsSpawnPoint", &ItemSpawnPlace::m_eyePillsSpawnPoint);
}

}  // namespace lb::game
