#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsTestWorld.h"

namespace curbside::test {
namespace {

class WheelColliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.ground();
        car = world.car({0, 0.1f, 0});
        world.seconds(1);
    }
    PhysicsWorld world;
    TestCar car;
};

TEST_F(WheelColliderTest, StandsGroundedOnItsSuspension) {
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        // Strictly inside the travel: the spring is neither fully squashed nor hanging at full
        // length.
        EXPECT_GT(w->suspensionLength(), 0.02f);
        EXPECT_LT(w->suspensionLength(), 0.25f);
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
        EXPECT_NE(hit.collider, nullptr);
        // Each wheel carries about a quarter of the car.
        EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 1200 * 9.81f / 4 * 0.5f);
        Vec3 p;
        Quat q;
        w->getWorldPose(p, q);
        EXPECT_NEAR(p.y, w->radius, 0.02f);
    }
    EXPECT_LT(std::fabs(car.body->velocity().length()), 0.01f);
}

TEST_F(WheelColliderTest, RpmFollowsTheCarsSpeedAndItsSign) {
    struct Row {
        const char* what;
        float speed;  // m/s along the car's forward
    };
    const Row rows[] = {{"forward", 6.0f}, {"backward", -3.0f}, {"fast forward", 15.0f}};
    for (const Row& r : rows) {
        car.body->setVelocity(car.root->transform().forward() * r.speed);
        // The steps let the wheels pick up the new speed. They may also change that speed, so it
        // is read back instead of using r.speed.
        world.steps(2);
        float v = Vec3::dot(car.body->velocity(), car.root->transform().forward());
        // Speed over circumference is turns per second, times 60 for rpm: 6 m/s on a 0.34 m radius
        // would give about 168.
        float expected = v / (2 * kPi * car.wheels[0]->radius) * 60.0f;
        for (WheelCollider* w : car.wheels) {
            EXPECT_NEAR(w->rpm(), expected, std::fabs(expected) * 0.03f + 1.0f) << r.what;
            EXPECT_EQ(w->rpm() > 0, r.speed > 0) << r.what;
        }
    }
}

TEST_F(WheelColliderTest, MotorTorqueDrivesForwardAndBrakeTorqueStops) {
    for (int i = 2; i < 4; ++i) car.wheels[static_cast<size_t>(i)]->motorTorque = 600;
    world.seconds(2);
    float v = car.body->velocity().z;
    EXPECT_GT(v, 2.0f);
    EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.1f);
    for (WheelCollider* w : car.wheels) {
        // The motor must be off before braking, or the rear wheels would keep pushing against the
        // brakes.
        w->motorTorque = 0;
        w->brakeTorque = 3000;
    }
    world.seconds(1.5f);
    EXPECT_LT(car.body->velocity().length(), 0.05f);
}

TEST_F(WheelColliderTest, PositiveSteerAngleTurnsRight) {
    for (int i = 0; i < 2; ++i) car.wheels[static_cast<size_t>(i)]->steerAngle = 20;
    for (int i = 2; i < 4; ++i) car.wheels[static_cast<size_t>(i)]->motorTorque = 500;
    world.seconds(3);
    Vec3 p = car.root->transform().position();
    EXPECT_GT(p.x, 1.0f);  // right is +x when facing +z
    float heading = car.root->transform().eulerAngles().y;
    EXPECT_GT(heading, 10.0f);
    // The upper bound rejects a left turn reported as, say, 340 degrees.
    EXPECT_LT(heading, 180.0f);
    Vec3 pose;
    Quat rot;
    car.wheels[0]->getWorldPose(pose, rot);
    // The axle is untouched by the wheel's spin; steered right, it has turned clockwise seen from above.
    Vec3 wheelAxle = rot * Vec3::right();
    Vec3 carAxle = car.root->transform().right();
    // The upward part of this cross product is the sine of the turn, positive to the right: 20
    // degrees gives about 0.34.
    EXPECT_GT(Vec3::dot(Vec3::cross(carAxle, wheelAxle), Vec3::up()), 0.2f);
}

TEST_F(WheelColliderTest, DisabledWheelLetsTheCarDown) {
    float before = car.root->transform().position().y;
    for (WheelCollider* w : car.wheels) w->setEnabled(false);
    world.seconds(1);
    EXPECT_LT(car.root->transform().position().y, before - 0.1f);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    EXPECT_EQ(car.wheels[0]->rpm(), 0.0f);
}

}  // namespace
}  // namespace curbside::test
