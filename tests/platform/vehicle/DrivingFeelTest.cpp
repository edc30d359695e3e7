// What makes a car parkable by keys: the wheels come back when steering is
// let go, the car rolls on a little after a tap of gas and slows gently off
// it, key steering is cut at speed, and a knock sends the car back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/PersonInputSource.h"
#include "platform/vehicle/VehicleTestCar.h"

namespace curbside::test {
namespace {

TEST(DrivingFeel, LetGoSteeringComesBackFasterThanItWentOut) {
    DrivingWorld w;
    w.startEngine();
    w.script.value.steer = 1;
    w.seconds(0.5f);
    const float lock = w.car.wheels[0]->steerAngle;
    ASSERT_GT(lock, 30.0f);
    w.script.value.steer = 0;
    w.seconds(0.1f);
    EXPECT_EQ(w.car.wheels[0]->steerAngle, 0.0f) << "the wheels are still turned a tenth of a second after letting go";
}

TEST(DrivingFeel, OffTheGasTheCarSlowsGentlyAndThenStops) {
    DrivingWorld w;
    w.startEngine();
    w.script.value.throttle = 1;
    while (w.controller->forwardSpeed() < 3.0f) w.steps(1);
    w.script.value = {};
    const Vec3 from = w.position();
    w.seconds(1.0f);
    // No dead stop: about a metre a second less after a second.
    EXPECT_GT(w.controller->forwardSpeed(), 1.5f);
    EXPECT_LT(w.controller->forwardSpeed(), 2.7f);
    w.seconds(4.0f);
    EXPECT_LT(std::fabs(w.controller->forwardSpeed()), 0.05f);
    EXPECT_GT(Vec3::distance(from, w.position()), 3.0f);
}

TEST(DrivingFeel, ATapOfGasRollsTheCarOn) {
    DrivingWorld w;
    w.startEngine();
    const Vec3 from = w.position();
    w.script.value.throttle = 1;
    w.seconds(0.16f);
    ASSERT_LT(w.controller->forwardSpeed(), 1.0f);  // a crawl, where a hold would catch it
    w.script.value = {};
    w.seconds(4.0f);
    const float rolled = Vec3::distance(from, w.position());
    EXPECT_GT(rolled, 0.25f);
    EXPECT_LT(rolled, 3.0f);  // and stops where a parker expects
}

// Full key steering at a range of speeds: at a crawl the whole lock, then
// less and less so that the turn stays within the tyres.
TEST(DrivingFeel, KeySteeringIsCutAtSpeedButNotTheWheel) {
    struct Row {
        float speed;   // m/s
        float atMost;  // share of full lock
        float atLeast;
    };
    const Row rows[] = {
        {0.5f, 1.0f, 1.0f},
        {4.0f, 1.0f, 0.9f},    // parking speeds keep the lock
        {10.0f, 0.55f, 0.3f},  // town speed: a bend, not a spin
        {20.0f, 0.25f, 0.05f},
    };
    for (const Row& r : rows) {
        PersonInputSource keys;
        keys.axis = [](std::string_view n) { return n == "Horizontal" ? 1.0f : 0.0f; };
        keys.button = [](std::string_view) { return false; };
        VehicleState st;
        st.forwardSpeed = r.speed;
        st.steerLimit = 30;
        st.wheelbase = 2.6f;
        st.dt = 0.02f;
        const float share = keys.read(st).steer;
        EXPECT_LE(share, r.atMost + 1e-4f) << r.speed << " m/s";
        EXPECT_GE(share, r.atLeast) << r.speed << " m/s";
    }
}

TEST(DrivingFeel, ABouncyCarComesOffAWallBackward) {
    for (float bounciness : {0.0f, 0.12f}) {
        DrivingWorld w;
        w.car.body->bounciness = bounciness;
        w.box("Wall", {0, 1.5f, 12}, {10, 3, 1});
        w.car.body->setVelocity({0, 0, 8});
        float back = 0;
        for (int i = 0; i < 100; ++i) {
            w.steps(1);
            back = std::max(back, -w.car.body->velocity().z);
        }
        if (bounciness > 0) EXPECT_GT(back, 0.5f);
        else EXPECT_LT(back, 0.5f);
    }
}

}  // namespace
}  // namespace curbside::test
