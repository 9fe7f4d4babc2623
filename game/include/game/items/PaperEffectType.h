/*
 * Defines the effects a picture can carry and gives each a text name.
 */
#pragma once
#include "engine/scene/FieldCodec.h"

namespace lb::game {

/// What reading a picture does.
enum class effectType {
    Null = 0,
    EnemyCall = 1,
    EnemyAlwaysSeePlayer = 2,
    UnlimitedStamina = 3,
    AddEyePills = 4,
    Random = 5,
    RandomBad = 6,
};

// The pairs are written by hand, so an enumerator added or renamed above needs the same change
// here.
LB_ENUM_NAMES(effectType, {effectType::Null, "Null"}, {effectType::EnemyCall, "EnemyCall"},
              {effectType::EnemyAlwaysSeePlayer, "EnemyAlwaysSeePlayer"},
              {effectType::UnlimitedStamina, "UnlimitedStamina"},
              {effectType::AddEyePills, "AddEyePills"}, {effectType::Random, "Random"},
              {effectType::RandomBad, "RandomBad"})

}  // namespace lb::game
