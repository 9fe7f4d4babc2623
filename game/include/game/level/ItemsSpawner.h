#pragma once
// Places the level's pictures and eye pills at random spawn points, each
// template and each point used at most once per run.

#include "game/EngineTypes.h"

#include "engine/scene/Component.h"

#include <vector>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class ItemSpawnPlace;

class ItemsSpawner : public Component {
public:
    static void Reflect(Schema<ItemsSpawner>& s);

    int m_maxPillsCount = 0;
    std::vector<const Template*> m_picturesPrefabs;
    const Template* m_eyePillsPrefab = nullptr;
    std::vector<ItemSpawnPlace*> m_picturesSpawnPoints;  // hidden, filled on creation
    std::vector<ItemSpawnPlace*> m_eyePillsSpawnPoints;  // hidden, filled on creation
    int r_point = 0;                                     // runtime
    int r_pictPref = 0;                                  // runtime

    /// Places `maxPictCount` pictures, or as many as there are templates and
    /// free points (one log line when that is fewer).
    void SpawnPictures(int maxPictCount);
    /// Places up to m_maxPillsCount pills, one per free pill point.
    void SpawnPills();

protected:
    void OnCreate() override;

private:
    GameObject* SpawnAt(const Template& t, ItemSpawnPlace& point);
};

}  // namespace lb::game
