#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/math/Math.h"

using namespace curbside;

namespace {

// euler() skips the sine and cosine of zero angles; the game's poses and
// headings must still come out bit for bit as the three turns composed.
Quat composed(float x, float y, float z) {
    return Quat::angleAxis(y, Vec3::up()) * Quat::angleAxis(x, Vec3::right()) * Quat::angleAxis(z, Vec3::forward());
}

// Bit for bit, signed zeros included; any NaN matches any NaN (which of two
// NaNs an operation passes on is the compiler's choice of operand order).
bool sameBits(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

TEST(Euler, IsTheThreeTurnsComposedBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float angles[] = {
        0.0f,       -0.0f,  // both zeros: the sign of a zero component must survive
        1.0f,       -1.0f,
        38.0f,      -55.0f,  // the walk cycle's swings
        90.0f,      -90.0f,
        180.0f,     -180.0f,
        270.0f,     360.0f,
        1e-30f,     -1e-30f,
        1e-44f,  // tiny (the last one subnormal) but not zero
        12345.678f, -98765.4f,
        3.0e7f,  // large headings that wrapped many times
        inf,        std::numeric_limits<float>::quiet_NaN(),
    };
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                const Quat got = Quat::euler(x, y, z), want = composed(x, y, z);
                const bool same = sameBits(got.x, want.x) && sameBits(got.y, want.y) && sameBits(got.z, want.z) &&
                    sameBits(got.w, want.w);
                EXPECT_TRUE(same) << "euler(" << x << ", " << y << ", " << z << ") = (" << got.x << ", " << got.y
                                  << ", " << got.z << ", " << got.w << "), composed (" << want.x << ", " << want.y
                                  << ", " << want.z << ", " << want.w << ")";
            }
}

TEST(Euler, TurnsAboutZThenXThenY) {
    // A heading of 90 turns forward to the right; a pitch of 90 turns forward down; a roll of 90 turns up to the left.
    struct Case {
        Vec3 angles, from, to;
    } cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},
        {{0, 0, 90}, Vec3::up(), Vec3::left()},
        {{90, 90, 0}, Vec3::forward(), Vec3::down()},  // pitch first, then the heading leaves straight down alone
        {{0, 90, 90}, Vec3::up(), Vec3::forward()},    // roll up to the left, then the heading swings left to forward
    };
    for (const Case& c : cases) {
        const Vec3 r = Quat::euler(c.angles) * c.from;
        EXPECT_NEAR(r.x, c.to.x, 1e-5f) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
        EXPECT_NEAR(r.y, c.to.y, 1e-5f) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
        EXPECT_NEAR(r.z, c.to.z, 1e-5f) << c.angles.x << " " << c.angles.y << " " << c.angles.z;
    }
}

}  // namespace
