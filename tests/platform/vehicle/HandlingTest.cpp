#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/vehicle/VehicleTestCar.h"

namespace curbside::test {
namespace {

// The figures a driver feels, measured on flat ground with the test car and
// the controller's default tuning. The bounds are what a town car that parks
// well must meet; the figures themselves go to the test log.
class HandlingTest : public ::testing::Test {
protected:
    DrivingWorld w{{0, 0.1f, -3000}};
    void SetUp() override {
        w.ground(8000);
        w.startEngine();
    }
};

TEST_F(HandlingTest, AccelerationAndTopSpeed) {
    w.script.value.throttle = 1;
    float t = 0, to50 = -1, top = 0;
    while (t < 60) {
        w.steps(1);
        t += 0.02f;
        top = std::max(top, w.speedKmh());
        if (to50 < 0 && w.speedKmh() >= 50) to50 = t;
    }
    std::printf("[handling] 0-50 km/h %.2f s, top speed %.1f km/h\n", to50, top);
    RecordProperty("zero_to_50_s", std::to_string(to50));
    RecordProperty("top_speed_kmh", std::to_string(top));
    EXPECT_GT(to50, 2.5f);
    EXPECT_LT(to50, 8.0f);
    EXPECT_GT(top, 110.0f);
    EXPECT_LT(top, 220.0f);
    EXPECT_NEAR(w.position().x, 0.0f, 1.5f);
    EXPECT_LT(std::fabs(w.car.root->transform().eulerAngles().z - 0), 5.0f);
}

TEST_F(HandlingTest, BrakingDistanceFrom50) {
    w.script.value.throttle = 1;
    while (w.speedKmh() < 50) w.steps(1);
    w.script.value = {};
    w.script.value.brake = 1;
    Vec3 from = w.position();
    int steps = 0;
    while (w.speedKmh() > 0.1f && steps < 1000) {
        w.steps(1);
        ++steps;
    }
    float dist = Vec3::distance(w.position(), from);
    std::printf("[handling] braking 50-0 km/h: %.2f m in %.2f s\n", dist, steps * 0.02f);
    RecordProperty("braking_50_m", std::to_string(dist));
    EXPECT_GT(dist, 8.0f);                      // no brick wall
    EXPECT_LT(dist, 20.0f);                     // a dry-road town car does 13-16 m
    EXPECT_NEAR(w.position().x, from.x, 0.5f);  // straight, no spin
}

TEST_F(HandlingTest, TurningCircleAtParkingSpeed) {
    // Creep at about 8 km/h on full lock and trace the circle.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    float turned = 0, lastHeading = w.car.root->transform().eulerAngles().y;
    for (int i = 0; i < 3000 && turned < 400; ++i) {
        float v = w.speedKmh();
        w.script.value = {};
        w.script.value.steer = 1;
        if (v < 8) w.script.value.throttle = 0.35f;
        else if (v > 9) w.script.value.brake = 0.2f;
        w.steps(1);
        float h = w.car.root->transform().eulerAngles().y;
        turned += maths::deltaAngle(lastHeading, h);
        lastHeading = h;
        if (turned > 30) {
            Vec3 p = w.position();
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
    }
    ASSERT_GE(turned, 390.0f);  // a right turn all the way round
    float diameter = std::max(maxX - minX, maxZ - minZ);
    // The body's centre traces this; the outer corner of a 1.8 m wide car adds about its width.
    std::printf("[handling] turning circle %.2f m (body centre), about %.2f m kerb to kerb\n", diameter,
                diameter + 1.8f);
    RecordProperty("turning_circle_m", std::to_string(diameter));
    EXPECT_GT(diameter, 6.0f);
    EXPECT_LT(diameter, 12.0f);
    EXPECT_LT(std::fabs(maths::deltaAngle(0, w.car.root->transform().eulerAngles().z)), 3.0f);  // no lean to speak of
}

}  // namespace
}  // namespace curbside::test
