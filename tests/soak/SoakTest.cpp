// The short soak of the School level: two seeds of random play, the level's
// invariants checked after every frame (tests/soak/SoakRun.h). The long one
// (100,000 frames a seed under the sanitizers) is scripts/soak.
#include "SoakRun.h"

#include <gtest/gtest.h>

namespace lb::soak {
namespace {

std::string Faults(const SoakReport& r) {
    std::string s;
    for (const auto& f : r.faults) s += f + "\n";
    return s;
}

class ShortSoak : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ShortSoak, RandomPlayKeepsTheLevelsInvariantsEveryFrame) {
    SoakOptions o;
    o.contentDir = LASTBELL_CONTENT_DIR;
    o.seed = GetParam();
    o.frames = 3000;
    o.lifeFrames = 1200;  // several starts of the level in a short run
    const SoakReport r = RunSoak(o);
    EXPECT_EQ(r.faultCount, 0) << Faults(r);
    EXPECT_EQ(r.frames, 3000);
    // The run played the level, not a menu: it started it more than once,
    // most frames were checked in it, and the random hands did something.
    EXPECT_GE(r.lives, 2);
    EXPECT_GT(r.levelFrames, 2000);
    EXPECT_GT(r.taps, 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShortSoak, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace lb::soak
