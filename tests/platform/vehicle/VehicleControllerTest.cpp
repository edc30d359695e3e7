#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/vehicle/DrivingControlsModel.h"
#include "platform/vehicle/PersonInputSource.h"
#include "platform/vehicle/VehicleTestCar.h"

namespace curbside::test {
namespace {

TEST(VehicleEngineTest, StartTakesAboutOneSecondAndASecondToggleMeanwhileIsIgnored) {
    DrivingWorld w;
    // Held from the start, so the speed check during cranking shows that throttle has no effect
    // until the engine runs.
    w.script.value.throttle = 1;
    EXPECT_FALSE(w.controller->engineRunning());
    w.controller->ToggleEngine();
    EXPECT_TRUE(w.controller->engineStarting());
    w.seconds(0.5f);
    w.controller->ToggleEngine();  // while cranking: ignored, and the clock is not restarted
    EXPECT_TRUE(w.controller->engineStarting());
    // 0.94 seconds after the first toggle the engine still cranks, and at 1.04 it runs. Had the
    // toggle at 0.5 restarted the clock, only 0.54 seconds would have passed by then and the check
    // for running would fail.
    w.seconds(0.44f);
    EXPECT_TRUE(w.controller->engineStarting());
    EXPECT_LT(std::fabs(w.speedKmh()), 0.5f);  // no drive before it runs
    w.seconds(0.1f);
    EXPECT_TRUE(w.controller->engineRunning());
    EXPECT_FALSE(w.controller->engineStarting());
    w.seconds(1);
    EXPECT_GT(w.speedKmh(), 5.0f);
    w.controller->ToggleEngine();  // a running engine stops at once
    // Stopped state and gear 0 are read with no step in between, so the toggle itself has to set
    // them.
    EXPECT_EQ(w.controller->engineState(), VehicleController::EngineState::Stopped);
    EXPECT_EQ(w.controller->gear(), 0);
}

TEST(VehicleDrivingTest, LowThrottleCreepsAndFullThrottlePulls) {
    struct Row {
        float throttle;
        float minKmh, maxKmh;  // after 3 s
    };
    const Row rows[] = {{0.15f, 1.0f, 15.0f}, {1.0f, 35.0f, 80.0f}};
    for (const Row& r : rows) {
        DrivingWorld w;
        w.startEngine();
        w.script.value.throttle = r.throttle;
        w.seconds(3);
        EXPECT_GT(w.speedKmh(), r.minKmh) << "throttle " << r.throttle;
        EXPECT_LT(w.speedKmh(), r.maxKmh) << "throttle " << r.throttle;
        EXPECT_NEAR(w.position().x, 0.0f, 0.2f);  // straight on
    }
}

TEST(VehicleDrivingTest, StopsWhereThePlayerStopsAndStaysThere) {
    DrivingWorld w;
    w.startEngine();
    w.script.value.throttle = 0.6f;
    while (w.speedKmh() < 20) w.steps(1);
    w.script.value = {};
    w.script.value.brake = 1;
    w.seconds(2);
    EXPECT_LT(std::fabs(w.speedKmh()), 0.2f);
    w.script.value = {};  // nothing held
    Vec3 at = w.position();
    w.seconds(3);
    EXPECT_LT(Vec3::distance(w.position(), at), 0.05f);
}

TEST(VehicleDrivingTest, ReverseEngagesAtAStandstillOnly) {
    DrivingWorld w;
    w.startEngine();
    w.script.value.throttle = 0.5f;
    w.seconds(2);
    float fwd = w.speedKmh();
    ASSERT_GT(fwd, 8.0f);
    // Asking for reverse while rolling forward brakes first.
    w.script.value = {};
    w.script.value.reverse = true;
    w.script.value.throttle = 0.5f;
    // Five steps are a tenth of a second: long enough for the speed to fall, too short to stop
    // from over 8 km/h, so a forward gear must still be in.
    w.steps(5);
    EXPECT_GE(w.controller->gear(), 1);
    EXPECT_LT(w.speedKmh(), fwd);
    w.seconds(4);
    EXPECT_EQ(w.controller->gear(), -1);
    EXPECT_LT(w.speedKmh(), -3.0f);
    EXPECT_GE(w.speedKmh(), -w.controller->tuning.reverseTopSpeedKmh - 1.0f);
}

TEST(VehicleDrivingTest, DisabledControllerAppliesNoInputAndTheCarRollsOut) {
    DrivingWorld w;
    w.startEngine();
    w.script.value.throttle = 1;
    while (w.speedKmh() < 30) w.steps(1);
    w.controller->setEnabled(false);
    // Checked before a step runs: disabling must clear the torques itself, or the last throttle
    // would stay on the wheels.
    for (WheelCollider* wheel : w.car.wheels) {
        EXPECT_EQ(wheel->motorTorque, 0.0f);
        EXPECT_EQ(wheel->brakeTorque, 0.0f);
    }
    float at = w.speedKmh();
    w.seconds(1);
    // No throttle reaches the wheels, and nothing brakes: the car coasts.
    EXPECT_LT(w.speedKmh(), at);
    // From 30 km/h the car has to keep more than 24 after a second, which a full brake would not
    // allow.
    EXPECT_GT(w.speedKmh(), at * 0.8f);
    // Parking-zone drag then stops it.
    w.car.body->drag = 500;
    w.seconds(0.5f);
    EXPECT_LT(std::fabs(w.speedKmh()), 0.2f);
    EXPECT_TRUE(w.controller->engineRunning());  // the engine keeps its state
}

// The controller holds its wheels as handles: a wheel destroyed under a
// running car reads as gone, and the car drives and steers on the rest.
TEST(VehicleWheelsTest, ADestroyedWheelReadsAsGoneAndTheOtherFrontWheelStillDrivesAndSteers) {
    DrivingWorld w;
    w.startEngine();
    VehicleController& vc = *w.controller;
    ASSERT_EQ(vc.steeredWheels.size(), 2u);
    ASSERT_EQ(vc.drivenWheels.size(), 2u);
    WheelCollider* right = w.car.wheels[1];
    destroy(&w.car.wheels[0]->gameObject());
    w.steps(1);
    // A destroyed wheel keeps its slot and compares equal to null, so loops over these lists must
    // test each entry before use.
    EXPECT_EQ(std::count(vc.steeredWheels.begin(), vc.steeredWheels.end(), nullptr), 1);
    EXPECT_EQ(std::count(vc.drivenWheels.begin(), vc.drivenWheels.end(), nullptr), 1);
    EXPECT_EQ(std::count(vc.rearWheels.begin(), vc.rearWheels.end(), nullptr), 0);
    w.script.value.throttle = 0.5f;
    w.script.value.steer = 1;
    w.seconds(0.5f);
    EXPECT_GT(right->motorTorque, 0.0f);
    EXPECT_GT(right->steerAngle, 10.0f);
    EXPECT_GT(w.speedKmh(), 1.0f);
    w.controller->setEnabled(false);
    EXPECT_EQ(right->motorTorque, 0.0f);
}

TEST(VehicleDrivingTest, SteeringNarrowsWithSpeed) {
    DrivingWorld w;
    w.startEngine();
    w.script.value.steer = 1;
    w.seconds(1);
    float standstill = w.car.wheels[0]->steerAngle;
    EXPECT_NEAR(standstill, w.controller->tuning.maxSteerAngle, 0.1f);
    w.script.value.steer = 0;
    w.script.value.throttle = 1;
    while (w.speedKmh() < 60) w.steps(1);
    w.script.value.steer = 1;
    w.seconds(0.5f);
    EXPECT_LT(w.car.wheels[0]->steerAngle, standstill * 0.75f);
    EXPECT_GT(w.car.wheels[0]->steerAngle, 0.0f);
    EXPECT_EQ(w.car.wheels[2]->steerAngle, 0.0f);  // the rear wheels never steer
}

// The three steering layouts, each fed a right turn through its own control,
// with the other controls pulling the other way to show they are not read.
TEST(VehicleSteeringModeTest, EachModeTurnsTheWheelsTheWayItsInputSays) {
    struct Row {
        const char* mode;
        bool byWheel, byTilt;
        float tilt;  // device tilt reading
        bool leftButton, rightButton;
        float wheelDegrees;  // how far the on-screen wheel is dragged
        float expectSign;
    };
    const Row rows[] = {
        {"buttons, right held", false, false, -0.6f, false, true, -90, +1},
        {"buttons, left held", false, false, 0.6f, true, false, 90, -1},
        {"tilt right", false, true, 0.6f, true, false, -90, +1},
        {"tilt left", false, true, -0.3f, false, true, 90, -1},
        {"wheel dragged clockwise", true, false, -0.6f, true, false, 90, +1},
        {"wheel dragged anticlockwise", true, false, 0.6f, false, true, -90, -1},
    };
    for (const Row& r : rows) {
        DrivingWorld w;
        DrivingControlsModel controls;
        PersonInputSource person(&controls);
        person.axis = [](std::string_view) { return 0.0f; };
        person.button = [](std::string_view) { return false; };
        person.tilt = [&] { return r.tilt; };
        w.controller->setInputSource(&person);
        VehicleSettings::steerByWheel = r.byWheel;
        VehicleSettings::steerByAccelerometer = r.byTilt;
        controls.leftHeld = r.leftButton;
        controls.rightHeld = r.rightButton;
        // Drag from the top of a wheel centred at (200, 200) round by wheelDegrees, in small moves.
        controls.beginWheelDrag(200, 100, 200, 200);
        for (int i = 1; i <= 10; ++i) {
            float a = r.wheelDegrees * static_cast<float>(i) / 10 * kDeg2Rad;
            controls.dragWheel(200 + 100 * std::sin(a), 200 - 100 * std::cos(a));
        }
        w.seconds(1);
        float angle = w.car.wheels[0]->steerAngle;
        EXPECT_GT(angle * r.expectSign, 5.0f) << r.mode << ": " << angle;
        EXPECT_EQ(w.car.wheels[1]->steerAngle, angle) << r.mode;
        w.controller->setInputSource(&w.script);
    }
}

TEST(VehicleSteeringModeTest, SettingsAreReadAtEveryStep) {
    DrivingWorld w;
    DrivingControlsModel controls;
    PersonInputSource person(&controls);
    person.axis = [](std::string_view) { return 0.0f; };
    person.button = [](std::string_view) { return false; };
    person.tilt = [] { return -0.6f; };
    w.controller->setInputSource(&person);
    // The button asks for right while the tilt asks for left, so the flip of sign after the
    // setting changes shows which control is read.
    controls.rightHeld = true;
    w.seconds(1);
    EXPECT_GT(w.car.wheels[0]->steerAngle, 20.0f);
    VehicleSettings::steerByAccelerometer = true;
    w.seconds(1);
    EXPECT_LT(w.car.wheels[0]->steerAngle, -20.0f);
}

// The on-screen pedals, step by step at 50 steps a second: which way each
// press drives, when it only brakes, and how the gas presses in.
class PersonPedals : public ::testing::Test {
protected:
    DrivingControlsModel controls;
    PersonInputSource person{&controls};
    float speed = 0;  // m/s forward

