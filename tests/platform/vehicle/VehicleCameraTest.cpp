/*
 * Checks the driving camera's modes, its key and its placement around a moving car. The camera
 * sits on its own object and takes the car only through its target, so the tests move the car by
 * running the world and then compare the two transforms. Following is tested over running frames,
 * while the fixed views are tested with snap, which needs no frames. The key test builds a
 * separate engine with input and no car, since changing the mode needs no target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleTestCar.h"

namespace curbside::test {
namespace {

class VehicleCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        camObject = world.engine->createObject("VHC_MainCamera");
        // Far off on purpose, about 73 units from the origin, so the checks for less than 12 from
        // the car pass only if the camera really moved.
        camObject->transform().setPosition({50, 20, 50});
        cam = camObject->addComponent<VehicleCamera>();
        cam->target = &world.car.root->transform();
    }
    DrivingWorld world;
    GameObject* camObject = nullptr;
    VehicleCamera* cam = nullptr;
};

TEST_F(VehicleCameraTest, ModesCycleAndWrap) {
    using M = VehicleCamera::Mode;
    // Four changes lead back to the starting Chase; the fifth shows that the cycle goes round
    // again.
    const M order[] = {M::FarChase, M::TopDown, M::Hood, M::Chase, M::FarChase};
    EXPECT_EQ(cam->cameraMode(), M::Chase);
    for (M m : order) {
        cam->NextCameraMode();
        EXPECT_EQ(cam->cameraMode(), m);
    }
}

TEST(VehicleCameraKeys, TheCKeyChangesTheViewOncePerPress) {
    Engine engine;
    auto* pump = engine.addSystem(std::make_unique<EventPump>(false));
    InputSettings settings;
    settings.openDevices = false;
    auto* input = engine.addSystem(std::make_unique<InputSystem>(*pump, settings));
    auto* cam = engine.createObject("VHC_MainCamera")->addComponent<VehicleCamera>();
    engine.frame(1.0f / 60);
    ASSERT_TRUE(input->pressKey("C", true));
    // Reacting to the held state would change the view ten times, which with four modes ends on
    // TopDown instead of FarChase.
    engine.runFrames(10);  // held: still one change
    EXPECT_EQ(cam->cameraMode(), VehicleCamera::Mode::FarChase);
    input->pressKey("C", false);
    // The release gets a frame of its own, so that the next press counts as a new one.
    engine.frame(1.0f / 60);
    input->pressKey("C", true);
    engine.frame(1.0f / 60);
    EXPECT_EQ(cam->cameraMode(), VehicleCamera::Mode::TopDown);
}

TEST_F(VehicleCameraTest, FollowsTheCarWhileEnabledAndStaysPutWhileDisabled) {
    world.startEngine();
    world.script.value.throttle = 0.5f;
    world.seconds(3);
    Vec3 car = world.position();
    Vec3 camPos = camObject->transform().position();
    // Behind the car (it drives along +z) and above it, looking at it.
    EXPECT_LT(camPos.z, car.z);
    EXPECT_GT(camPos.y, car.y + 1);
    EXPECT_LT(Vec3::distance(camPos, car), 12.0f);
    // A dot product above 0.9 means the view points within about 26 degrees of the car.
    EXPECT_GT(Vec3::dot(camObject->transform().forward(), (car - camPos).normalized()), 0.9f);

    cam->setEnabled(false);
    Vec3 left = camObject->transform().position();
    world.seconds(1);
    // Exact equality is meant: a disabled camera must not write its position at all, though the
    // car is still under throttle.
    EXPECT_EQ(camObject->transform().position(), left);
    // Free for other code to place while disabled.
    camObject->transform().setPosition({1, 2, 3});
    world.steps(3);
    EXPECT_EQ(camObject->transform().position(), (Vec3{1, 2, 3}));
    cam->setEnabled(true);
    world.seconds(3);
    EXPECT_LT(Vec3::distance(camObject->transform().position(), world.position()), 12.0f);
}

TEST_F(VehicleCameraTest, EachViewSitsWhereItShould) {
    struct Row {
        VehicleCamera::Mode mode;
        const char* what;
    };
    world.steps(2);
    Vec3 car = world.position();
    cam->setCameraMode(VehicleCamera::Mode::TopDown);
    // No step runs between snap and the checks, so the car is still where it was measured.
    cam->snap();
    Vec3 p = camObject->transform().position();
    EXPECT_NEAR(p.x, car.x, 1e-3f);
    EXPECT_NEAR(p.z, car.z, 1e-3f);
    EXPECT_NEAR(p.y, car.y + cam->topDownHeight, 1e-3f);
    EXPECT_NEAR(camObject->transform().forward().y, -1.0f, 1e-3f);
    cam->setCameraMode(VehicleCamera::Mode::Hood);
    cam->snap();
    EXPECT_NEAR(Vec3::dot(camObject->transform().forward(), world.car.root->transform().forward()), 1.0f, 1e-4f);
    cam->setCameraMode(VehicleCamera::Mode::Chase);
    cam->snap();
    float nearDist = Vec3::distance(camObject->transform().position(), car);
    cam->setCameraMode(VehicleCamera::Mode::FarChase);
    cam->snap();
    EXPECT_GT(Vec3::distance(camObject->transform().position(), car), nearDist + 2);
}

// The parking view stays over the car and north-up however the car turns
// and however fast it goes: no lag to leave the car at the screen's edge.
TEST_F(VehicleCameraTest, TheTopDownViewKeepsTheCarCentredNorthUp) {
    world.startEngine();
    cam->setCameraMode(VehicleCamera::Mode::TopDown);
    world.script.value.throttle = 1;
    world.script.value.steer = 0.6f;
    // Two seconds, checked on every frame, because a lag that catches up later would not show at
    // the end.
    for (int i = 0; i < 120; ++i) {
        world.engine->runFrames(1, 1.0f / 60.0f);
        const Vec3 car = world.position();
        const Vec3 p = camObject->transform().position();
        ASSERT_NEAR(p.x, car.x, 1e-3f) << i;
        ASSERT_NEAR(p.z, car.z, 1e-3f) << i;
        ASSERT_NEAR(camObject->transform().up().z, 1.0f, 1e-3f) << "north is up the screen, frame " << i;
    }
    // Without a real turn the north-up check would prove nothing. deltaAngle gives the signed
    // difference, so a heading of 350 counts as 10 degrees and not as 350.
    EXPECT_GT(std::fabs(maths::deltaAngle(0, world.car.root->transform().eulerAngles().y)), 20.0f)
        << "the car turned meanwhile";
}

}  // namespace
}  // namespace curbside::test
