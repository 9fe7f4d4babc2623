#pragma once
// The one rule both EXP components share for the stored "EXP" counter.

#include <cstdint>

namespace lb {
class PrefsStore;
}

namespace lb::game {

/// Adds one to the stored "EXP" (0 when absent), saturating at the 32-bit limit.
void AddOneExp(PrefsStore& store);

/// What a bound AddExp does: counts the call in `exp`, adds one to the stored
/// "EXP" (it never replaces what was earned before) and logs the save lines.
void CountExpCall(PrefsStore& store, int32_t& exp);

}  // namespace lb::game
