// The simple scene car on real physics: the test car of the physics tests
// with a Basicmovement on it, wheel meshes, two tail lights and the input
// system held by overrides.
#include <gtest/gtest.h>

#include <memory>

#include "game/world/Basicmovement.h"
#include "platform/host/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsTestWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::test {
namespace {

class BasicmovementTest : public ::testing::Test {
protected:
    PhysicsWorld world;
    TestCar car;
    Basicmovement* bm = nullptr;
    InputSystem* input = nullptr;
    Transform* meshes[4] = {};  // front left, front right, rear left, rear right
    MeshRenderer* lights[2] = {};
    std::shared_ptr<Material> idle = std::make_shared<Material>("idle");
    std::shared_ptr<Material> brake = std::make_shared<Material>("brake");
    std::shared_ptr<Material> reverse = std::make_shared<Material>("reverse");

    void SetUp() override {
        auto* pump = world.engine->addSystem(std::make_unique<EventPump>(false));
        InputSettings in;
        in.openDevices = false;
        input = world.engine->addSystem(std::make_unique<InputSystem>(*pump, in));
        world.ground(2000);
        car = world.car({0, 0.1f, 0});
        bm = car.root->addComponent<Basicmovement>();
        bm->lfw = car.wheels[0];
        bm->rfw = car.wheels[1];
        bm->lbw = car.wheels[2];
        bm->rbw = car.wheels[3];
        const char* names[4] = {"MeshFL", "MeshFR", "MeshRL", "MeshRR"};
        for (int i = 0; i < 4; ++i)
            meshes[i] = &world.engine->createObject(names[i], &car.root->transform())->transform();
        bm->flw = meshes[0];
        bm->frw = meshes[1];
        bm->blw = meshes[2];
        bm->brw = meshes[3];
        for (int i = 0; i < 2; ++i) {
            GameObject* l = world.engine->createObject(i ? "TailRight" : "TailLeft", &car.root->transform());
            lights[i] = l->addComponent<MeshRenderer>();
        }
        bm->lightp = &lights[0]->gameObject();
        bm->lightp1 = &lights[1]->gameObject();
        bm->ibl = idle;
        bm->bbl = brake;
        bm->rbl = reverse;
        world.seconds(1.0f);  // settle on the suspension
    }

