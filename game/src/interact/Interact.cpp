/*
 * Turns taps, clicks and dropped inventory icons into actions on the object under the pointer.
 * OnUpdate and DropItemCheck both cast a ray and hand the hit to CheckRaycastedObject, with -1 or
 * the dragged item's id. Items and pictures then fly in front of the camera, wait there, fly on to
 * a screen position and are destroyed. OnUpdate drives these flights through a state number: 0
 * flying in, 1 waiting, 2 flying out. One flight runs at a time, whether item or picture.
 */
#include "game/interact/Interact.h"

#include "game/doors/AutomaticDoor.h"
#include "game/doors/Door.h"
#include "game/interact/InteractObject.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/PicturePaper.h"
#include "game/level/GameControll.h"
#include "game/level/SecurityComputer.h"
#include "game/player/PlayerController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

namespace lb::game {

void Interact::Reflect(Schema<Interact>& s) {
    // Interact Settings
    s.Hidden("m_gameController", &Interact::m_gameController);
    s.Field("rayDistance", &Interact::rayDistance);
    s.Field("interactLayers", &Interact::interactLayers);
    s.Field("interactTag", &Interact::interactTag);
    // UI Settings
    s.Private("player", &Interact::player);
    // Pictures Paper Settings
    s.Field("m_examineTransform", &Interact::m_examineTransform);
    s.Field("m_paperScreenTransform", &Interact::m_paperScreenTransform);
    s.Field("m_itemScreenTransform", &Interact::m_itemScreenTransform);
    s.Field("m_moveSpeed", &Interact::m_moveSpeed);
    s.Field("m_paperShowTime", &Interact::m_paperShowTime);
    s.Field("m_itemShowTime", &Interact::m_itemShowTime);
    s.Private("m_readPaper", &Interact::m_readPaper);
    s.Private("m_takeItem", &Interact::m_takeItem);
    s.Private("m_paper", &Interact::m_paper);
    s.Private("m_item", &Interact::m_item);
    s.Private("m_readState", &Interact::m_readState);
    s.Private("m_itemTakeState", &Interact::m_itemTakeState);
    s.Operation("DropItemCheck", &Interact::DropItemCheck);
}

void Interact::OnFirstFrame() {
    // Looked up once. Without a controller, OnUpdate and DropItemCheck ignore input, so the code
    // behind them may use m_gameController unchecked.
    m_gameController = scene().FindFirst<GameControll>();
    if (!m_gameController) {
        Log::Write("Interact: no GameControll in the scene, nothing can be used");
        return;
    }
    player = m_gameController->player;
}

// With no player known this reports unlocked, so a missing player does not block interaction.
bool Interact::PlayerLocked() const {
    return player && player->locked;
}

void Interact::OnUpdate() {
    if (m_gameController && !PlayerLocked()) {
        Input& in = input();
        if (m_gameController->m_mobileTouchInput) {
            // Copied: a dispatch may end the frame's touches (a scene change).
            const std::vector<Touch> touches = in.Touches();
            // Each finger that went down this frame casts its own ray, so two fingers can use two
            // objects in one frame. Fingers resting on the UI are left to the UI.
            for (const Touch& t : touches) {
                if (t.phase != TouchPhase::Began || IsPointerOverUI(scene(), t.fingerId)) continue;
                if (GameObject* hit = RaycastFrom(t.position)) CheckRaycastedObject(hit, -1);
            }
        } else if (in.GetButtonDown("Interact") && !IsPointerOverUI(scene())) {
            if (GameObject* hit = RaycastFrom(in.MousePosition())) CheckRaycastedObject(hit, -1);
        }
    }

    // The flights go on whatever the player does, locked or not.
    if (m_readPaper) ReadPaper();
    if (m_takeItem) TakingItem();
}

// Same path as a tap, but carrying the id of the dropped item, so that locks and item-bound
// objects can compare it with the one they need.
void Interact::DropItemCheck(int id) {
    if (!m_gameController || PlayerLocked()) return;
    Vec2 point = input().MousePosition();
    if (m_gameController->m_mobileTouchInput) {
        if (input().TouchCount() == 0) return;  // no finger, nowhere to drop
        point = input().GetTouch(0).position;
    }
    if (GameObject* hit = RaycastFrom(point)) CheckRaycastedObject(hit, id);
}

GameObject* Interact::RaycastFrom(Vec2 screenPoint) {
    Camera* cam = Camera::main(scene());
    // The flag keeps a scene without a camera from writing this line on every tap.
    if (!cam) {
        if (!m_warnedNoCamera) Log::Write("Interact: no main camera to cast the tap through");
        m_warnedNoCamera = true;
        return nullptr;
    }
    const Ray ray = cam->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    if (!Physics::Raycast(scene(), ray, hit, rayDistance, interactLayers)) return nullptr;
    // A hit without the tag counts as no hit; the ray is not continued to whatever lies behind it.
    if (!hit.gameObject || hit.gameObject->tag() != interactTag) return nullptr;
    return hit.gameObject;
}

void Interact::PlayHere(const AudioClip* clip) {
    if (AudioDevice* a = scene().services().audio; a && clip)
        a->PlayClipAtPoint(*clip, transform().position(), 1.0f);
}

// dragID is -1 for a plain tap, otherwise the id of the item dropped on the target. Both callers
// have checked m_gameController, which is why gc is used here without a test.
void Interact::CheckRaycastedObject(GameObject* target, int dragID) {
    GameControll* gc = m_gameController;
    Inventory* inventory = gc->inventory;

    // Every row whose component the target carries runs, in this order.
    if (auto* usable = target->GetComponent<InteractObject>()) {
        // An id of -1 means no item is needed. With id 7, a tap (-1) shows the tip for item 7,
        // while dropping item 7 uses the object.
        if (usable->m_itemToInteractId == -1) {
            usable->Interact();
        } else if (dragID == usable->m_itemToInteractId) {
            // A one-time object already used takes nothing: the item would be lost.
            if (usable->Use() && usable->m_removeItemAfterUse && inventory)
                inventory->RemoveItem(dragID, 1);
        } else if (!usable->m_used || !usable->m_useOneTime) {
            gc->ShowTip(usable->m_itemToInteractId, 0);
        }
    }

    // Both flags are tested because the two kinds of flight share m_examineTransform. Setting
    // m_takeItem here also keeps the picture branch below from starting if the target carries both
    // components.
    if (auto* item = target->GetComponent<Item>(); item && !m_takeItem && !m_readPaper) {
        PlayHere(item->pickupSound);
        m_takeItem = true;
        m_item = item;
        // A new number makes a wait left over from an earlier item harmless: WaitForItemShow
        // compares it before touching the state.
        ++m_itemFlight;
        m_itemTakeState = 0;
        if (m_examineTransform) item->transform().SetParent(m_examineTransform, true);
    }

    if (target->GetComponent<SecurityComputer>()) gc->SetSecurityCameras();

    if (auto* paper = target->GetComponent<PicturePaper>(); paper && !m_readPaper && !m_takeItem) {
        paper->ShowPaper();
        PlayHere(paper->m_pickupSound);
        m_readPaper = true;
        m_paper = paper;
        ++m_paperFlight;
        m_readState = 0;
        if (m_examineTransform) paper->transform().SetParent(m_examineTransform, true);
    }

    if (auto* door = target->GetComponent<Door>()) door->Interact();

    if (auto* door = target->GetComponent<AutomaticDoor>()) {
        // The order gives the tip its priority: a jammed door reports that first, then a missing
        // key, and lack of power only when it is neither jammed nor locked.
        if (door->m_jamned) {
            gc->ShowTip(-1, 1);
        } else if (door->m_locked) {
            // While the unlock runs the door is still locked; a second key
            // would be used up for nothing.
            if (door->unlocking()) return;
            if (dragID == door->m_keyId) {
                if (inventory) inventory->RemoveItem(door->m_keyId, 1);
                door->Unlock();
            } else {
                gc->ShowTip(door->m_keyId, 0);
            }
        } else if (door->m_needPower) {
            gc->ShowTip(-1, 5);
        }
    }
}

// Moves a share t of the remaining way per call and returns true once both distance and angle are
// within the limits. At speed 5 and a 0.02 s frame t is 0.1, so the gap shrinks by a tenth and
// never quite closes; hence the tolerances. The clamp stops a long frame from overshooting.
bool Interact::FlyToward(Transform& object, const Transform& to, float maxDistance,
                         float maxDegrees) {
    const float t = std::clamp(m_moveSpeed * time().deltaTime(), 0.0f, 1.0f);
    object.SetPosition(math::Slerp(object.position(), to.position(), t));
    object.SetRotation(math::Slerp(object.rotation(), to.rotation(), t));
    return math::Distance(object.position(), to.position()) <= maxDistance &&
           math::Angle(object.rotation(), to.rotation()) <= maxDegrees;
}

void Interact::ReadPaper() {
    if (!m_paper || m_paper->destroyed() || !m_examineTransform || !m_paperScreenTransform) {
        // The picture went away mid-flight (or the scene lacks a target):
        // free the flight, or no picture could ever be read again.
        Log::Write("Interact: picture flight ended without its picture or targets");
        m_readPaper = false;
        m_paper = nullptr;
        m_readState = 0;
        return;
    }
    Transform& paper = m_paper->transform();
    if (m_readState == 0) {
        if (!FlyToward(paper, *m_examineTransform, 0.5f, 0.5f)) return;
        // Snaps away the remainder that FlyToward's tolerance left, so the picture rests exactly
        // on the examine point.
        paper.SetPositionAndRotation(m_examineTransform->position(), m_examineTransform->rotation());
        // State 1 matches neither branch, so the picture stays put until WaitForPaperShow sets 2.
        m_readState = 1;
        m_paper->ReadPaper();
        StartSequence(WaitForPaperShow(m_paperFlight));
        m_gameController->SetEffect(m_paper->m_pictureEffectType);
    } else if (m_readState == 2) {
        if (!FlyToward(paper, *m_paperScreenTransform, 1.0f, 1.0f)) return;
        // The icon must be taken before the picture is destroyed and m_paper cleared.
        m_gameController->m_nextPicture = m_paper->m_pictureIconUI;
        m_readState = 0;
        m_readPaper = false;
        scene().Destroy(&m_paper->gameObject());
        m_paper = nullptr;
        m_gameController->AddPaperPicture();
    }
}

// The flight number is copied into the sequence when it starts. If picture 1 vanishes during its
// wait and picture 2 is picked up, the old wait finds 1 against 2 and leaves the new state alone.
Sequence Interact::WaitForPaperShow(uint64_t flight) {
    co_await WaitSeconds(m_paperShowTime);
    if (flight == m_paperFlight) m_readState = 2;  // not a later picture's show
}

// Follows the same three states as ReadPaper, with the item ending up in the inventory.
void Interact::TakingItem() {
    if (!m_item || m_item->destroyed() || !m_examineTransform || !m_itemScreenTransform) {
        Log::Write("Interact: item flight ended without its item or targets");
        m_takeItem = false;
        m_item = nullptr;
        m_itemTakeState = 0;
        return;
    }
    Transform& item = m_item->transform();
    if (m_itemTakeState == 0) {
        if (!FlyToward(item, *m_examineTransform, 0.5f, 0.5f)) return;
        item.SetPositionAndRotation(m_examineTransform->position(), m_examineTransform->rotation());
        m_itemTakeState = 1;
        m_gameController->ShowTip(m_item->itemID, 6);
        StartSequence(WaitForItemShow(m_itemFlight));
    } else if (m_itemTakeState == 2) {
        if (!FlyToward(item, *m_itemScreenTransform, 1.0f, 1.0f)) return;
        m_itemTakeState = 0;
        // Id and count are read from the item, so this has to come before Destroy. Without an
        // inventory the item still disappears and the flight ends.
        if (m_gameController->inventory)
            m_gameController->inventory->AddItem(m_item->itemID, m_item->itemCount);
        m_takeItem = false;
        scene().Destroy(&m_item->gameObject());
        m_item = nullptr;
    }
}

Sequence Interact::WaitForItemShow(uint64_t flight) {
    co_await WaitSeconds(m_itemShowTime);
    if (flight == m_itemFlight) m_itemTakeState = 2;
}

}  // namespace lb::game
