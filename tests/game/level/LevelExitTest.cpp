// Leaving a level: the result handed to the menu through the store, the XP
// rounding and its limits, and the exit types that write nothing.
#include "LevelFixture.h"

#include "game/PrefKeys.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"

#include <limits>

namespace lb::game::test {
namespace {

using LevelExitTest = LevelTest;

// Leaves the level through MainMenuExit and reads back what was stored. Types 1 and 2 store the
// picture count, the XP and a return flag, type 0 stores just the name of the next scene, and
// other types do nothing. Values are stored at once, while the scene changes in the following
// frame, so the store is checked before that frame and the active scene after it. Each row here
// gives an exit type, a picture count and a multiplier with the XP they must produce: the count
// times 100 for type 1 or 250 for type 2, times the multiplier.
struct ExitCase {
    int type;
    int pictures;
    float multiplier;
    int plusXp;
};

TEST_F(LevelExitTest, ExitWithAResultStoresPicturesAndRoundedXp) {
    const ExitCase cases[] = {
        {1, 2, 1.25f, 250},  // 2 × 100 × 1.25
        {2, 1, 0.25f, 62},   // 62.5 goes to the even 62
        {2, 3, 0.25f, 188},  // 187.5 goes to the even 188
        {2, 2, 1.0f, 500},  {1, 0, 1.0f, 0},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.pictures) +
                     " pictures");
        // Empties the store so that values from the last case cannot satisfy the checks of this
        // one.
        world.prefs->DeleteAll();
        extra = [&](Scene&) {
            // A single mode leaves no other multiplier to be picked. It is replaced inside the
            // build, before the controller reads its settings.
            gc->m_difficultyModes = {{"Only", 0, c.multiplier, 1, 1, 1, {0, 0}}};
        };
        Build();
        world.Frame();
        gc->m_currenPicturestCount = c.pictures;
        gc->MainMenuExit(c.type);
        EXPECT_EQ(world.prefs->GetInt(keys::ReturnFromGame), 1);
        EXPECT_EQ(world.prefs->GetInt(keys::CollectedPictures), c.pictures);
        EXPECT_EQ(world.prefs->GetInt(keys::PlusXp), c.plusXp);
        // The menu is only named here; the scene that is actually loaded next is the loading
        // scene.
        EXPECT_EQ(world.prefs->GetString(keys::GameLevel), "Menu");
        world.Frame();
        EXPECT_EQ(world.scenes->activeName(), "Loading");
    }
}

TEST_F(LevelExitTest, ExitWithoutAResultWritesOnlyTheMenuSceneName) {
    world.prefs->SetInt(keys::PlusXp, 777);  // an old result stays as it was
    BuildAndPlay();
    gc->m_currenPicturestCount = 5;
    gc->MainMenuExit(0);
    const auto stored = world.prefs->All();
    // The old XP and the scene name are the two entries, so neither the exit nor the play before
    // it wrote anything else.
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_EQ(world.prefs->GetString(keys::GameLevel), "Menu");
    EXPECT_EQ(world.prefs->GetInt(keys::PlusXp), 777);
    EXPECT_FALSE(world.prefs->HasKey(keys::ReturnFromGame));
    EXPECT_FALSE(world.prefs->HasKey(keys::CollectedPictures));
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Loading");
}

TEST_F(LevelExitTest, UnknownExitTypesWriteNothingAndStay) {
    BuildAndPlay();
    gc->m_currenPicturestCount = 5;
    // One level serves all three types, because a refused exit leaves the scene and the controller
    // in place.
    for (int type : {3, -1, 100}) {
        gc->MainMenuExit(type);
        world.Frame();
        EXPECT_TRUE(world.prefs->All().empty()) << "type " << type;
        EXPECT_EQ(world.scenes->activeName(), "Level") << "type " << type;
    }
}

TEST_F(LevelExitTest, XpIsKeptInsideTheStoredIntegerRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(GameControll::ExitXp(kMax, 2, 1.0f), kMax) << "the count times 250 overflows an int";
    // 10,000,000 × 250 is 2.5 billion, above the 32-bit limit of 2,147,483,647, so the result is
    // held at the limit.
    EXPECT_EQ(GameControll::ExitXp(10'000'000, 2, 1.0f), kMax);
    EXPECT_EQ(GameControll::ExitXp(1, 1, 1e30f), kMax);
    EXPECT_EQ(GameControll::ExitXp(1, 1, -1e30f), kMin);
    EXPECT_EQ(GameControll::ExitXp(1, 1, std::numeric_limits<float>::infinity()), kMax);
    // NaN lies neither above nor below a limit, so clamping alone does not settle it; the result
    // is defined as 0.
    EXPECT_EQ(GameControll::ExitXp(3, 1, std::numeric_limits<float>::quiet_NaN()), 0);

    extra = [](Scene&) {};
    Build();
    world.Frame();
    gc->m_currenPicturestCount = kMax;
    // Set directly after the first frame, so the exit works with this value and not with one from
    // a difficulty mode.
    gc->m_gameHadrnesMultip = 1.0f;
    gc->MainMenuExit(2);
    EXPECT_EQ(world.prefs->GetInt(keys::PlusXp), kMax);
    // Only the XP calculation needs the limit; the count itself fits and is stored unchanged.
    EXPECT_EQ(world.prefs->GetInt(keys::CollectedPictures), kMax);
}

TEST_F(LevelExitTest, AnUnknownLoadingSceneKeepsTheLevelWithTheResultStored) {
    extra = [this](Scene&) { gc->m_loadingSceneName = "NoSuchScene"; };
    BuildAndPlay();
    gc->m_currenPicturestCount = 2;
    // Starts after the level is running, so the lines it holds come from the exit alone.
    LogCapture log;
    gc->MainMenuExit(1);
    world.Frame();
    EXPECT_EQ(world.scenes->activeName(), "Level");
    EXPECT_FALSE(log.Lines().empty()) << "the refused load is reported";
    // 2 × 100 × 1.0 is 200. The result is written before the load is tried, so a failed load does
    // not lose it.
    EXPECT_EQ(world.prefs->GetInt(keys::PlusXp), 200);
}

}  // namespace
}  // namespace lb::game::test
