#pragma once
// Tap-to-use: a ray from the main camera through the tap (or the mouse when
// "Interact" is pressed) finds a tagged object, and the dispatch acts on every
// interactive component it carries. Taken items and pictures are flown to
// the examine point, shown, and flown on to a screen point to be collected.
// Dropping an inventory icon over the world runs the same dispatch with the
// item's id.

#include "game/EngineTypes.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

#include <cstdint>
#include <string>

namespace lb {
template <class T>
class Schema;
}

namespace lb::game {

class GameControll;
class PlayerController;
class PicturePaper;
class Item;

class Interact : public Component {
public:
    static void Reflect(Schema<Interact>& s);

    // Interact Settings
    GameControll* m_gameController = nullptr;  // hidden, found before the first frame
    float rayDistance = 0;                     // distance of ray to interact
    LayerMask interactLayers{0};               // layers to interact (default as obstacle)
    std::string interactTag;                   // tags for interact
    // UI Settings
    PlayerController* player = nullptr;  // private, the controller's player
    // Pictures Paper Settings
    Transform* m_examineTransform = nullptr;
    Transform* m_paperScreenTransform = nullptr;
    Transform* m_itemScreenTransform = nullptr;
    float m_moveSpeed = 0;  // fraction of the way per second
    float m_paperShowTime = 0;
    float m_itemShowTime = 0;
    bool m_readPaper = false;          // private
    bool m_takeItem = false;           // private
    PicturePaper* m_paper = nullptr;   // private
    Item* m_item = nullptr;            // private
    int m_readState = 0;               // private: 0 to the examine point, 1 shown, 2 to the screen
    int m_itemTakeState = 0;           // private: the same for the item

    /// An inventory icon with item `id` was released over the world.
    void DropItemCheck(int id);

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void CheckRaycastedObject(GameObject* target, int dragID);
    /// The tagged object under a screen point, nullptr when none.
    GameObject* RaycastFrom(Vec2 screenPoint);
    bool PlayerLocked() const;
    void ReadPaper();
    void TakingItem();
    /// Moves `object` a step toward `to`; true once within the distance and angle.
    bool FlyToward(Transform& object, const Transform& to, float maxDistance, float maxDegrees);
    void PlayHere(const AudioClip* clip);
    Sequence WaitForPaperShow(uint64_t flight);
    Sequence WaitForItemShow(uint64_t flight);

    bool m_warnedNoCamera = false;
    // Numbers each flight, so a show timer left from a lost one stays out of the next.
    uint64_t m_paperFlight = 0;
    uint64_t m_itemFlight = 0;
};

}  // namespace lb::game
