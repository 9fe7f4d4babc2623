/*
 * Gives menu tests a loaded scene they can both drive and inspect. A test first adjusts the row
 * tables, the slider limit, the flag or the stored preferences, then calls Open, which registers
 * Build as the scene "Menu" and loads it. Build reads those settings once, creates the objects,
 * hands them to MainMenu and keeps the same pointers in m. Changes to the tables after Open
 * therefore have no effect on the scene already built.
 */
#pragma once
// A menu scene made in code: a MainMenu with every text, window and slider it
// drives, three levels, three enemy modes and three difficulties, and an
// empty loading scene to go to.

#include "support/TestWorld.h"

#include "game/menu/MainMenu.h"
#include "game/menu/MenuRegistration.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::game::test {

// Member order matters: the default tables fill these rows with braces by position.
struct LevelRow {
    std::string name, scene;
    bool lockByDefault;
    int price;
};
// The id is kept apart from the row's position, so a check can tell a stored id from a list index.
struct EnemyRow {
    std::string name;
    int id;
    bool lockByDefault;
    int price;
};

/// Objects of the menu scene, for the checks.
struct MenuScene {
    // These are plain pointers into objects the scene created; they stay null until Build has run.
    MainMenu* menu = nullptr;
    Slider* volume = nullptr;
    Slider* sensitivity = nullptr;
    Button* play = nullptr;
    GameObject *lockImage = nullptr, *startWindow = nullptr, *setupWindow = nullptr,
               *resultWindow = nullptr, *buyLevelIcon = nullptr, *buyEnemyIcon = nullptr,
               *levelNotEnough = nullptr, *enemyNotEnough = nullptr;
    Text *plusXp = nullptr, *collected = nullptr, *xp = nullptr, *levelName = nullptr,
         *levelDescription = nullptr, *levelPrice = nullptr, *enemyName = nullptr,
         *enemyDescription = nullptr, *enemyPrice = nullptr, *difficultName = nullptr,
         *difficultDescription = nullptr;
    std::vector<GameObject*> levelShows;
    // Indexed like the enemies table: enemyShows[1] holds both show objects of the second enemy,
    // GhostA and GhostB.
    std::vector<std::vector<GameObject*>> enemyShows;
};

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        RegisterUiComponents();
        RegisterMenuComponents();
        world.services.audio = &device;
        // The builder creates nothing and only reports success, which is enough for a test to see
        // that the active scene changed.
        world.scenes->AddScene("Loading", [](Scene&) { return true; });
        // The audio device starts quiet so the volume read on creation shows.
        device.SetListenerVolume(0.25f);
    }

    PrefsStore& store() { return *world.prefs; }

    /// Builds and loads the menu scene; its creation steps run now.
    MenuScene& Open() {
        // The lambda captures the fixture and reads its tables when the scene is built, so a test
        // must set them before calling Open.
        world.scenes->AddScene("Menu", [this](Scene& s) {
            Build(s);
            return true;
        });
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a reference. After a failed load the test goes on with whatever m holds.
        EXPECT_TRUE(world.scenes->LoadNow("Menu"));
        return m;
    }

    // Keeps the order of the input and looks at each object's own active flag, so a check can
    // compare the result with the exact list of objects it expects.
    static std::vector<GameObject*> Shown(const std::vector<GameObject*>& objects) {
        std::vector<GameObject*> out;
        for (GameObject* o : objects)
            if (o->activeSelf()) out.push_back(o);
        return out;
    }

    // One free, open level comes first, followed by two locked ones with different prices, so a
    // mixed-up price shows.
    std::vector<LevelRow> levels{{"School", "School", false, 0},
                                 {"Hospital", "Hospital", true, 300},
                                 {"Forest", "Forest", true, 500}};
    // Ids 0, 3 and 5 differ from positions 0, 1 and 2 after the first row: choosing Ghost must
    // give 3, not 1.
    std::vector<EnemyRow> enemies{
        {"Granny", 0, false, 0}, {"Ghost", 3, true, 500}, {"Twins", 5, true, 200}};
    std::vector<std::string> difficulties{"Easy", "Normal", "Hard"};
    float sensitivityMax = 10;
    /// Binds the volume slider's change event to ApplyConfig, as a scene may.
    bool wireVolumeToApplyConfig = false;

    // Declared before world, so it is destroyed after it; world.services.audio points here and
    // must not outlive its target.
    NullAudioDevice device;
    lb::test::TestWorld world;
    MenuScene m;

