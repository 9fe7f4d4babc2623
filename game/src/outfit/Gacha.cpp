/*
 * Draws a random prize, shows its object for waktu seconds and hides it again. In Gacha, Reward
 * requests a rewarded video, whose callback leads to CompleteMethod, where a roll is looked up in
 * one of two tables depending on whether the video was watched. Gachapon's CompleteMethod rolls
 * the same way but also stores setTo under the prize's key, and its Reward gives the Exp prize
 * directly without a roll.
 */
#include "game/outfit/Gacha.h"

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "game/outfit/Costume.h"

#include <array>
#include <span>

namespace lb::game {

namespace {

// Result indices of Gacha, in the order of Gacha::Results().
enum GachaResult {
    // These values index the fields array in ResultField, so both lists must keep the same order
    // and length.
    kExp, kDress, kSwimsuit, kSport, kBikini, kMaid, kCasual, kTanktop, kTowel,
    kSweater, kNinja, kUnderwear, kJacket, kGlass, kStocking, kHair, kHair2
};

// Both bounds are inclusive and the rows cover 0 to 99 without gaps, so a row's width is its
// chance in percent. A roll of 30 falls in 28 to 33 and gives kGlass; kExp takes 19 of the 100
// values.
constexpr std::array<GachaRow, 17> kWatched{{
    {0, 4, kSwimsuit},   {5, 9, kBikini},    {10, 14, kMaid},    {15, 19, kDress},
    {20, 27, kJacket},   {28, 33, kGlass},   {34, 41, kStocking}, {42, 46, kTanktop},
    {47, 49, kTowel},    {50, 56, kHair},    {57, 60, kSweater}, {61, 67, kHair2},
    {68, 70, kNinja},    {71, 76, kCasual},  {77, 78, kSport},   {79, 80, kUnderwear},
    {81, 99, kExp},
}};

// Has the same layout with fewer prizes: kExp now takes 41 to 99, which is 59 of the 100 values. A
// roll of 30 still gives kGlass, but 35 gives kHair instead of kStocking.
constexpr std::array<GachaRow, 9> kSkipped{{
    {0, 4, kSwimsuit}, {5, 9, kBikini},  {10, 14, kMaid},  {15, 19, kDress}, {20, 25, kJacket},
    {26, 30, kGlass},  {31, 35, kHair},  {36, 40, kCasual}, {41, 99, kExp},
}};

// The first matching row wins, so overlapping rows would favour the earlier one. A number outside
// the table gives -1, which ResultField turns into null.
int Lookup(std::span<const GachaRow> table, int r) {
    for (const auto& row : table)
        if (r >= row.lo && r <= row.hi) return row.result;
    return -1;
}

void LogChoice(bool completed) {
    Log::Write(completed ? "Give reward" : "Ad skipped -> no reward for you");
}

}  // namespace

Gacha::Gacha() : m_alive(std::make_shared<bool>(true)) {}

Gacha::~Gacha() { *m_alive = false; }

// Returns the address of the member, not the object it holds, so that HideAfterWait can look at
// the member again after its delay.
GameObject** Gacha::ResultField(bool completed, int r) {
    GameObject** fields[17] = {&Exp,    &Dress,   &Swimsuit, &Sport, &Bikini,    &Maid,
                               &Casual, &Tanktop, &Towel,    &Sweater, &Ninja,   &Underwear,
                               &Jacket, &Glass,   &Stocking, &Hair,  &Hair2};
    const int result = completed ? Lookup(kWatched, r) : Lookup(kSkipped, r);
    return result < 0 ? nullptr : fields[result];
}

// Null has two causes here: no row matches, or the matching field is empty.
GameObject* Gacha::ResultFor(bool completed, int r) {
    GameObject** field = ResultField(completed, r);
    return field ? *field : nullptr;
}

void Gacha::Reward() {
    // The service may call back after this component is gone (scene left
    // while the video played): the flag keeps the late call harmless.
    std::weak_ptr<bool> alive = m_alive;
    ads().ShowRewardedVideo([this, alive](bool watched) {
        // The flag is tested before this is used. A weak pointer is enough, because the component
        // holds the owning one: once the component is gone, lock returns null.
        if (auto a = alive.lock(); a && *a) CompleteMethod(watched);
    });
}

void Gacha::CompleteMethod(bool completed) {
    LogChoice(completed);
    const int r = random().Range(0, 100);
    GameObject** field = ResultField(completed, r);
    // Null means that no row matched. A matching but empty field passes this test, and ShowIfSet
    // then ignores it.
    if (!field) return;
    ShowIfSet(*field, true);
    StartSequence(HideAfterWait(field));
}

Sequence Gacha::HideAfterWait(GameObject** result) {
    co_await WaitSeconds(static_cast<float>(waktu));
    // Read the field again: a destroyed result object has been cleared from it.
    ShowIfSet(*result, false);
}

void Gacha::Reflect(Schema<Gacha>& s) {
    s.Field("waktu", &Gacha::waktu)
        .Field("Exp", &Gacha::Exp)
        .Field("Dress", &Gacha::Dress)
        .Field("Swimsuit", &Gacha::Swimsuit)
        .Field("Sport", &Gacha::Sport)
        .Field("Bikini", &Gacha::Bikini)
        .Field("Maid", &Gacha::Maid)
        .Field("Casual", &Gacha::Casual)
        .Field("Tanktop", &Gacha::Tanktop)
        .Field("Towel", &Gacha::Towel)
        .Field("Sweater", &Gacha::Sweater)
        .Field("Ninja", &Gacha::Ninja)
        .Field("Underwear", &Gacha::Underwear)
        .Field("Jacket", &Gacha::Jacket)
        .Field("Glass", &Gacha::Glass)
        .Field("Stocking", &Gacha::Stocking)
        .Field("Hair", &Gacha::Hair)
        .Field("Hair2", &Gacha::Hair2)
        .Operation("Reward", &Gacha::Reward)
        .Operation("CompleteMethod", &Gacha::CompleteMethod);
}

void Gachapon::Reward() {
    ShowIfSet(Exp, true);
    prefs().SetInt(wife1, setTo);
    // Unlike the prizes from CompleteMethod, this one asks for an interstitial before its delay
    // begins.
    StartSequence(HideAfterWait(&Exp, true));
}

void Gachapon::CompleteMethod(bool completed) {
    LogChoice(completed);
    const int r = random().Range(0, 100);
    struct Row {
        int lo, hi;
        GameObject** object;
        const std::string* key;
    };
    // The chances are 11, 10, 40, 10 and 29 in 100, in row order. Each row ties the object to show
    // to the key that receives setTo.
    const Row watched[] = {{0, 10, &Swimsuit, &wife4}, {11, 20, &Bikini, &wife2},
                           {21, 60, &Dress, &wife3},   {61, 70, &Maid, &wife5},
                           {71, 99, &Exp, &wife1}};
    // The rows are not sorted by number, but together they still cover 0 to 99 once each. A roll
    // of 8 gives Bikini here and Swimsuit in the watched table.
    const Row skipped[] = {{10, 19, &Swimsuit, &wife4}, {6, 9, &Bikini, &wife2},
                           {20, 30, &Dress, &wife3},    {0, 5, &Maid, &wife5},
                           {31, 99, &Exp, &wife1}};
    for (const Row& row : completed ? std::span<const Row>(watched) : std::span<const Row>(skipped)) {
        if (r < row.lo || r > row.hi) continue;
        ShowIfSet(*row.object, true);
        prefs().SetInt(*row.key, setTo);
        // Passes the member's address taken from the row, not the row itself: the tables are local
        // and are gone before the wait ends.
        StartSequence(HideAfterWait(row.object, false));
        return;
    }
}

Sequence Gachapon::HideAfterWait(GameObject** result, bool interstitialFirst) {
    if (interstitialFirst) ads().ShowInterstitial();
    co_await WaitSeconds(static_cast<float>(waktu));
    // Reads the member only now, after the wait, so the object hidden is whichever one the field
    // holds at that moment.
    ShowIfSet(*result, false);
}

void Gachapon::Reflect(Schema<Gachapon>& s) {
    s.Field("waktu", &Gachapon::waktu)
        .Field("Exp", &Gachapon::Exp)
        .Field("Dress", &Gachapon::Dress)
        .Field("Swimsuit", &Gachapon::Swimsuit)
        .Field("Bikini", &Gachapon::Bikini)
        .Field("Maid", &Gachapon::Maid)
        .Field("wife1", &Gachapon::wife1)
        .Field("wife2", &Gachapon::wife2)
        .Field("wife3", &Gachapon::wife3)
        .Field("wife4", &Gachapon::wife4)
        .Field("wife5", &Gachapon::wife5)
        .Field("setTo", &Gachapon::setTo)
        .Operation("Reward", &Gachapon::Reward)
        .Operation("CompleteMethod", &Gachapon::CompleteMethod);
}

}  // namespace lb::game
