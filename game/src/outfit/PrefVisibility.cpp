/*
 * Shows or hides objects according to an integer in the prefs store. Each component's ApplyRule
 * reads the number through PrefFollower::StoredValue and compares it with its own condition.
 */
#include "game/outfit/PrefVisibility.h"

#include "engine/prefs/PrefsStore.h"
#include "game/outfit/Costume.h"

namespace lb::game {

// The accessor is called here, in the base, because the derived classes have a prefs field that
// hides it.
int PrefFollower::StoredValue(const std::string& key) const { return prefs().GetInt(key); }

void SetActivePref::ApplyRule() { ShowIfSet(muncul, StoredValue(prefs) == cinta); }

void SetActivePref::Reflect(Schema<SetActivePref>& s) {
    s.Field("muncul", &SetActivePref::muncul)
        .Field("prefs", &SetActivePref::prefs)
        .Field("cinta", &SetActivePref::cinta);
}

// The reverse of SetActivePref: with cinta at 2, a stored 2 hides the object and other values show
// it.
void SetNotActivePref::ApplyRule() { ShowIfSet(hilang, StoredValue(prefs) != cinta); }

void SetNotActivePref::Reflect(Schema<SetNotActivePref>& s) {
    s.Field("hilang", &SetNotActivePref::hilang)
        .Field("prefs", &SetNotActivePref::prefs)
        .Field("cinta", &SetNotActivePref::cinta);
}

void GetCostume::ApplyRule() {
    const int v = StoredValue(prefs);
    // A negative number leaves both objects as they are; 0 picks the first, and 1 or more the
    // second.
    if (v < 0) return;
    ShowIfSet(outfitsatu, v == 0);
    ShowIfSet(outfitdua, v >= 1);
}

void GetCostume::Reflect(Schema<GetCostume>& s) {
    s.Field("outfitsatu", &GetCostume::outfitsatu)
        .Field("outfitdua", &GetCostume::outfitdua)
        .Field("prefs", &GetCostume::prefs);
}

void SetCostume::ApplyRule() {
    const int v = StoredValue(prefs);
    // Stricter than GetCostume: a stored 2 changes nothing here.
    if (v != 0 && v != 1) return;
    ShowIfSet(level0, v == 0);
    ShowIfSet(level1, v == 1);
}

void SetCostume::Reflect(Schema<SetCostume>& s) {
    s.Field("level0", &SetCostume::level0)
        .Field("level1", &SetCostume::level1)
        .Field("prefs", &SetCostume::prefs);
}

}  // namespace lb::game
