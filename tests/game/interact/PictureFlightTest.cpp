// The road of a picture: tap, flight to the examine point, reading and its
// effect, the show time, the flight to the screen point and the count.
#include "InteractFixture.h"

namespace lb::game::test {
namespace {

class PictureFlightTest : public InteractTest {
protected:
    PicturePaper* paper = nullptr;
    GameObject* front = nullptr;
    GameObject* back = nullptr;
    Animation* paperAnim = nullptr;

    /// A picture with a visual part (two layers of paper) and its clips.
    PicturePaper* Picture(const std::string& name, Vec3 at, effectType effect = effectType::Null) {
        GameObject* o = Tappable(name, at);
        Animation* anim = AddAnimation(o, {{"Show", 0.5f}, {"Read", 0.5f}});
        GameObject* visual = scene().CreateObject("Visual", &o->transform());
        GameObject* f = scene().CreateObject("Front", &visual->transform());
        GameObject* b = scene().CreateObject("Back", &visual->transform());
        // Grandchildren are not visual parts of their own.
        scene().CreateObject("Deep", &f->transform());
        auto* p = o->AddComponent<PicturePaper>();
        p->m_pictureEffectType = effect;
        p->m_showAnimationName = "Show";
        p->m_readAnimationName = "Read";
        p->m_pickupSound = MakeSound("pickup_" + name);
        p->m_readSound = {MakeSound("read0"), MakeSound("read1")};
        p->m_pictureIconUI = MakeSprite("icon_" + name);
        if (!paper) {
            paper = p;
            front = f;
            back = b;
            paperAnim = anim;
        }
        return p;
    }
};

TEST_F(PictureFlightTest, TheWholeRoadFromTapToCount) {
    Build();
    Picture("Paper", {0, 0, 6}, effectType::AddEyePills);
    const Sprite* icon = paper->m_pictureIconUI;
    world.Frame();

    Tap(&paper->gameObject());
    // Shown: its visual parts move to the picture layer, the show clip plays.
    EXPECT_EQ(front->layer(), 12);
    EXPECT_EQ(back->layer(), 12);
    EXPECT_EQ(front->transform().GetChild(0)->gameObject().layer(), 0);
    EXPECT_TRUE(paperAnim->IsPlaying("Show"));
    ASSERT_EQ(PointSounds("pickup_Paper").size(), 1u);
    EXPECT_EQ(PointSounds("pickup_Paper")[0].position, Vec3(0, 0, -0.5f));  // at the interaction
    EXPECT_EQ(paper->transform().parent(), examine);
    EXPECT_EQ(interact->m_paper, paper);
    EXPECT_EQ(interact->m_readState, 0);

    // Arrival at the examine point: snapped, read, effect applied.
    world.random.QueueNext(1);  // the second read sound
    ASSERT_GT(FramesUntil([&] { return interact->m_readState == 1; }), 0);
    EXPECT_EQ(paper->transform().position(), examine->position());
    EXPECT_TRUE(paperAnim->IsPlaying("Read"));
    ASSERT_EQ(PointSounds("read1").size(), 1u);
    EXPECT_EQ(PointSounds("read1")[0].position, examine->position());
    EXPECT_TRUE(PointSounds("read0").empty());
    EXPECT_EQ(gc->m_eyesCount, 1);
    EXPECT_EQ(gc->m_currentEffect, effectType::AddEyePills);
    EXPECT_EQ(gc->m_currenPicturestCount, 0) << "a picture counts only at the screen point";

    // The show time, then the flight on.
    world.Wait(2.0f - 2 * kFrame);
    EXPECT_EQ(interact->m_readState, 1);
    EXPECT_EQ(paper->transform().position(), examine->position());
    world.Frames(2);
    EXPECT_EQ(interact->m_readState, 2);

    ASSERT_GT(FramesUntil([&] { return !interact->m_readPaper; }), 0);
    EXPECT_EQ(interact->m_readState, 0);
    EXPECT_EQ(interact->m_paper, nullptr);
    EXPECT_EQ(gc->m_nextPicture, icon);
    EXPECT_EQ(gc->m_currenPicturestCount, 1);
    EXPECT_EQ(papersCount->text, "1/3");
    world.Frame();
    EXPECT_EQ(scene().FindObject("Paper"), nullptr) << "the picture is destroyed";
    EXPECT_EQ(gc->m_eyesCount, 1) << "the effect is applied once";
}

// With a tenth of the way per frame, a gap of 10 shrinks as 10 * 0.9^n: the
// thresholds decide the very frame a leg ends.
struct ThresholdCase {
    const char* name;
    Vec3 start;            // where the picture starts
    float startYaw;        // its rotation off the examine point's, degrees
    Vec3 screenLocal;      // the screen point, in the camera's frame
    float screenYaw;
    int framesToExamine;   // 0.5 units and 0.5 degrees
    int framesToScreen;    // 1 unit and 1 degree
};

class PictureThresholdTest : public PictureFlightTest,
                             public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(PictureThresholdTest, EachLegEndsOnTheFirstFrameWithinItsThresholds) {
    const ThresholdCase& c = GetParam();
    Build();
    Picture("Paper", c.start);
    paper->transform().SetEulerAngles({0, c.startYaw, 0});
    paperScreen->SetLocalPosition(c.screenLocal);
    paperScreen->SetLocalEulerAngles({0, c.screenYaw, 0});
    world.Frame();

    Tap(&paper->gameObject());  // the tap frame takes the first step
    int frames = 1;
    while (interact->m_readState == 0 && frames < 200) {
        world.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, c.framesToExamine);

    world.Wait(2.0f);
    ASSERT_EQ(interact->m_readState, 2);
    // The show timer flips the state after the frame's flight step: the
    // first step toward the screen comes in the next frame.
    frames = 0;
    while (interact->m_readPaper && frames < 200) {
        world.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, c.framesToScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Legs, PictureThresholdTest,
    ::testing::Values(
        // 10 * 0.9^28 = 0.52 > 0.5, 10 * 0.9^29 = 0.47; 10 * 0.9^21 = 1.09 > 1, 0.9^22 = 0.98.
        ThresholdCase{"distance", {0, 0, 11}, 0, {0, 0, 11}, 0, 29, 22},
        ThresholdCase{"angle", {0, 0, 1}, 10, {0, 0, 1}, 10, 29, 22}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFlightTest, WhileAPictureIsReadOnlyDoorsUsablesAndTheTerminalReact) {
    extra = [&](Scene& s) {
        GameObject* v = s.CreateObject("Videcam");
        auto* cam = v->AddComponent<Videcam>();
        cam->m_camera = s.CreateObject("View", &v->transform());
        cam->m_camera->SetActive(false);
    };
    Build();
    Picture("Paper", {0, 0, 6});
    PicturePaper* second = Picture("Second", {1, 0, 6});
    GameObject* itemObject = Tappable("Key", {-1, 0, 6});
    itemObject->AddComponent<Item>()->itemID = 1;
    GameObject* doorObject = Tappable("Door", {0, 1, 6});
    auto* door = doorObject->AddComponent<Door>();
    GameObject* usableObject = Tappable("Lever", {0, -1, 6});
    auto* usable = usableObject->AddComponent<InteractObject>();
    GameObject* lamp = scene().CreateObject("Lamp");
    usable->Interact_Event.Add({lamp, "GameObject", "SetActive", OperationArg{false}});
    GameObject* terminal = Tappable("Terminal", {1, 1, 6});
    terminal->AddComponent<SecurityComputer>();
    world.Frame();

    Tap(&paper->gameObject());
    ASSERT_TRUE(interact->m_readPaper);
    Tap(&second->gameObject());
    EXPECT_EQ(interact->m_paper, paper);
    EXPECT_EQ(second->transform().parent(), nullptr) << "the second picture stays where it is";
    Tap(itemObject);
    EXPECT_FALSE(interact->m_takeItem);
    EXPECT_EQ(itemObject->transform().parent(), nullptr);

    Tap(doorObject);
    EXPECT_TRUE(door->m_isOpen);
    Tap(usableObject);
    EXPECT_FALSE(lamp->activeSelf()) << "the usable object fired its event";
    Tap(terminal);
    EXPECT_TRUE(gc->m_isOnSecurityCamerasView);
    EXPECT_TRUE(player->locked);

    // Locked by the camera view, the flight still ends with the count.
    ASSERT_GT(FramesUntil([&] { return !interact->m_readPaper; }), 0);
    EXPECT_EQ(gc->m_currenPicturestCount, 1);
}

TEST_F(PictureFlightTest, FlightsGoOnWhileThePlayerIsLocked) {
    Build();
    Picture("Paper", {0, 0, 6});
    world.Frame();
    Tap(&paper->gameObject());
    player->locked = true;
    ASSERT_GT(FramesUntil([&] { return gc->m_currenPicturestCount == 1; }), 0);

    player->locked = false;
    GameObject* key = Tappable("Key", {0, 0, 6});
    auto* item = key->AddComponent<Item>();
    item->itemID = 1;
    item->itemCount = 1;
    world.Frame();
    Tap(key);
    ASSERT_TRUE(interact->m_takeItem);
    player->locked = true;
    ASSERT_GT(FramesUntil([&] { return !interact->m_takeItem; }), 0);
    EXPECT_EQ(HeldCount(1), 1);
}

TEST_F(PictureFlightTest, APictureLostMidFlightFreesTheFlight) {
    Build();
    Picture("Paper", {0, 0, 6});
    PicturePaper* second = Picture("Second", {0, 0, 6});
    second->gameObject().SetActive(false);
    world.Frame();
    Tap(&paper->gameObject());
    ASSERT_GT(FramesUntil([&] { return interact->m_readState == 1; }), 0);

    LogCapture log;
    scene().Destroy(&paper->gameObject());
    world.Frames(2);
    EXPECT_FALSE(interact->m_readPaper);
    EXPECT_TRUE(log.Contains("picture flight"));

    // A new picture is taken, and the lost one's show timer does not cut its show short.
    second->gameObject().SetActive(true);
    world.Frame();
    Tap(&second->gameObject());
    ASSERT_TRUE(interact->m_readPaper);
    ASSERT_GT(FramesUntil([&] { return interact->m_readState == 1; }), 0);
    world.Wait(1.5f);
    EXPECT_EQ(interact->m_readState, 1);
}

}  // namespace
}  // namespace lb::game::test
