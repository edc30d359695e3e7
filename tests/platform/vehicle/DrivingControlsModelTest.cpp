#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"
#include "platform/vehicle/DrivingControlsModel.h"

namespace curbside {
namespace {

// Moves the pointer round a wheel centred at (0, 0) from `from` to `to` degrees (clockwise from the top).
void sweep(DrivingControlsModel& m, float from, float to, int moves = 20) {
    for (int i = 1; i <= moves; ++i) {
        float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(moves)) * kDeg2Rad;
        m.dragWheel(100 * std::sin(a), -100 * std::cos(a));
    }
}

TEST(DrivingControlsModelTest, WheelTurnsAsFarAsItIsDraggedUpToItsLock) {
    DrivingControlsModel m;
    m.beginWheelDrag(0, -100, 0, 0);
    sweep(m, 0, 90);
    EXPECT_NEAR(m.wheelAngle(), 90, 0.1f);
    EXPECT_NEAR(m.wheelSteer(), 0.5f, 1e-3f);
    sweep(m, 90, 170);  // past the half turn: still counted
    EXPECT_NEAR(m.wheelAngle(), 170, 0.1f);
    sweep(m, 170, 300);  // beyond the lock
    EXPECT_NEAR(m.wheelAngle(), m.maxWheelAngle, 1e-3f);
    EXPECT_NEAR(m.wheelSteer(), 1.0f, 1e-6f);
    // Held: it does not spring back.
    m.update(1.0f);
    EXPECT_NEAR(m.wheelAngle(), m.maxWheelAngle, 1e-3f);
}

TEST(DrivingControlsModelTest, WheelSpringsBackWhenLetGo) {
    DrivingControlsModel m;
    m.beginWheelDrag(0, -100, 0, 0);
    sweep(m, 0, -120);
    EXPECT_NEAR(m.wheelAngle(), -120, 0.1f);
    m.endWheelDrag();
    m.update(0.1f);
    EXPECT_NEAR(m.wheelAngle(), -120 + m.wheelReturnSpeed * 0.1f, 0.1f);
    m.update(1.0f);
    EXPECT_EQ(m.wheelAngle(), 0.0f);  // and stops at the centre, not beyond
    m.dragWheel(100, 0);              // moves without a press do nothing
    EXPECT_EQ(m.wheelAngle(), 0.0f);
}

TEST(DrivingControlsModelTest, ButtonsSweepTheSteeringAndReturnIt) {
    DrivingControlsModel m;
    m.rightHeld = true;
    m.update(0.1f);
    EXPECT_NEAR(m.buttonSteer(), 0.4f, 1e-5f);
    m.update(1.0f);
    EXPECT_EQ(m.buttonSteer(), 1.0f);
    m.rightHeld = false;
    m.leftHeld = true;
    m.update(0.25f);
    EXPECT_NEAR(m.buttonSteer(), 0.0f, 1e-5f);
    m.leftHeld = m.rightHeld = true;  // both: they cancel
    m.update(1.0f);
    EXPECT_NEAR(m.buttonSteer(), 0.0f, 1e-5f);
    m.gasHeld = true;
    m.reset();
    EXPECT_FALSE(m.gasHeld);
    EXPECT_FALSE(m.leftHeld);
}

}  // namespace
}  // namespace curbside
