/*
 * Assembles a playable level without asset files and gives tests direct pointers to its parts.
 * Build registers a scene function that creates the objects, wires the controller, runs the test's
 * extra hook and is then loaded at once; BuildAndPlay goes on past the intro until the player is
 * free. The fixture owns the sounds, clips and templates, while the scene owns the objects, so the
 * object pointers are renewed by each Build and stale once the level has been left. Sounds and ad
 * requests are read back from the recording services through the helpers at the end.
 */
#pragma once
// A small level built in code: the controller with its spawner, inventory
// and catalogue, a player with a view camera and an audio source, three
// enemies in two modes plus one in no mode, the panels, texts, sliders and
// fade animations the controller drives, and a loading scene to leave to.

#include "support/TestAssets.h"
#include "support/TestWorld.h"

#include "game/enemy/Enemy.h"
#include "game/items/Inventory.h"
#include "game/level/GameControll.h"
#include "game/level/ItemSpawnPlace.h"
#include "game/level/ItemsSpawner.h"
#include "game/level/LevelRegistration.h"
#include "game/level/Videcam.h"
#include "game/player/PlayerController.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lb::game::test {

using ::lb::test::MakeSound;

// The clip carries no curves, only a name to be played by and a length, which is enough for checks
// of what is playing and for how long.
inline AnimationClip MakeClip(const std::string& name, float length) {
    AnimationClip c;
    c.name = name;
    c.assetName = name;
    c.length = length;
    return c;
}

class LevelTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The device, sounds and clips are declared before the world so that they
    // outlive its scene, whose components use them while they are torn down.
    NullAudioDevice audio;
    // Owned here; the controller receives plain pointers to them in Build.
    std::shared_ptr<AudioClip> type1 = MakeSound("type1"), type2 = MakeSound("type2"),
                               space = MakeSound("space"), camOn = MakeSound("camOn"),
                               camOff = MakeSound("camOff"), camChange = MakeSound("camChange");
    AnimationClip fadeInClip = MakeClip("FadeIn", 0.5f), fadeOutClip = MakeClip("FadeOut", 0.5f),
                  pillClip = MakeClip("AddPill", 0.4f), pictureClip = MakeClip("AddPicture", 0.4f);
    // Held through unique_ptr so that the addresses handed to the spawner stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<Template>> templates;
    // Members are destroyed in reverse order, so the world and its scene go first, while the
    // sounds, clips and templates above still exist.
    lb::test::TestWorld world;

    // Null until Build has run the scene function that fills these pointers in.
    GameControll* gc = nullptr;
    ItemsSpawner* spawner = nullptr;
    ItemsDatabase* catalogue = nullptr;
    PlayerController* player = nullptr;
    GameObject* playerCamera = nullptr;
    Enemy* e0 = nullptr;     // mode 0
    Enemy* e1 = nullptr;     // mode 1
    Enemy* e2 = nullptr;     // mode 1
    Enemy* loner = nullptr;  // in no mode
    Text* tipText = nullptr;
    Text* eyesText = nullptr;
    Text* papersText = nullptr;
    Text* introText = nullptr;
    Text* roomText = nullptr;
    Slider* volumeSlider = nullptr;
    Slider* sensitivitySlider = nullptr;
    Image* currentPicture = nullptr;
    Animation* fade = nullptr;
    Animation* pillAnim = nullptr;
    Animation* pictureAnim = nullptr;
    GameObject* introPanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* gameOverPanel = nullptr;
    GameObject* gameWinPanel = nullptr;
    GameObject* controlsPanel = nullptr;
    GameObject* eyesPanel = nullptr;
    GameObject* camsPanel = nullptr;

    /// Runs inside the scene build, after the standard objects exist and
    /// before any creation step (add objects, change settings).
    std::function<void(Scene&)> extra;

    void SetUp() override {
        // Registration and the audio service have to be in place before a level is built, since
        // the scene's components are created against them.
        RegisterLevelComponents();
        world.services.audio = &audio;
        world.ads.Initialize();
        // An empty scene, just enough to be loaded when the level is left. The menu scene is only
        // ever a name in these levels.
        world.scenes->AddScene("Loading", [](Scene&) { return true; });
    }

    GameObject* Panel(Scene& s, const std::string& name, bool active = true) {
        GameObject* o = s.CreateObject(name);
        o->SetActive(active);
        return o;
    }
    Text* AddText(Scene& s, const std::string& name) {
        return s.CreateObject(name)->AddComponent<Text>();
    }
    Animation* AddAnimation(Scene& s, const std::string& name,
                            std::vector<const AnimationClip*> clips) {
        auto* a = s.CreateObject(name)->AddComponent<Animation>();
        // Nothing plays by itself, so an animation found running was started by the controller.
        a->playAutomatically = false;
        a->clips = std::move(clips);
        return a;
    }
    Enemy* AddEnemy(Scene& s, const std::string& name, Vec3 at) {
        GameObject* o = s.CreateObject(name);
        o->SetTag("Enemy");
        o->transform().SetPosition(at);
        auto* e = o->AddComponent<Enemy>();
        // These values match neither of the two difficulty modes set up in Build, so a test can
        // tell whether a mode's settings have been applied to the enemy.
        e->seeDistance = 99;
        e->enemyFOV = {-1, 1};
        e->lostTime = 99;
        e->walkSpeed = 99;
        GameObject* cam = s.CreateObject("HeadCamera", &o->transform());
        // Starts off, like the camera views below, so that a view which is on must have been
        // switched on during play.
        cam->SetActive(false);
        e->m_enemyHeadCamera = cam;
        return e;
    }
    Videcam* AddVidecam(Scene& s, const std::string& room, Vec3 at) {
        GameObject* o = s.CreateObject("Videcam" + room);
        o->transform().SetPosition(at);
        auto* v = o->AddComponent<Videcam>();
        v->m_cameraRoonName = room;
        v->m_camera = s.CreateObject("View", &o->transform());
        v->m_camera->SetActive(false);
        return v;
    }
    ItemSpawnPlace* AddPoint(Scene& s, const std::string& name, Vec3 at, bool paper, bool pill) {
        GameObject* o = s.CreateObject(name);
        o->transform().SetPosition(at);
        // Both flags are set straight after the component is added, while the scene is still being
        // built, because the spawner sorts points by them.
        auto* p = o->AddComponent<ItemSpawnPlace>();
        p->m_paperSpawnPoint = paper;
        p->m_eyePillsSpawnPoint = pill;
        return p;
    }
    const Template* AddTemplate(const std::string& name) {
        auto t = std::make_unique<Template>();
        t->name = name;
        // The smallest possible template: one object with a name and no components. The name is
        // what tests look for under a spawn point.
        t->root = Json{{"name", name}};
        templates.push_back(std::move(t));
        return templates.back().get();
    }

    /// Builds and loads the level; creation steps have run, no frame yet.
    void Build() {
        // The function captures the fixture and runs when the level is loaded, so extra is read at
        // that moment and must be set before Build is called.
        world.scenes->AddScene("Level", [this](Scene& s) {
            GameObject* level = s.CreateObject("GameControll");
            gc = level->AddComponent<GameControll>();
            spawner = level->AddComponent<ItemsSpawner>();
            level->AddComponent<Inventory>();
            catalogue = level->AddComponent<ItemsDatabase>();
            // Neither entry has a sprite, so the catalogue offers names and ids only.
            catalogue->Items = {{"Eye pill", 0, nullptr}, {"Key", 1, nullptr}};

            GameObject* p = s.CreateObject("Player");
            p->SetTag("Player");
            player = p->AddComponent<PlayerController>();
            // The source stays silent on its own, so a sound recorded for the player was played by
            // the controller or the player.
            p->AddComponent<AudioSource>()->SetPlayOnAwake(false);
            playerCamera = s.CreateObject("Camera", &p->transform());
            player->cameraTransform = &playerCamera->transform();

            // The four enemies stand at different distances, and the nearest, at 5, belongs to no
            // mode. Code that picked enemies by distance or by tag alone would take it.
            e0 = AddEnemy(s, "Enemy0", {0, 0, 30});
            e1 = AddEnemy(s, "Enemy1", {0, 0, 12});
            e2 = AddEnemy(s, "Enemy2", {0, 0, 40});
            loner = AddEnemy(s, "Loner", {0, 0, 5});

            tipText = AddText(s, "Tip");
            eyesText = AddText(s, "EyesCount");
            papersText = AddText(s, "PapersCount");
            introText = AddText(s, "IntroText");
            roomText = AddText(s, "RoomName");
            volumeSlider = s.CreateObject("Volume")->AddComponent<Slider>();
            sensitivitySlider = s.CreateObject("Sensitivity")->AddComponent<Slider>();
            // Widened for the sensitivity, whose values may go beyond the volume slider's range.
            sensitivitySlider->maxValue = 10;
            currentPicture = s.CreateObject("CurrentPicture")->AddComponent<Image>();
            fade = AddAnimation(s, "Fade", {&fadeInClip, &fadeOutClip});
            pillAnim = AddAnimation(s, "PillCounter", {&pillClip});
            pictureAnim = AddAnimation(s, "PictureCounter", {&pictureClip});
            // Panels start in a mix of states. The intro is hidden although play begins with it,
            // and the pause panel is visible, so the controller has to set both to reach the
            // proper start.
            introPanel = Panel(s, "IntroPanel", false);
            pausePanel = Panel(s, "PausePanel");
            gameOverPanel = Panel(s, "GameOverPanel", false);
            gameWinPanel = Panel(s, "GameWinPanel", false);
            controlsPanel = Panel(s, "ControlsPanel");
            eyesPanel = Panel(s, "EyesPanel");
            camsPanel = Panel(s, "CamsPanel", false);

            gc->m_loadingSceneName = "Loading";
            gc->m_mainMenuSceneName = "Menu";
            gc->m_eyesPillsCountText = eyesText;
            gc->m_eyesPillsAnimationUI = pillAnim;
            gc->m_addEyesPillsAnimation = "AddPill";
            gc->m_maxWatchTime = 10;
            // Modes of one and of two enemies; loner is left out on purpose, so it shows how the
            // controller treats an enemy that no mode lists.
            gc->m_enemyModes = {{"One", 0, {e0}}, {"Two", 1, {e1, e2}}};
            // The third value is the XP multiplier: 1.0 for Normal and 0.25 for Hard. The
            // remaining values differ between the two, so a mix-up of modes shows.
            gc->m_difficultyModes = {{"Normal", 0, 1.0f, 10, 2, 3, {-60, 60}},
                                     {"Hard", 2, 0.25f, 20, 4, 5, {-80, 80}}};
            gc->m_videcamChangeSound = camChange.get();
            gc->m_videcamOnSound = camOn.get();
            gc->m_videcamOffSound = camOff.get();
            gc->videcamControllPanel = camsPanel;
            gc->m_videcamRoomNameText = roomText;
            gc->fadeScreen = fade;
            gc->fadeOutAnimName = "FadeOut";
            gc->fadeInAnimName = "FadeIn";
            gc->enemyEyesControllPanel = eyesPanel;
            gc->gameControllPanel = controlsPanel;
            gc->pausePanel = pausePanel;
            gc->gameOverPanel = gameOverPanel;
            gc->gameWinPanel = gameWinPanel;
            gc->volumeSlider = volumeSlider;
            gc->sensitivitySlider = sensitivitySlider;
            gc->m_TipText = tipText;
            gc->m_TipShowTime = 3;
            gc->m_currentPicture = currentPicture;
            gc->m_currentPapersCountText = papersText;
            // No pictures are wanted by default, so a level without spawn points builds without a
            // shortage line in the log. Tests that need pictures raise this in extra.
            gc->m_needPicturesCount = 0;
            gc->m_paperPicturesAnimationUI = pictureAnim;
            gc->m_addPaperPictureAnimation = "AddPicture";
            gc->m_cutsceneText = "Hello";
            gc->m_cutscenePanel = introPanel;
            gc->m_printSpeed = 0.05f;
            gc->m_cutsceneTextArea = introText;
            gc->m_printSound = {type1.get(), type2.get()};
            gc->m_printSpaceSound = space.get();

            // Last, so that a test can override any of the settings above as well as add objects.
            if (extra) extra(s);
            return true;
        });
        // The assertion returns from Build only. A test would carry on with unset pointers, so
        // look for this failure first when several appear together.
        ASSERT_TRUE(world.scenes->LoadNow("Level"));
    }

    /// Builds the level, dismisses the intro and waits until play begins.
    void BuildAndPlay() {
        Build();
        world.Frame();
        gc->SkipCutscene();
        // Twice the length of a 0.5 second fade clip, which leaves time for the intro to fade out
        // before play begins.
        world.Wait(1.0f);
        ASSERT_FALSE(player->locked) << "the intro should have freed the player";
    }

    // Counts since the start of the test, so a check of one event has to compare the number before
    // and after it.
    int InterstitialRequests() const {
        int n = 0;
        for (const AdRequest& r : world.ads.Requests())
            if (r.kind == AdRequest::Kind::Interstitial) ++n;
        return n;
    }
    /// Clip names of the sounds played at a point in the world, with where.
    std::vector<PlayRecord> PointSounds() const {
        std::vector<PlayRecord> out;
        // The device keeps its records for the whole test, in the order played. The copies
        // returned stay valid while further sounds are added.
        for (const PlayRecord& r : audio.Plays())
            if (r.atPoint) out.push_back(r);
        return out;
    }
    /// Clip names played by the player's own audio source.
    std::vector<std::string> PlayerSounds() const {
        std::vector<std::string> out;
        for (const PlayRecord& r : audio.Plays())
            if (!r.atPoint && r.owner == "Player") out.push_back(r.clip);
        return out;
    }
};

}  // namespace lb::game::test
