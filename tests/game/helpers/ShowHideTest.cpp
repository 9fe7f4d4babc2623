// The show/hide family: trigger members react to the player only, command
// members to their operations, with their timed waits in game time.
#include "support/TestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/helpers/ShowHide.h"

#include <gtest/gtest.h>

#include <functional>

namespace lb::game {
namespace {

// Contact hooks are called straight here, as the physics world calls them;
// the physics tests cover when it does.
using Probe = BoxCollider;

// Checks components that show, hide or destroy other objects, on contact with the player, on a
// command or after a wait. The fixture supplies one collider tagged as the player and one tagged
// as an enemy, which tests hand straight to the trigger hooks, so no body has to move. Results are
// read from the targets' active flags or from whether an object can still be found. Timed cases
// advance game time to just before and just after the expected moment, so the order and the sum of
// the waits within a test matter.
class ShowHideTest : public ::testing::Test {
protected:
    lb::test::TestWorld world;
    Collider* player = nullptr;
    Collider* enemy = nullptr;

    void SetUp() override {
        auto* p = Object("Player");
        p->SetTag("Player");
        player = p->AddComponent<Probe>();
        auto* e = Object("Enemy");
        e->SetTag("Enemy");
        enemy = e->AddComponent<Probe>();
    }
    GameObject* Object(const std::string& name, bool active = true) {
        auto* o = world.scene().CreateObject(name);
        o->SetActive(active);
        return o;
    }
};

TEST_F(ShowHideTest, TriggerMembersReactToThePlayerOnly) {
    struct Case {
        const char* name;
        bool startShown;
        // The target field has a different name in each component, so its address is returned and
        // the loop can fill it without knowing the type.
        std::function<GameObject**(GameObject&)> add;  // adds the member, returns its target field
        bool shownAfterEnter;
    };
    const Case cases[] = {
        {"Dialog", false, [](GameObject& o) { return &o.AddComponent<Dialog>()->Canvas; }, true},
        {"Hilang", false, [](GameObject& o) { return &o.AddComponent<Hilang>()->NPC; }, true},
        {"SetActiveTrigger", false,
         [](GameObject& o) { return &o.AddComponent<SetActiveTrigger>()->muncul; }, true},
        {"SetGakActive", true, [](GameObject& o) { return &o.AddComponent<SetGakActive>()->hilang; }, false},
        {"SetNotActive", true, [](GameObject& o) { return &o.AddComponent<SetNotActive>()->hilang; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* zone = Object(std::string(c.name) + "Zone");
        GameObject** target = c.add(*zone);
        *target = Object(std::string(c.name) + "Target", c.startShown);
        // The zone is given a single component, so asking for the base type yields it and the
        // hooks can be called through that.
        auto* member = zone->GetComponent<Component>();
        // The enemy has to come first: after the player's contact the target would no longer be in
        // its starting state.
        member->OnTriggerEnter(*enemy);
        EXPECT_EQ((*target)->activeSelf(), c.startShown) << "another tag changes nothing";
        member->OnTriggerEnter(*player);
        EXPECT_EQ((*target)->activeSelf(), c.shownAfterEnter);
    }
}

TEST_F(ShowHideTest, DialogHidesWhenThePlayerLeavesButHilangDoesNot) {
    auto* d = Object("Zone")->AddComponent<Dialog>();
    d->Canvas = Object("Canvas", false);
    auto* h = Object("Zone2")->AddComponent<Hilang>();
    h->NPC = Object("NPC", false);
    d->OnTriggerEnter(*player);
    h->OnTriggerEnter(*player);
    d->OnTriggerExit(*enemy);
    EXPECT_TRUE(d->Canvas->activeSelf());
    d->OnTriggerExit(*player);
    // Hilang gets the same exit as Dialog, yet its object stays shown.
    h->OnTriggerExit(*player);
    EXPECT_FALSE(d->Canvas->activeSelf());
    EXPECT_TRUE(h->NPC->activeSelf());
}

TEST_F(ShowHideTest, DialogueClosesThreeSecondsAfterTheFirstOpening) {
    auto* d = Object("Npc")->AddComponent<Dialogue>();
    d->Canvas = Object("Canvas", false);
    d->OpenDialog();
    world.Wait(1.0f);
    // Opening again at 1.0 does not extend the time. The canvas is still open at 2.9 and closed at
    // 3.1, while a restarted wait would have kept it open until 4.0.
    d->OpenDialog();
    world.Wait(1.9f);
    EXPECT_TRUE(d->Canvas->activeSelf());
    world.Wait(0.2f);
    EXPECT_FALSE(d->Canvas->activeSelf()) << "the first wait ended";
}

TEST_F(ShowHideTest, DialogueCloseThenOpenIsClosedByTheEarlierWait) {
    auto* d = Object("Npc")->AddComponent<Dialogue>();
    d->Canvas = Object("Canvas", false);
    d->OpenDialog();
    world.Wait(1.0f);
    d->CloseDialog();
    EXPECT_FALSE(d->Canvas->activeSelf());
    world.Wait(0.5f);
    d->OpenDialog();
    // Opened at 0, closed at 1.0, opened again at 1.5 and checked at 3.1. Closing does not cancel
    // the first wait, which ends at 3.0; one counted from the second opening would last until 4.5.
    world.Wait(1.6f);
    EXPECT_FALSE(d->Canvas->activeSelf());
}

TEST_F(ShowHideTest, LenyapAndHilangOtomatisWaitTheirTime) {
    auto* l = Object("Lenyap")->AddComponent<Lenyap>();
    l->Canvas = Object("Panel");
    auto* h = Object("Auto")->AddComponent<HilangOtomatis>();
    h->hilang = Object("Hint");
    h->tunggu = 4;
    // HilangOtomatis needs no command, so this frame gets its wait going, while Lenyap waits for
    // CloseDialog.
    world.Frame();
    l->CloseDialog();
    // CloseDialog hides the panel after about a second, not at once: still shown at 0.9, gone at
    // 1.1.
    world.Wait(0.9f);
    EXPECT_TRUE(l->Canvas->activeSelf());
    world.Wait(0.2f);
    EXPECT_FALSE(l->Canvas->activeSelf());
    // The waits add up to 3.8 here and to 4.1 after the next one, on either side of the 4 seconds
    // in `tunggu`.
    world.Wait(2.7f);
    EXPECT_TRUE(h->hilang->activeSelf());
    world.Wait(0.3f);
    EXPECT_FALSE(h->hilang->activeSelf());
}

TEST_F(ShowHideTest, WaitStopsWhenItsObjectIsHidden) {
    auto* owner = Object("Lenyap");
    auto* l = owner->AddComponent<Lenyap>();
    l->Canvas = Object("Panel");
    l->CloseDialog();
    owner->SetActive(false);
    // Twice the time the panel would have needed to close, so it is still shown because the wait
    // ended with its owner.
    world.Wait(2.0f);
    EXPECT_TRUE(l->Canvas->activeSelf());
}

TEST_F(ShowHideTest, CommandMembers) {
    auto* k = Object("K")->AddComponent<Kontrol>();
    k->kontol = Object("Controls");
    auto* n = Object("N")->AddComponent<Ngilang>();
    // Both components act on the same object, so Kontrol must have shown it again before
    // AwalDialog can be seen to hide it.
    n->kontol = k->kontol;
    n->NPC = Object("Npc");
    auto* m = Object("M")->AddComponent<Muncul>();
    m->Event = Object("Event", false);
    auto* a = Object("A")->AddComponent<SetActiveB>();
    a->muncul = Object("Shown", false);
    auto* b = Object("B")->AddComponent<SetNotActiveB>();
    b->hilang = Object("Hidden");
    auto* ds = Object("Ds")->AddComponent<Dialogues>();
    ds->Canvas = Object("DsCanvas", false);

    // The names refer to the dialog and not to the controls: opening hides the controls and
    // closing brings them back.
    k->OpenDialog();
    EXPECT_FALSE(k->kontol->activeSelf());
    k->CloseDialog();
    EXPECT_TRUE(k->kontol->activeSelf());
    n->AwalDialog();
    EXPECT_FALSE(n->kontol->activeSelf());
    n->SelesaiDialog();
    EXPECT_TRUE(n->kontol->activeSelf());
    // Closing hides the NPC, whereas the two calls before it act on the controls.
    n->CloseDialog();
    EXPECT_FALSE(n->NPC->activeSelf());
    m->EventStart();
    EXPECT_TRUE(m->Event->activeSelf());
    a->munculah();
    EXPECT_TRUE(a->muncul->activeSelf());
    b->hilanglah();
    EXPECT_FALSE(b->hilang->activeSelf());
    ds->OpenDialog();
    // Longer than the 3 seconds after which Dialogue would have closed itself.
    world.Wait(5);
    EXPECT_TRUE(ds->Canvas->activeSelf()) << "no timed close";
    ds->CloseDialog();
    EXPECT_FALSE(ds->Canvas->activeSelf());
}

TEST_F(ShowHideTest, SetActiveOnTriggerEnterRepeatsUntilItIsGone) {
    auto* zone = Object("Zone");
    auto* s = zone->AddComponent<setActiveOnTriggerEnter>();
    auto* a = Object("A");
    auto* b = Object("B");
    s->objectsToSet = {a, b};
    // This is the state given to the listed objects, so false makes the contact hide them.
    s->active = false;
    s->duration = 1.0f;
    s->OnTriggerEnter(*enemy);
    EXPECT_TRUE(a->activeSelf());
    s->OnTriggerEnter(*player);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    world.Wait(0.5f);
    // Shown again by hand, so that a second reaction can be seen.
    a->SetActive(true);
    s->OnTriggerEnter(*player);  // still there: reacts again
    EXPECT_FALSE(a->activeSelf());
    world.Wait(0.6f);
    // 1.1 seconds after the first contact but 0.6 after the second, so a repeated contact does not
    // restart the wait of 1.0.
    EXPECT_EQ(world.scene().FindObject("Zone"), nullptr);
}

TEST_F(ShowHideTest, SetActiveOnTriggerEnterWithoutSelfDestroyKeepsReacting) {
    auto* s = Object("Zone")->AddComponent<setActiveOnTriggerEnter>();
    auto* a = Object("A", false);
    s->objectsToSet = {a};
    s->selfDestroy = false;
    for (int i = 0; i < 3; ++i) {
        // Hidden before each round, or the later rounds would pass without any reaction.
        a->SetActive(false);
        s->OnTriggerEnter(*player);
        EXPECT_TRUE(a->activeSelf());
        world.Wait(2.0f);
    }
    EXPECT_NE(world.scene().FindObject("Zone"), nullptr);
}

TEST_F(ShowHideTest, DestroyOnTriggerEnterRemovesTheListThenItself) {
    auto* zone = Object("Zone");
    auto* d = zone->AddComponent<destroyOnTriggerEnter>();
    auto* a = Object("A");
    auto* b = Object("B");
    // The list may hold an empty entry; it must not keep the zone itself from being destroyed.
    d->objectsToDelete = {a, b, nullptr};
    d->OnTriggerEnter(*enemy);
    // Contact with another tag must leave the list alone, so this is checked before the player's
    // contact destroys it.
    EXPECT_FALSE(a->destroyed());
    d->OnTriggerEnter(*player);
    // Destroyed at once: they stop now and are removed at the end of the frame.
    EXPECT_TRUE(a->destroyed());
    EXPECT_TRUE(b->destroyed());
    EXPECT_TRUE(zone->destroyed());
    world.Frame();
    for (const char* name : {"A", "B", "Zone"}) EXPECT_EQ(world.scene().FindObject(name), nullptr);
}

}  // namespace
}  // namespace lb::game
