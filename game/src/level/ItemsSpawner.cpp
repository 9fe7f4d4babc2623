/*
 * Places pictures and eye pills at randomly drawn spawn points. Creation gathers the enabled
 * points into one list per kind, and the two spawn methods then draw from those lists, so they
 * need creation to have run first. A used entry is erased, which keeps a point from being drawn
 * twice and leaves a repeated call only the remainder.
 */
#include "game/level/ItemsSpawner.h"

#include "game/level/ItemSpawnPlace.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <algorithm>

namespace lb::game {

void ItemsSpawner::Reflect(Schema<ItemsSpawner>& s) {
    s.Field("m_maxPillsCount", &ItemsSpawner::m_maxPillsCount);
    s.Field("m_picturesPrefabs", &ItemsSpawner::m_picturesPrefabs);
    s.Field("m_eyePillsPrefab", &ItemsSpawner::m_eyePillsPrefab);
    s.Hidden("m_picturesSpawnPoints", &ItemsSpawner::m_picturesSpawnPoints);
    s.Hidden("m_eyePillsSpawnPoints", &ItemsSpawner::m_eyePillsSpawnPoints);
    s.Private("r_point", &ItemsSpawner::r_point);
    s.Private("r_pictPref", &ItemsSpawner::r_pictPref);
    s.Operation("SpawnPictures", &ItemsSpawner::SpawnPictures);
    s.Operation("SpawnPills", &ItemsSpawner::SpawnPills);
}

void ItemsSpawner::OnCreate() {
    // A point flagged for both kinds is a picture point only.
    for (ItemSpawnPlace* p : scene().FindAll<ItemSpawnPlace>()) {
        // The enabled state is read just here, so a point switched on later stays out of both
        // lists.
        if (!p->enabled()) continue;
        if (p->m_paperSpawnPoint)
            m_picturesSpawnPoints.push_back(p);
        else if (p->m_eyePillsSpawnPoint)
            m_eyePillsSpawnPoints.push_back(p);
    }
}

GameObject* ItemsSpawner::SpawnAt(const Template& t, ItemSpawnPlace& point) {
    Transform& at = point.transform();
    return scene().Instantiate(t, at.position(), at.rotation(), &at);
}

void ItemsSpawner::SpawnPictures(int maxPictCount) {
    // Points or templates (or a lost reference) may be fewer than asked:
    // place what we can and say so, the level cannot be won then.
    std::erase(m_picturesPrefabs, nullptr);
    // Nulls must go before the sizes are taken: they would inflate the count and be dereferenced
    // when drawn.
    std::erase(m_picturesSpawnPoints, nullptr);
    // A negative request becomes zero, so it places nothing and logs nothing.
    const int wanted = std::max(maxPictCount, 0);
    // Each picture uses up one template and one point, so the shorter list sets the limit: 5
    // wanted with 4 templates and 3 points places 3.
    const int possible = int(std::min(m_picturesPrefabs.size(), m_picturesSpawnPoints.size()));
    const int count = std::min(wanted, possible);
    if (count < wanted)
        Log::Write("ItemsSpawner: only " + std::to_string(count) + " of " + std::to_string(wanted) +
                   " pictures placed (" + std::to_string(m_picturesPrefabs.size()) +
                   " templates, " + std::to_string(m_picturesSpawnPoints.size()) +
                   " picture spawn points)");
    for (int i = 0; i < count; ++i) {
        // Point first, then template: the order of the draws is part of the level's luck.
        r_point = random().Range(0, int(m_picturesSpawnPoints.size()));
        r_pictPref = random().Range(0, int(m_picturesPrefabs.size()));
        // Spawning comes before the erasures because both indices refer to the lists as they were
        // when drawn.
        SpawnAt(*m_picturesPrefabs[size_t(r_pictPref)], *m_picturesSpawnPoints[size_t(r_point)]);
        m_picturesPrefabs.erase(m_picturesPrefabs.begin() + r_pictPref);
        m_picturesSpawnPoints.erase(m_picturesSpawnPoints.begin() + r_point);
    }
}

// Unlike pictures, pills share a single template that is not used up, so only the points shrink.
void ItemsSpawner::SpawnPills() {
    std::erase(m_eyePillsSpawnPoints, nullptr);
    if (!m_eyePillsPrefab) {
        if (m_maxPillsCount > 0 && !m_eyePillsSpawnPoints.empty())
            Log::Write("ItemsSpawner: no eye-pill template set, no pills placed");
        return;
    }
    for (int i = 0; i < m_maxPillsCount; ++i) {
        // With 5 pills allowed and 3 points, the fourth pass stops here, before a draw from an
        // empty range.
        if (m_eyePillsSpawnPoints.empty()) break;  // the rest would all be skipped
        r_point = random().Range(0, int(m_eyePillsSpawnPoints.size()));
        SpawnAt(*m_eyePillsPrefab, *m_eyePillsSpawnPoints[size_t(r_point)]);
        m_eyePillsSpawnPoints.erase(m_eyePillsSpawnPoints.begin() + r_point);
    }
}

}  // namespace lb::game
