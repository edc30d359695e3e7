#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/QuatBlend.h"

using namespace curbside;

namespace {

// q and -q are the same rotation, so rotations are compared by what they do.
void expectSameTurn(Quat a, Quat b) {
    for (Vec3 v : {Vec3::forward(), Vec3::right(), Vec3::up()}) {
        const Vec3 ra = a * v, rb = b * v;
        EXPECT_NEAR(ra.x, rb.x, 1e-4f);
        EXPECT_NEAR(ra.y, rb.y, 1e-4f);
        EXPECT_NEAR(ra.z, rb.z, 1e-4f);
    }
}

float length(Quat q) { return std::sqrt(Quat::dot(q, q)); }

TEST(QuatBlend, EndsAtEitherRotationAndClampsBeyond) {
    const Quat a = Quat::angleAxis(20, Vec3::up());
    const Quat b = Quat::angleAxis(80, Vec3::up());
    expectSameTurn(nlerp(a, b, 0), a);
    expectSameTurn(nlerp(a, b, 1), b);
    expectSameTurn(nlerp(a, b, -0.5f), a);
    expectSameTurn(nlerp(a, b, 1.5f), b);
}

TEST(QuatBlend, HalfwayIsUnitLengthAndBetweenTheTwo) {
    const Quat a = Quat::angleAxis(0, Vec3::up());
    const Quat b = Quat::angleAxis(90, Vec3::up());
    const Quat mid = nlerp(a, b, 0.5f);
    EXPECT_NEAR(length(mid), 1.0f, 1e-5f);
    // Between two rotations about one axis the blend turns half way.
    expectSameTurn(mid, Quat::angleAxis(45, Vec3::up()));
}

TEST(QuatBlend, TakesTheShortWayRound) {
    // 350 degrees is 10 degrees the other way: halfway there is -5, not 175.
    const Quat a = Quat::angleAxis(0, Vec3::up());
    const Quat b = Quat::angleAxis(350, Vec3::up());
    ASSERT_LT(Quat::dot(a, b), 0) << "the case needs b on the far side of the sphere";
    expectSameTurn(nlerp(a, b, 0.5f), Quat::angleAxis(-5, Vec3::up()));
    // The same target written as -q blends the same way.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    expectSameTurn(nlerp(a, negB, 0.5f), Quat::angleAxis(-5, Vec3::up()));
}

}  // namespace
