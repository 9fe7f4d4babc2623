/*
 * Builds a complete level in code and drives it with simulated input, one fixed frame at a time.
 * SetUp registers the component types and makes the assets; Build then creates the scene, stores
 * pointers to its main objects in the fixture and runs the first frame. Tests add objects after
 * Build, run a frame and tap through screen points computed from the camera. Results are read back
 * from the components, the tip line, the inventory and the sounds recorded by the null audio
 * device. The scene owns the objects behind the raw pointers, so these can't be used before Build.
 */
#pragma once
// A small level for the interaction: the controller with its inventory and
// catalogue, a player, the main camera looking down +z from the origin, the
// interaction with its examine and screen points, a canvas with the game
// panel, the slot panel and the tip line, and helpers to put tappable
// things in front of the camera and to tap them with a finger or the mouse.

#include "support/TestWorld.h"

#include "game/doors/AutomaticDoor.h"
#include "game/doors/Door.h"
#include "game/doors/DoorTrigger.h"
#include "game/enemy/Enemy.h"
#include "game/interact/Interact.h"
#include "game/interact/InteractObject.h"
#include "game/interact/InteractRegistration.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/items/ItemDrag.h"
#include "game/items/PicturePaper.h"
#include "game/level/GameControll.h"
#include "game/level/LevelRegistration.h"
#include "game/level/SecurityComputer.h"
#include "game/level/Videcam.h"
#include "game/player/PlayerController.h"

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lb::game::test {

// 800 silent samples at 8000 per second in one channel make a clip of 0.1 seconds. Tests tell
// clips apart by name.
inline std::shared_ptr<AudioClip> Sound(const std::string& name) {
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<int16_t>(800, 0));
}

inline std::unique_ptr<AnimationClip> Clip(const std::string& name, float length) {
    auto c = std::make_unique<AnimationClip>();
    c->name = name;
    c->assetName = name;
    c->length = length;
    return c;
}

class InteractTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Assets first: they outlive the world's scene, whose components use them.
    NullAudioDevice audio;
    std::vector<std::shared_ptr<AudioClip>> sounds;
    std::vector<std::unique_ptr<AnimationClip>> clips;
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::unique_ptr<Template> slotTemplate;
    lb::test::TestWorld world;

    // The pointers from here down to the papers count are filled by Build and are null until then.
    // They don't own what they point to.
    GameControll* gc = nullptr;
    Inventory* inventory = nullptr;
    ItemsDatabase* catalogue = nullptr;
    PlayerController* player = nullptr;
    Camera* camera = nullptr;
    Interact* interact = nullptr;
    Transform* examine = nullptr;
    Transform* paperScreen = nullptr;
    Transform* itemScreen = nullptr;
    GameObject* canvas = nullptr;
    GameObject* gamePanel = nullptr;
    GameObject* slotPanel = nullptr;
    Text* tip = nullptr;
    Text* papersCount = nullptr;
    const Sprite* emptyIcon = nullptr;
    const Sprite* keyIcon = nullptr;
    const Sprite* crowbarIcon = nullptr;
    const Sprite* fuseIcon = nullptr;

    /// Runs inside the scene build, after the standard objects exist and
    /// before any creation step.
    std::function<void(Scene&)> extra;

    // Registration comes first because the slot template names its component types as text. The
    // scene itself is left to Build, so a test can still set `extra` or choose touch mode.
    void SetUp() override {
        RegisterUiComponents();
        RegisterAnimComponents();
        RegisterAudioComponents();
        RegisterPhysicsComponents();
        RegisterCameraComponents();
        RegisterLevelComponents();
        RegisterInteractComponents();
        // Plays are recorded by this device instead of being heard, and PointSounds reads them
        // back.
        world.services.audio = &audio;
        // Screen points, the canvas and the tests' taps all rest on this size; its middle is (400,
        // 300).
        world.services.screenSize = Vec2{800, 600};
        world.time.SetFixedStep(kFrame);  // one physics step a frame
        emptyIcon = MakeSprite("empty");
        keyIcon = MakeSprite("key");
        crowbarIcon = MakeSprite("crowbar");
        fuseIcon = MakeSprite("fuse");
        slotTemplate = std::make_unique<Template>();
        slotTemplate->name = "slot";
        // The slot refers to its icon and count text by the names of the child objects below, so
        // renaming a child means changing the reference too. The icon is 60 by 60, which is the
        // area a test can place over an object to block a tap.
        slotTemplate->root = Json::parse(R"({
          "name": "Slot",
          "components": [
            { "type": "RectTransform", "sizeDelta": [80, 80] },
            { "type": "Slot", "m_icon": "Icon", "m_countText": "Count" }
          ],
          "children": [
            { "name": "Icon", "components": [
                { "type": "RectTransform", "sizeDelta": [60, 60] },
                { "type": "Image" },
                { "type": "ItemDrag" } ] },
            { "name": "Count", "components": [
                { "type": "RectTransform", "sizeDelta": [20, 20] },
                { "type": "Text" } ] }
          ]
        })");
    }

    // The returned pointer stays valid as more sprites are added: a growing vector moves the
    // owning pointers, not the sprites themselves.
    const Sprite* MakeSprite(const std::string& name) {
        auto s = std::make_unique<Sprite>();
        s->name = name;
        sprites.push_back(std::move(s));
        return sprites.back().get();
    }
    const AudioClip* MakeSound(const std::string& name) {
        sounds.push_back(Sound(name));
        return sounds.back().get();
    }
    const AnimationClip* MakeClip(const std::string& name, float length) {
        clips.push_back(Clip(name, length));
        return clips.back().get();
    }
    // Both anchors are set to the same point, so the rectangle doesn't stretch with its parent and
    // `size` is its full width and height.
    GameObject* UiObject(Scene& s, const std::string& name, Transform* parent, Vec2 anchor,
                         Vec2 size) {
        GameObject* o = s.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        return o;
    }

    /// Builds and loads the level, runs one frame and frees the player.
    void Build(bool touchMode = false) {
        // The builder runs inside LoadNow below and fills the fixture's pointers through `this`.
        // Anything put in `extra` must therefore be set before Build is called.
        world.scenes->AddScene("Level", [this, touchMode](Scene& s) {
            GameObject* level = s.CreateObject("GameControll");
            gc = level->AddComponent<GameControll>();
            inventory = level->AddComponent<Inventory>();
            catalogue = level->AddComponent<ItemsDatabase>();
            // Each entry's id equals its position, which the tests rely on when they use one
            // number for both. The last valid position is 3.
            catalogue->Items = {{"Eye pill", 0, nullptr},
                                {"Key", 1, keyIcon},
                                {"Crowbar", 2, crowbarIcon},
                                {"Fuse", 3, fuseIcon}};

            GameObject* p = s.CreateObject("Player");
            p->SetTag("Player");
            p->transform().SetPosition({0, 0, -1});
            player = p->AddComponent<PlayerController>();
            p->AddComponent<AudioSource>()->SetPlayOnAwake(false);

            GameObject* cam = s.CreateObject("MainCamera");
            cam->SetTag("MainCamera");
            camera = cam->AddComponent<Camera>();
            // The examine and screen points are children of the camera, so they keep their place
            // in its view wherever it moves.
            examine = &s.CreateObject("Examine", &cam->transform())->transform();
            examine->SetLocalPosition({0, 0, 1});
            paperScreen = &s.CreateObject("PaperScreen", &cam->transform())->transform();
            // The screen point is 11 units ahead and the examine point 1, which leaves a gap of 10
            // for the second leg of a flight.
            paperScreen->SetLocalPosition({0, 0, 11});
            itemScreen = &s.CreateObject("ItemScreen", &cam->transform())->transform();
            itemScreen->SetLocalPosition({0, 0, 11});

            GameObject* io = s.CreateObject("Interact");
            // Set apart from both the camera and the player, so a sound played at this object can
            // be told from one played at either of them.
            io->transform().SetPosition({0, 0, -0.5f});
            interact = io->AddComponent<Interact>();
            interact->rayDistance = 50;
            // All 32 layer bits are on; a test that needs a layer left out replaces the mask after
            // Build.
            interact->interactLayers = LayerMask{0xFFFFFFFFu};
            interact->interactTag = "Interact";
            interact->m_examineTransform = examine;
            interact->m_paperScreenTransform = paperScreen;
            interact->m_itemScreenTransform = itemScreen;
            interact->m_moveSpeed = 6;  // a tenth of the way per 1/60 s frame
            interact->m_paperShowTime = 2;
            interact->m_itemShowTime = 1;

            canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>();
            gamePanel = UiObject(s, "GamePanel", &canvas->transform(), {0.5f, 0.5f}, {800, 600});
            slotPanel = UiObject(s, "Slots", &canvas->transform(), {0.1f, 0.1f}, {80, 80});
            tip = UiObject(s, "Tip", &canvas->transform(), {0.5f, 0.9f}, {400, 30})
                      ->AddComponent<Text>();
            papersCount = UiObject(s, "Papers", &canvas->transform(), {0.9f, 0.9f}, {60, 30})
                              ->AddComponent<Text>();

            gc->m_mobileTouchInput = touchMode;
            gc->gameControllPanel = gamePanel;
            gc->m_TipText = tip;
            gc->m_TipShowTime = 3;
            gc->m_currentPapersCountText = papersCount;
            gc->m_needPicturesCount = 3;
            inventory->m_slotsContent = &slotPanel->transform();
            // A plain pointer to the template the fixture owns. The template is declared before
            // the world and so is destroyed after it.
            inventory->m_slotPrefab = slotTemplate.get();
            inventory->m_emptySprite = emptyIcon;

            if (extra) extra(s);
            return true;
        });
        // A failed assertion returns from Build but not from the calling test, which would then go
        // on with null pointers.
        ASSERT_TRUE(world.scenes->LoadNow("Level"));
        world.Frame();
        player->locked = false;  // past the intro
        // Drops whatever was played during loading and the first frame, so sound counts start from
        // zero for the test.
        audio.Clear();
    }

    Scene& scene() { return world.scene(); }

    /// A tagged box of `size` in front of the camera.
    GameObject* Tappable(const std::string& name, Vec3 at, float size = 0.5f) {
        GameObject* o = scene().CreateObject(name);
        o->SetTag("Interact");
        o->transform().SetPosition(at);
        // The collider is a cube centred on the object. ScreenOf projects that centre, so a tap
        // there aims at the middle of the cube.
        o->AddComponent<BoxCollider>()->size = Vec3(size);
        return o;
    }
    Vec2 ScreenOf(Vec3 world) const {
        // The depth in z is dropped, as input needs only the two screen coordinates. The parameter
        // hides the fixture's `world` inside this function.
        const Vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vec2 ScreenOf(const GameObject* o) const { return ScreenOf(o->transform().position()); }

    /// One tap at a screen point, delivered in the next frame, which runs.
    void TapAt(Vec2 point) {
        // Follows the mode chosen in Build, so the same test code works for both kinds of input.
        // Begin and end, or press and release, are both given before the frame, so nothing is left
        // held for the next tap.
        if (gc->m_mobileTouchInput) {
            world.input.TouchBegin(7, point);
            world.input.TouchEnd(7);
        } else {
            world.input.SetMousePosition(point);
            world.input.PressButton("Interact");
            world.input.ReleaseButton("Interact");
        }
        world.Frame();
    }
    void Tap(const GameObject* o) { TapAt(ScreenOf(o)); }

    /// Frames until `done` holds; the number of frames run, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        // A frame runs before the first check, so a condition that already holds still gives 1 and
        // never 0. Callers test for a result above 0 to rule out the -1. The default limit of 2000
        // frames is about 33 seconds of game time.
        for (int n = 1; n <= limit; ++n) {
            world.Frame();
            if (done()) return n;
        }
        return -1;
    }

    std::vector<PlayRecord> PointSounds(const std::string& clip) const {
        std::vector<PlayRecord> out;
        // Keeps the plays made at a point in the world and leaves out the others, in the order
        // they were recorded. The records are copied, so the result stays usable after the device
        // is cleared.
        for (const PlayRecord& r : audio.Plays())
            if (r.atPoint && r.clip == clip) out.push_back(r);
        return out;
    }
    bool TipShown(const std::string& text) const {
        // The text alone isn't enough: a hidden tip line can still hold its last message, so the
        // object has to be active as well.
        return tip->gameObject().activeSelf() && tip->text == text;
    }
    /// The slots' item ids, in order.
    std::vector<int> SlotIds() const {
        std::vector<int> ids;
        // An empty entry gives -99, so it shows up as a mismatch in a comparison instead of
        // crashing the test.
        for (const Slot* s : inventory->m_slots) ids.push_back(s ? s->m_itemID : -99);
        return ids;
    }
    int HeldCount(int id) const {
        // A negative index means that no slot has the item, which counts as 0. The check also
        // keeps the cast to size_t from turning it into a huge index.
        const int i = inventory->GetSlotWithSameItem(id);
        return i < 0 ? 0 : inventory->m_slots[size_t(i)]->m_itemCount;
    }
    Animation* AddAnimation(GameObject* o, const std::vector<std::pair<std::string, float>>& named) {
        auto* a = o->AddComponent<Animation>();
        // Off so that a clip seen playing was started by the code under test and not by the
        // component itself.
        a->playAutomatically = false;
        for (const auto& [name, length] : named) a->clips.push_back(MakeClip(name, length));
        return a;
    }
};

}  // namespace lb::game::test