    void hold(float vertical, float horizontal = 0, bool jump = false) {
        input->setAxisOverride("Vertical", vertical);
        input->setAxisOverride("Horizontal", horizontal);
        input->setButtonOverride("Jump", jump);
    }
    WheelCollider& wheel(int i) { return *car.wheels[static_cast<size_t>(i)]; }
    float forwardSpeed() const { return Vec3::dot(car.body->velocity(), car.root->transform().forward()); }
    const Material* light(int i) const { return lights[i]->sharedMaterial().get(); }
};

TEST_F(BasicmovementTest, ThrottleDrivesTheRearWheelsForward) {
    hold(1);
    world.seconds(3.0f);
    EXPECT_GT(car.root->transform().position().z, 2.0f);
    EXPECT_GT(forwardSpeed(), 2.0f);
    EXPECT_GT(bm->currentspeed, 0.0f);
    for (int rear : {2, 3}) {
        EXPECT_FLOAT_EQ(wheel(rear).motorTorque, 350.0f);
        EXPECT_FLOAT_EQ(wheel(rear).brakeTorque, 0.0f);  // a drive key is held
    }
    for (int front : {0, 1}) EXPECT_FLOAT_EQ(wheel(front).motorTorque, 0.0f);
    EXPECT_EQ(light(0), idle.get());
    EXPECT_EQ(light(1), idle.get());
}

TEST_F(BasicmovementTest, SpeedometerReadsTheLeftRearWheelWithFactorSix) {
    hold(1, 1);  // in a right turn the left rear wheel runs faster than the right
    world.seconds(6.0f);
    const float left = wheel(2).rpm(), right = wheel(3).rpm();
    const float r = wheel(2).radius;
    ASSERT_NE(Basicmovement::wholeSpeed(r * 6 * left * 60 / 1000),
              Basicmovement::wholeSpeed(r * 6 * right * 60 / 1000));
    world.steps(1);  // reads the rotation rate of the step before
    EXPECT_EQ(bm->currentspeed, Basicmovement::wholeSpeed(r * 6.0f * left * 60.0f / 1000.0f));

    // Straight on, that is a bit under the true km/h: v * 3.6 * 6 / (2 pi).
    hold(1);
    world.seconds(4.0f);
    const float v = forwardSpeed();
    ASSERT_GT(v, 5.0f);
    EXPECT_NEAR(bm->currentspeed, v * 3.6f * 6.0f / (2.0f * kPi), 1.5f) << v;
}

TEST_F(BasicmovementTest, WholeSpeedRoundsHalvesToEven) {
    struct Case {
        float in, out;
    } cases[] = {
        {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4},   {0.5f, 0},  // halves
        {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {349.7f, 350}, {0, 0},     // the rest to the nearest
    };
    for (const Case& c : cases) EXPECT_EQ(Basicmovement::wholeSpeed(c.in), c.out) << c.in;
}

TEST_F(BasicmovementTest, NoKeyPutsTheRollingBrakeOnTheRearWheels) {
    hold(1);
    world.seconds(2.0f);
    const float before = forwardSpeed();
    input->setAxisOverride("Vertical", std::nullopt);
    world.steps(1);
    for (int rear : {2, 3}) {
        EXPECT_FLOAT_EQ(wheel(rear).brakeTorque, 20.0f);
        EXPECT_FLOAT_EQ(wheel(rear).motorTorque, 0.0f);
    }
    world.seconds(2.0f);
    EXPECT_LT(forwardSpeed(), before);
}

TEST_F(BasicmovementTest, DriveTorqueStopsAtTheSpeedLimits) {
    // The car stands, so the reading is 0; moving the limits onto it tests
    // both comparisons at their edges.
    struct Case {
        float topspeed, maxreversespeed, torque;
    } cases[] = {
        {0, 100, 350},  // at topspeed still driven
        {-1, 100, 0},   // above topspeed: none
        {350, 0, 0},    // at -maxreversespeed: none
        {350, 1, 350},  // just above it: driven
    };
    for (const Case& c : cases) {
        bm->topspeed = c.topspeed;
        bm->maxreversespeed = c.maxreversespeed;
        hold(1);
        world.steps(1);
        ASSERT_EQ(bm->currentspeed, 0.0f);
        EXPECT_FLOAT_EQ(wheel(2).motorTorque, c.torque) << c.topspeed << " " << c.maxreversespeed;
        EXPECT_FLOAT_EQ(wheel(3).motorTorque, c.torque) << c.topspeed << " " << c.maxreversespeed;
        hold(0, 0, true);  // stand still again for the next row
        world.seconds(0.5f);
        hold(0);
        world.steps(1);
    }
}

TEST_F(BasicmovementTest, SteeringNarrowsWithBodySpeed) {
    car.body->useGravity = false;
    struct Case {
        float speed, horizontal, angle;
    } cases[] = {
        {0, -1, -50}, {0, 0.5f, 25}, {25, 1, 27.5f}, {25, -0.5f, -13.75f}, {50, 1, 5}, {80, 1, 5},
    };
    for (const Case& c : cases) {
        hold(0, c.horizontal);
        car.body->setVelocity({0, 0, c.speed});
        world.steps(1);
        EXPECT_NEAR(wheel(0).steerAngle, c.angle, 0.01f) << c.speed << " " << c.horizontal;
        EXPECT_NEAR(wheel(1).steerAngle, c.angle, 0.01f) << c.speed << " " << c.horizontal;
        EXPECT_FLOAT_EQ(wheel(2).steerAngle, 0.0f);
    }
}

TEST_F(BasicmovementTest, NoSteeringSpeedRangeGivesTheHighSpeedLock) {
    bm->loweststeeratspeed = 0;
    hold(0, 1);
    world.steps(1);  // standing: 0 / 0 must not reach the wheels
    EXPECT_FLOAT_EQ(wheel(0).steerAngle, 5.0f);
    EXPECT_FLOAT_EQ(wheel(1).steerAngle, 5.0f);
}

TEST_F(BasicmovementTest, SteeringTurnsTheCar) {
    hold(1, 1);
    world.seconds(4.0f);
    // A right turn: heading grows toward +x.
    EXPECT_GT(car.root->transform().position().x, 1.0f);
    EXPECT_GT(Vec3::dot(car.root->transform().forward(), Vec3::right()), 0.2f);
}

TEST_F(BasicmovementTest, HandbrakeOverridesThrottleAndDriveReturnsOneStepLate) {
    hold(1);
    world.seconds(2.0f);
    const float before = forwardSpeed();
    hold(1, 0, true);
    world.steps(1);
    EXPECT_TRUE(bm->braked);
    for (int rear : {2, 3}) {
        EXPECT_FLOAT_EQ(wheel(rear).brakeTorque, 100.0f);
        EXPECT_FLOAT_EQ(wheel(rear).motorTorque, 0.0f);
    }
    world.seconds(1.5f);
    EXPECT_LT(forwardSpeed(), before - 0.5f);

    hold(1);
    world.steps(1);  // this step still sees the handbrake of the last one
    EXPECT_FALSE(bm->braked);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(wheel(2).brakeTorque, 0.0f);
    world.steps(1);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque, 350.0f);
    EXPECT_FLOAT_EQ(wheel(3).motorTorque, 350.0f);
}

TEST_F(BasicmovementTest, TailLightsShowBrakingReversingAndIdle) {
    hold(1);
    world.seconds(2.0f);
    ASSERT_GT(bm->currentspeed, 0.0f);
    hold(-1);  // braking while rolling forward
    world.steps(1);
    ASSERT_GT(bm->currentspeed, 0.0f);
    EXPECT_EQ(light(0), brake.get());
    EXPECT_EQ(light(1), brake.get());

    hold(0, 0, true);  // handbrake while rolling, no vertical input
    world.steps(1);
    ASSERT_GT(bm->currentspeed, 0.0f);
    EXPECT_EQ(light(0), idle.get());

    for (int i = 0; i < 1000 && bm->currentspeed > 0; ++i) world.steps(1);  // comes to rest on the handbrake
    world.seconds(0.5f);
    hold(1, 0, true);
    world.steps(1);
    ASSERT_LE(bm->currentspeed, 0.0f);
    EXPECT_EQ(light(0), brake.get());
    EXPECT_EQ(light(1), brake.get());

    hold(-1);
    world.seconds(3.0f);
    ASSERT_LT(bm->currentspeed, 0.0f);
    EXPECT_LT(forwardSpeed(), -0.5f);
    EXPECT_EQ(light(0), reverse.get());
    EXPECT_EQ(light(1), reverse.get());

    hold(0);  // still rolling back, key released
    world.steps(1);
    ASSERT_LT(bm->currentspeed, 0.0f);
    EXPECT_EQ(light(0), idle.get());
    EXPECT_EQ(light(1), idle.get());
}

TEST_F(BasicmovementTest, WheelMeshesSpinWithTheirWheels) {
    hold(1, 0.5f);
    world.seconds(2.5f);
    const Quat carRot = car.root->transform().rotation();
    for (int i = 0; i < 4; ++i) {
        Vec3 at;
        Quat pose;
        wheel(i).getWorldPose(at, pose);
        // The collider's pose is body * steer * spin; the meshes take the spin only.
        const Quat spin =
            (Quat::angleAxis(wheel(i).steerAngle, Vec3::up()).inverse() * carRot.inverse() * pose).normalized();
        const Quat mesh = meshes[i]->localRotation();
        EXPECT_LT(Quat::angle(mesh, spin), 1.0f) << "wheel " << i;
        EXPECT_GT(Quat::angle(mesh, Quat::identity()), 5.0f) << "wheel " << i;  // it did turn
        // About the mesh's own x only: its right axis stays the car's right.
        const Vec3 right = mesh * Vec3::right();
        EXPECT_NEAR(right.x, 1.0f, 1e-4f) << "wheel " << i;
    }
}

}  // namespace
}  // namespace curbside::test