private:
    // The starting text is a marker: a text that still reads "(scene text)" has not been written
    // by the menu.
    Text* AddText(Scene& s, const std::string& name) {
        auto* t = s.CreateObject(name)->AddComponent<Text>();
        t->text = "(scene text)";
        return t;
    }
    GameObject* AddObject(Scene& s, const std::string& name, bool active) {
        GameObject* o = s.CreateObject(name);
        o->SetActive(active);
        return o;
    }

    void Build(Scene& s) {
        // Starts from an empty record, since levelShows and enemyShows are appended to below and a
        // second build would otherwise add to the old pointers.
        m = MenuScene{};
        m.volume = s.CreateObject("Volume")->AddComponent<Slider>();
        m.sensitivity = s.CreateObject("Sensitivity")->AddComponent<Slider>();
        m.sensitivity->maxValue = sensitivityMax;
        m.play = s.CreateObject("Play")->AddComponent<Button>();
        m.lockImage = AddObject(s, "LockImage", false);
        // Of the windows and icons only the start window begins active, so any other one found
        // active was switched on after the build.
        m.startWindow = AddObject(s, "StartWindow", true);
        m.setupWindow = AddObject(s, "SetupWindow", false);
        m.resultWindow = AddObject(s, "ResultWindow", false);
        m.buyLevelIcon = AddObject(s, "BuyLevel", false);
        m.buyEnemyIcon = AddObject(s, "BuyEnemy", false);
        m.levelNotEnough = AddObject(s, "LevelNotEnough", false);
        m.enemyNotEnough = AddObject(s, "EnemyNotEnough", false);
        m.plusXp = AddText(s, "PlusXp");
        m.collected = AddText(s, "Collected");
        m.xp = AddText(s, "Xp");
        m.levelName = AddText(s, "LevelName");
        m.levelDescription = AddText(s, "LevelDescription");
        m.levelPrice = AddText(s, "LevelPrice");
        m.enemyName = AddText(s, "EnemyName");
        m.enemyDescription = AddText(s, "EnemyDescription");
        m.enemyPrice = AddText(s, "EnemyPrice");
        m.difficultName = AddText(s, "DifficultName");
        m.difficultDescription = AddText(s, "DifficultDescription");

        auto* menu = s.CreateObject("Menu")->AddComponent<MainMenu>();
        menu->volumeSlider = m.volume;
        menu->sensitivitySlider = m.sensitivity;
        menu->m_lockImageGameObject = m.lockImage;
        menu->m_playButton = m.play;
        menu->m_startGameWindow = m.startWindow;
        menu->m_setupGameWindow = m.setupWindow;
        menu->m_returnedFormGameWindow = m.resultWindow;
        menu->m_plus_Xp_text = m.plusXp;
        menu->m_collectedPicturesCountText = m.collected;
        menu->m_loadingSceneName = "Loading";
        menu->m_xp_text = m.xp;
        menu->m_levelNameText = m.levelName;
        menu->m_levelDescriptionText = m.levelDescription;
        menu->m_buyLevelIconGO = m.buyLevelIcon;
        menu->m_levelPriceText = m.levelPrice;
        menu->m_level_NotEnoughXP = m.levelNotEnough;
        menu->m_enemyNameText = m.enemyName;
        menu->m_enemyDescriptionText = m.enemyDescription;
        menu->m_buyEnemyIconGO = m.buyEnemyIcon;
        menu->m_enemyPriceText = m.enemyPrice;
        menu->m_enemy_NotEnoughXP = m.enemyNotEnough;
        menu->m_difficultNameText = m.difficultName;
        menu->m_difficultDescriptionText = m.difficultDescription;

        // The row "School" becomes a level with the description "School description" and a hidden
        // object "SchoolShow". That object is also noted in m.levelShows at the same index as the
        // row.
        for (const LevelRow& r : levels) {
            LevelSetup l;
            l.name = r.name;
            l.m_sceneName = r.scene;
            l.m_description = r.name + " description";
            l.m_levelShowGameobject = AddObject(s, r.name + "Show", false);
            l.m_lockByDefault = r.lockByDefault;
            l.m_price = r.price;
            m.levelShows.push_back(l.m_levelShowGameobject);
            menu->m_levels.push_back(l);
        }
        for (const EnemyRow& r : enemies) {
            EnemySetup e;
            e.name = r.name;
            e.m_enemyModeId = r.id;
            e.m_description = r.name + " description";
            // Two objects for each enemy, such as GrannyA and GrannyB, so a check notices when
            // only the first of the list is switched.
            e.m_enemyShowGameobject = {AddObject(s, r.name + "A", false),
                                       AddObject(s, r.name + "B", false)};
            e.m_lockByDefault = r.lockByDefault;
            e.m_price = r.price;
            m.enemyShows.push_back(e.m_enemyShowGameobject);
            menu->m_enemys.push_back(e);
        }
        // Easy, Normal and Hard get the ids 0, 10 and 20, so a position stored in place of an id
        // shows from the second entry on.
        for (size_t i = 0; i < difficulties.size(); ++i) {
            DifficultSetup d;
            d.name = difficulties[i];
            d.m_difficultId = static_cast<int>(i) * 10;  // ids need not be positions
            d.m_description = difficulties[i] + " description";
            menu->m_difficults.push_back(d);
        }
        // The binding holds the target object together with the class and operation as names, the
        // form that a scene's own bound controls use.
        if (wireVolumeToApplyConfig)
            m.volume->onValueChanged.Add({&menu->gameObject(), "MainMenu", "ApplyConfig", {}});
        m.menu = menu;
    }
};

}  // namespace lb::game::test
