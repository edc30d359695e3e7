/*
 * Pins down the conventions that other code relies on: y up, +z forward, +x right, angles in
 * degrees, and a child's place computed through its parent's rotation and scale.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace curbside;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(WorldConventions, HeadingZeroFacesPlusZWithRightAtPlusX) {
    Engine engine;
    Transform& t = createObject("car")->transform();
    expectNear(t.forward(), {0, 0, 1});
    expectNear(t.right(), {1, 0, 0});
    expectNear(t.up(), {0, 1, 0});
    // Turning right (heading 90) faces +x; a mirrored world would face -x.
    t.setEulerAngles({0, 90, 0});
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.right(), {0, 0, -1});
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
    t.setEulerAngles({0, -90, 0});
    EXPECT_NEAR(t.eulerAngles().y, 270, 1e-3) << "headings are kept in [0, 360)";
    // Fixes the handedness: up cross forward gives +x here, and would have to give -x in a
    // mirrored world.
    expectNear(Vec3::cross(Vec3::up(), Vec3::forward()), Vec3::right());
}

TEST(WorldConventions, EulerRoundTripsAndLookRotation) {
    struct Case {
        Vec3 euler;
    };
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 100, 5}, Vec3{0, 270, 0}, Vec3{45, 0, 0}}) {
        Vec3 back = Quat::euler(e).eulerAngles();
        // Compare by rotation, not by numbers: several triples name one rotation.
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    // The direction has length √2, so lookRotation must accept vectors that are not of unit
    // length.
    Quat q = Quat::lookRotation({1, 0, 1});
    EXPECT_NEAR(q.eulerAngles().y, 45, 1e-3);
    // Positive pitch looks down.
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), {0, -1, 0});
}

TEST(Transforms, WorldAndLocalFollowTheParent) {
    Engine engine;
    GameObject* parent = createObject("parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    GameObject* child = createObject("child", &parent->transform());
    // The parent's heading of 90 turns its local +z into world +x, so the child lands at 10 + 2 =
    // 12.
    child->transform().setLocalPosition({0, 0, 2});  // two metres ahead of the parent
    expectNear(child->transform().position(), {12, 0, 0});
    expectNear(child->transform().forward(), {1, 0, 0});

    child->transform().setPosition({10, 5, 0});
    expectNear(child->transform().localPosition(), {0, 5, 0});

    // Re-parenting keeps the world place unless asked otherwise.
    child->transform().setParent(nullptr);
    expectNear(child->transform().position(), {10, 5, 0});
    // With false, the local numbers stay and the world place changes: (10, 5, 0) is now read in
    // the parent's frame.
    child->transform().setParent(&parent->transform(), false);
    expectNear(child->transform().localPosition(), {10, 5, 0});

    parent->transform().setLocalScale({2, 2, 2});
    // Scale doubles the local distance of 1 to 2 metres, giving x = 12 again. The inverse divides
    // by the scale to get back to 1.
    child->transform().setLocalPosition({0, 0, 1});
    expectNear(child->transform().position(), {12, 0, 0});
    expectNear(parent->transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(MathHelpers, MoveTowardsLerpAndAngles) {
    expectNear(Vec3::moveTowards({0, 0, 0}, {0, 0, 1}, 0.4f), {0, 0, 0.4f});
    expectNear(Vec3::moveTowards({0, 0, 0}, {0, 0, 1}, 5.0f), {0, 0, 1});
    // The factor 1.5 is clamped to 1, so lerp stops at the end point, just as moveTowards does not
    // overshoot its target.
    expectNear(Vec3::lerp({0, 0, 0}, {2, 0, 0}, 1.5f), {2, 0, 0});
    EXPECT_FLOAT_EQ(maths::wrap360(-30), 330);
    // The result is the shorter signed turn: from 350 to 10 is +20 across zero, not -340.
    EXPECT_FLOAT_EQ(maths::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(maths::deltaAngle(10, 350), -20);
}

}  // namespace
