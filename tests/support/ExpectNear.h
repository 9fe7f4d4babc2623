#pragma once
// Vector comparisons that print both vectors when they differ.

#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace lb::test {

inline void ExpectVecNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps) << math::FormatVec3(a) << " vs " << math::FormatVec3(b);
    EXPECT_NEAR(a.y, b.y, eps) << math::FormatVec3(a) << " vs " << math::FormatVec3(b);
    EXPECT_NEAR(a.z, b.z, eps) << math::FormatVec3(a) << " vs " << math::FormatVec3(b);
}

}  // namespace lb::test
