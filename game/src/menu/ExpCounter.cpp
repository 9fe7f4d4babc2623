/*
 * Raises the stored exp count, and in CountExpCall the caller's own counter too, by one per call;
 * both stay at the integer limit instead of wrapping.
 */
#include "game/menu/ExpCounter.h"

#include "game/PrefKeys.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/prefs/PrefsStore.h"

namespace lb::game {

void AddOneExp(PrefsStore& store) {
    store.SetInt(keys::Exp, math::SaturatingAdd(store.GetInt(keys::Exp), 1));
}

void CountExpCall(PrefsStore& store, int32_t& exp) {
    exp = math::SaturatingAdd(exp, 1);
    AddOneExp(store);
    Log::Write("Game saved!");
    Log::Write("Game normally saved ");
}

}  // namespace lb::game
