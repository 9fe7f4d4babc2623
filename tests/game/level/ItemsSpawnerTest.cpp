// Pictures and pills placed at random spawn points, and the counters that
// follow what the player collects.
#include "LevelFixture.h"

#include "engine/ui/Sprite.h"

#include <set>

namespace lb::game::test {
namespace {

// Sets up spawn points and templates in the extra hook, lets the level build sort the points, and
// lets the first frame place the items. Sorting puts each enabled point in the picture list or the
// pill list; placing draws from these lists and removes what it used, so the lists afterwards show
// what is left. Draws queued between Build and the first frame therefore decide the result. The
// later tests call the controller's counters directly and look at the texts and animations.
class ItemsSpawnerTest : public LevelTest {
protected:
    // The points belong to the scene, so these pointers hold only until the level is built again.
    std::vector<ItemSpawnPlace*> points;

    // What was spawned under a point: the names of its children.
    static std::vector<std::string> Spawned(const ItemSpawnPlace* p) {
        std::vector<std::string> out;
        for (Transform* c : p->transform().children()) out.push_back(c->gameObject().name());
        return out;
    }
};

TEST_F(ItemsSpawnerTest, DrawsPickAPointThenATemplateFromWhatIsLeft) {
    extra = [this](Scene& s) {
        for (int i = 0; i < 4; ++i)
            points.push_back(AddPoint(s, "P" + std::to_string(i), {float(i), 1, 0}, true, false));
        // Only this point is turned, so the rotation check below can tell a copied rotation from a
        // default one.
        points[3]->transform().SetEulerAngles({0, 90, 0});
        spawner->m_picturesPrefabs = {AddTemplate("T0"), AddTemplate("T1"), AddTemplate("T2")};
        gc->m_needPicturesCount = 3;
    };
    Build();
    // The pairs run as follows: 3 and 1 put T1 at P3, leaving P0 P1 P2 and T0 T2. Then 0 and 1 put
    // T2 at P0, leaving P1 P2 and T0. Then 1 and 0 put T0 at P2. Removal has to keep the order:
    // filling the gap with the last entry would make the third pair choose P1.
    for (int v : {3, 1, 0, 1, 1, 0}) world.random.QueueNext(v);  // (point, template) × 3
    world.Frame();
    EXPECT_EQ(world.random.QueuedCount(), 0u);
    EXPECT_EQ(Spawned(points[3]), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(Spawned(points[0]), (std::vector<std::string>{"T2"}));
    EXPECT_EQ(Spawned(points[2]), (std::vector<std::string>{"T0"}));
    EXPECT_TRUE(Spawned(points[1]).empty());
    Transform* t1 = points[3]->transform().GetChild(0);
    EXPECT_NEAR(math::Distance(t1->position(), points[3]->transform().position()), 0, 1e-5);
    EXPECT_NEAR(math::Angle(t1->rotation(), points[3]->transform().rotation()), 0, 1e-3);
    EXPECT_TRUE(spawner->m_picturesPrefabs.empty());
    EXPECT_EQ(spawner->m_picturesSpawnPoints, (std::vector<ItemSpawnPlace*>{points[1]}));
    // The two fields keep the indices of the last pair drawn, 1 for the point and 0 for the
    // template.
    EXPECT_EQ(spawner->r_point, 1);
    EXPECT_EQ(spawner->r_pictPref, 0);
}

TEST_F(ItemsSpawnerTest, EightPicturesUseEachTemplateOnceAtEightDifferentPoints) {
    extra = [this](Scene& s) {
        for (int i = 0; i < 12; ++i)
            points.push_back(AddPoint(s, "P" + std::to_string(i), {float(i), 0, 0}, true, false));
        for (int i = 0; i < 8; ++i)
            spawner->m_picturesPrefabs.push_back(AddTemplate("Picture" + std::to_string(i)));
        gc->m_needPicturesCount = 8;
    };
    Build();
    world.Frame();
    // A multiset keeps duplicates, so the total is counted here, and the plain set built from it
    // below shows that no name occurs twice.
    std::multiset<std::string> placed;
    int used = 0;
    for (ItemSpawnPlace* p : points) {
        const auto here = Spawned(p);
        EXPECT_LE(here.size(), 1u) << "a point is used once";
        used += int(here.size());
        placed.insert(here.begin(), here.end());
    }
    EXPECT_EQ(used, 8);
    EXPECT_EQ(placed.size(), 8u);
    EXPECT_EQ(std::set<std::string>(placed.begin(), placed.end()).size(), 8u)
        << "each template once";
    // 12 points less 8 used. Spent points leave the list, which is what keeps a point from being
    // drawn again.
    EXPECT_EQ(spawner->m_picturesSpawnPoints.size(), 4u);
}

TEST_F(ItemsSpawnerTest, PointsFlaggedForBothOnlyEverReceivePictures) {
    ItemSpawnPlace* both = nullptr;
    ItemSpawnPlace* pill = nullptr;
    ItemSpawnPlace* neither = nullptr;
    extra = [&](Scene& s) {
        both = AddPoint(s, "Both", {}, true, true);
        pill = AddPoint(s, "Pill", {}, false, true);
        neither = AddPoint(s, "Neither", {}, false, false);
        spawner->m_eyePillsPrefab = AddTemplate("EyePills");
        spawner->m_maxPillsCount = 5;
    };
    Build();
    // The lists are complete after Build, before any frame. The picture flag is looked at first,
    // so a point with both flags never reaches the pill list, and one with neither is in no list.
    EXPECT_EQ(spawner->m_picturesSpawnPoints, (std::vector<ItemSpawnPlace*>{both}));
    EXPECT_EQ(spawner->m_eyePillsSpawnPoints, (std::vector<ItemSpawnPlace*>{pill}));
    world.Frame();
    EXPECT_TRUE(Spawned(both).empty()) << "no picture was asked for, and pills never go there";
    EXPECT_EQ(Spawned(pill), (std::vector<std::string>{"EyePills"}));
    EXPECT_TRUE(Spawned(neither).empty());
}

TEST_F(ItemsSpawnerTest, DisabledPointsAreLeftOut) {
    ItemSpawnPlace* off = nullptr;
    extra = [&](Scene& s) {
        off = AddPoint(s, "Off", {}, true, false);
        // Switched off within the scene build, before the points are collected. Later it would
        // already be in the list.
        off->SetEnabled(false);
        AddPoint(s, "On", {}, true, false);
    };
    Build();
    ASSERT_EQ(spawner->m_picturesSpawnPoints.size(), 1u);
    EXPECT_EQ(spawner->m_picturesSpawnPoints[0]->gameObject().name(), "On");
}

TEST_F(ItemsSpawnerTest, PillsAskForNoMoreThanThereArePoints) {
    extra = [this](Scene& s) {
        for (int i = 0; i < 3; ++i)
            points.push_back(AddPoint(s, "P" + std::to_string(i), {}, false, true));
        spawner->m_eyePillsPrefab = AddTemplate("EyePills");
        spawner->m_maxPillsCount = 5;
    };
    LogCapture log;
    Build();
    world.Frame();
    // The one pill template serves all three points, whereas a picture template is used up when
    // placed.
    for (ItemSpawnPlace* p : points) EXPECT_EQ(Spawned(p), (std::vector<std::string>{"EyePills"}));
    EXPECT_TRUE(spawner->m_eyePillsSpawnPoints.empty());
    EXPECT_TRUE(log.Lines().empty()) << "fewer pill points is not an error";
}

TEST_F(ItemsSpawnerTest, FewerTemplatesOrPointsThanNeededPlaceWhatTheyCanAndSaySo) {
    struct Case {
        // The number placed is the smallest of the other three: 3 templates limit the first case,
        // 2 points the second, and no templates at all give 0 in the third.
        int templates, points, needed, placed;
    };
    for (const Case c :
         {Case{3, 10, 5, 3}, Case{10, 2, 5, 2}, Case{0, 4, 1, 0}, Case{4, 4, 4, 4}}) {
        SCOPED_TRACE(std::to_string(c.templates) + " templates, " + std::to_string(c.points) +
                     " points");
        // Each pass loads a new level, so the points of the last one are gone and must not be
        // looked at again.
        points.clear();
        extra = [&](Scene& s) {
            for (int i = 0; i < c.points; ++i)
                points.push_back(AddPoint(s, "P" + std::to_string(i), {}, true, false));
            for (int i = 0; i < c.templates; ++i)
                spawner->m_picturesPrefabs.push_back(AddTemplate("T" + std::to_string(i)));
            gc->m_needPicturesCount = c.needed;
        };
        // Created anew in each pass and before Build, so the line count covers this level only,
        // its build included.
        LogCapture log;
        Build();
        world.Frame();
        int placed = 0;
        for (ItemSpawnPlace* p : points) placed += int(Spawned(p).size());
        EXPECT_EQ(placed, c.placed);
        if (c.placed < c.needed) {
            // One summary line for the whole shortage, not one for each picture that could not be
            // placed.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains("only " + std::to_string(c.placed) + " of " +
                                     std::to_string(c.needed)));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(ItemsSpawnerTest, PictureCounterFollowsEveryCollectedPicture) {
    extra = [this](Scene&) { gc->m_needPicturesCount = 8; };
    BuildAndPlay();
    EXPECT_EQ(papersText->text, "0/8");
    for (int i = 1; i <= 8; ++i) {
        // Stopped first, so that a running animation can only have been started by the call that
        // follows.
        pictureAnim->Stop();
        gc->AddPaperPicture();
        EXPECT_TRUE(pictureAnim->IsPlaying("AddPicture")) << i;
        EXPECT_EQ(papersText->text, std::to_string(i) + "/8");
    }
    EXPECT_EQ(gc->m_currenPicturestCount, 8);
}

TEST_F(ItemsSpawnerTest, PillsAddToTheCounterAndPlayTheirAnimationEachTime) {
    BuildAndPlay();
    EXPECT_EQ(eyesText->text, "0");
    gc->AddEyePills(1);
    EXPECT_TRUE(pillAnim->IsPlaying("AddPill"));
    pillAnim->Stop();
    gc->AddEyePills(1);
    EXPECT_TRUE(pillAnim->IsPlaying("AddPill"));
    // The pill text is read after a frame, whereas the picture text above is already right when
    // its call returns.
    world.Frame();
    EXPECT_EQ(eyesText->text, "2");
    // One more would overflow a signed int, which is undefined in C++, so the addition has to stop
    // at the maximum.
    gc->m_eyesCount = std::numeric_limits<int>::max();
    gc->AddEyePills(1);
    EXPECT_EQ(gc->m_eyesCount, std::numeric_limits<int>::max()) << "the counter saturates";
}

TEST_F(ItemsSpawnerTest, PictureIconTakesTheNextPicture) {
    BuildAndPlay();
    Sprite icon;
    icon.name = "paper3";
    // The icon is set from the controller's own next picture field; ChangePaperPictureIcon takes
    // no argument, so the field must be filled first.
    gc->m_nextPicture = &icon;
    gc->ChangePaperPictureIcon();
    EXPECT_EQ(currentPicture->sprite, &icon);
}

}  // namespace
}  // namespace lb::game::test
