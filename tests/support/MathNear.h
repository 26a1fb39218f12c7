#pragma once
// Near-equality of engine vectors in assertions: EXPECT_TRUE(Near(actual, expected)).
// Each component may differ by the tolerance; a failure prints both vectors.

#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace TestSupport {

inline ::testing::AssertionResult Near(const Engine::Vector3& actual, const Engine::Vector3& expected,
                                       float tolerance = 1e-4f) {
    if (Engine::Math::Approximately(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                         << tolerance;
}

}  // namespace TestSupport