    void SetUp() override {
        person.axis = [](std::string_view) { return 0.0f; };
        person.button = [](std::string_view) { return false; };
    }
    VehicleInput step() { return person.read({speed, speed * 3.6f, true, 1, 0.02f}); }
    VehicleInput steps(float seconds) {
        VehicleInput in;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) in = step();
        return in;
    }
};

TEST_F(PersonPedals, GasPressesInOverHalfASecondAndLetsGoAtOnce) {
    controls.gasHeld = true;
    EXPECT_NEAR(step().throttle, 0.04f, 1e-5f);
    EXPECT_NEAR(steps(0.22f).throttle, 0.48f, 1e-4f);  // 0.24 s in
    EXPECT_FLOAT_EQ(steps(0.3f).throttle, 1.0f);
    controls.gasHeld = false;
    EXPECT_GT(step().throttle, 0.0f);
    EXPECT_EQ(steps(0.1f).throttle, 0.0f);
    EXPECT_FALSE(step().reverse);
}

TEST_F(PersonPedals, BrakeAtAStandstillReversesAtOnceAndStaysInReverse) {
    controls.brakeHeld = true;
    VehicleInput in = step();
    EXPECT_TRUE(in.reverse);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_GT(in.throttle, 0.0f);
    controls.brakeHeld = false;
    EXPECT_TRUE(steps(0.5f).reverse);  // let go: still in reverse
    controls.gasHeld = true;
    in = step();
    EXPECT_FALSE(in.reverse);
    EXPECT_GT(in.throttle, 0.0f);
}

// A press that brakes the car to a stop keeps it there: reverse comes with
// a fresh press, or after the press has held the car still for 0.4 s.
TEST_F(PersonPedals, AStopDoesNotTurnIntoReverseUntilPressedAgainOrHeld) {
    struct Row {
        const char* what;
        bool gasFirst;    // the car rolls forward under gas, or back in reverse
        bool pressAgain;  // let go at the stop and press again
    };
    const Row rows[] = {
        {"brake held after stopping from forward", true, false},
        {"brake pressed again after the stop", true, true},
        {"gas held after stopping from reverse", false, false},
        {"gas pressed again after the stop", false, true},
    };
    for (const Row& r : rows) {
        person = PersonInputSource(&controls);
        SetUp();
        controls.reset();
        speed = 0;
        // Get moving the first way.
        (r.gasFirst ? controls.gasHeld : controls.brakeHeld) = true;
        steps(0.1f);
        speed = r.gasFirst ? 5.0f : -3.0f;
        steps(0.5f);
        controls.gasHeld = controls.brakeHeld = false;
        // Press the other pedal while moving: it brakes.
        bool& other = r.gasFirst ? controls.brakeHeld : controls.gasHeld;
        other = true;
        VehicleInput in = step();
        EXPECT_EQ(in.brake, 1.0f) << r.what;
        EXPECT_EQ(in.throttle, 0.0f) << r.what;
        EXPECT_EQ(in.reverse, !r.gasFirst) << r.what;
        speed = 0;  // stopped
        if (r.pressAgain) {
            other = false;
            step();
            other = true;
            in = step();
            EXPECT_EQ(in.reverse, r.gasFirst) << r.what << ": a fresh press changes direction";
            EXPECT_GT(in.throttle, 0.0f) << r.what;
            continue;
        }
        in = steps(0.36f);
        EXPECT_EQ(in.reverse, !r.gasFirst) << r.what << ": changed direction before 0.4 s at the stop";
        EXPECT_EQ(in.brake, 1.0f) << r.what;
        in = steps(0.06f);
        EXPECT_EQ(in.reverse, r.gasFirst) << r.what << ": still braking after 0.42 s at the stop";
        EXPECT_GT(in.throttle, 0.0f) << r.what;
    }
}

TEST(PersonInputTest, HandbrakeComesFromJumpOrTheButton) {
    DrivingControlsModel controls;
    PersonInputSource person(&controls);
    bool jump = true;
    person.axis = [](std::string_view) { return 0.0f; };
    person.button = [&](std::string_view n) { return n == "Jump" && jump; };
    EXPECT_EQ(person.read({}).handbrake, 1.0f);
    jump = false;
    EXPECT_EQ(person.read({}).handbrake, 0.0f);
    controls.handbrakeHeld = true;
    EXPECT_EQ(person.read({}).handbrake, 1.0f);
}

TEST(PersonInputTest, KeyboardAxesDriveAndSteer) {
    PersonInputSource person;  // no on-screen controls
    float vertical = 0.7f, horizontal = -0.4f;
    person.axis = [&](std::string_view n) {
        return n == "Vertical" ? vertical : n == "Horizontal" ? horizontal : 0.0f;
    };
    person.button = [](std::string_view) { return false; };
    VehicleInput in;
    for (int i = 0; i < 30; ++i) in = person.read({0, 0, true, 1, 0.02f});
    EXPECT_FLOAT_EQ(in.throttle, 0.7f);  // pressed in as far as the axis goes, no further
    EXPECT_FLOAT_EQ(in.steer, -0.4f);
    vertical = -1;
    in = person.read({6.0f, 21.6f, true, 2, 0.02f});
    EXPECT_FLOAT_EQ(in.brake, 1.0f);
    EXPECT_FLOAT_EQ(in.throttle, 0.0f);
}

}  // namespace
}  // namespace curbside::test
