#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsTestWorld.h"
#include "platform/physics/TyreModel.h"

namespace curbside::test {
namespace {

constexpr float kG = 9.81f;

/// What the tyres did to the car over a few steps, in the car's own axes at the start.
struct Outcome {
    float sideChange = 0;     ///< change of speed to the right (m/s)
    float forwardChange = 0;  ///< change of speed forward (m/s)
    float gripBudget =
        0;  ///< the most speed the grip wheels' tyres could take off in that time: Σ load × frictionSlip × dt / mass (m/s)
};

class TyreModelTest : public ::testing::Test {
protected:
    /// A fresh world with the car standing still on flat ground.
    void freshCar() {
        world.reset();
        world = std::make_unique<PhysicsWorld>();
        world->ground();
        car = world->car({0, 0.1f, 0});
        car.body->drag = 0;  // only the tyres change the car's speed
        world->seconds(1);
    }

    /// Sets the car sliding at `right` and `forward` m/s, holds the inputs for `steps` and measures.
    /// `gripWheels` are the wheels whose load counts in the budget (the driven ones when spinning).
    Outcome slide(float right, float forward, int steps, const std::vector<int>& gripWheels = {0, 1, 2, 3}) {
        const Vec3 r = car.root->transform().right(), f = car.root->transform().forward();
        car.body->setVelocity(r * right + f * forward);
        const Vec3 start = car.body->velocity();
        const float dt = world->engine->settings().fixedDeltaTime;
        Outcome out;
        for (int i = 0; i < steps; ++i) {
            world->steps(1);
            for (int k : gripWheels) {
                WheelCollider& w = *car.wheels[static_cast<size_t>(k)];
                WheelHit hit;
                if (w.getGroundHit(hit)) out.gripBudget += hit.force * w.frictionSlip * dt / car.body->mass;
            }
        }
        const Vec3 change = car.body->velocity() - start;
        out.sideChange = Vec3::dot(change, r);
        out.forwardChange = Vec3::dot(change, f);
        return out;
    }

    void setGrip(float frictionSlip) {
        for (WheelCollider* w : car.wheels) w->frictionSlip = frictionSlip;
    }

    std::unique_ptr<PhysicsWorld> world;
    TestCar car;
};

TEST_F(TyreModelTest, AskedForMoreThanTheyHoldTyresGiveTheirLoadTimesFrictionSlip) {
    struct Row {
        const char* what;
        float right, forward;  // starting slide (m/s)
        float rearMotor;       // Nm on each rear wheel
        float brake;           // Nm on every wheel
        bool alongForward;     // the grip works along the car (else across it)
        float sign;            // +1 speeds the car up along that axis, -1 slows it
    };
    const Row rows[] = {
        {"sliding sideways on rolling wheels", 8, 0, 0, 0, false, -1},
        {"sliding sideways to the left", -8, 0, 0, 0, false, +1},
        {"locked brakes at speed", 0, 12, 0, 20000, true, -1},
        {"locked brakes rolling backwards", 0, -6, 0, 20000, true, +1},
        {"wheelspin from standing", 0, 0, 20000, 0, true, +1},
    };
    constexpr int kSteps = 10;
    constexpr float kSeconds = kSteps * 0.02f;
    for (float frictionSlip : {0.5f, 1.05f}) {
        for (const Row& row : rows) {
            freshCar();
            setGrip(frictionSlip);
            for (int k = 2; k < 4; ++k) car.wheels[static_cast<size_t>(k)]->motorTorque = row.rearMotor;
            for (WheelCollider* w : car.wheels) w->brakeTorque = row.brake;
            const bool spinning = row.rearMotor > 0;  // then only the driven wheels push
            Outcome o =
                slide(row.right, row.forward, kSteps, spinning ? std::vector<int>{2, 3} : std::vector<int>{0, 1, 2, 3});
            const float change = row.alongForward ? o.forwardChange : o.sideChange;
            SCOPED_TRACE(std::string(row.what) + ", frictionSlip " + std::to_string(frictionSlip));
            // The springs carry the whole car, so four wheels' budget is about frictionSlip·g·t.
            if (!spinning) {
                EXPECT_NEAR(o.gripBudget, frictionSlip * kG * kSeconds, frictionSlip * kG * kSeconds * 0.15f);
            }
            EXPECT_GT(change * row.sign, 0.0f);
            EXPECT_NEAR(change * row.sign, o.gripBudget, o.gripBudget * 0.02f);
        }
    }
}

TEST_F(TyreModelTest, ASlidingTyrePushesAgainstTheSlipAlongWhereItCanGrip) {
    // A rolling wheel grips only across itself: a diagonal slide loses its sideways part and keeps
    // its forward speed. A locked wheel spends all its grip along its rolling direction (braking
    // takes its share of the tyre first), so the same slide loses forward speed and keeps sliding sideways.
    struct Row {
        const char* what;
        float right, forward;  // starting slide (m/s)
        float brake;           // Nm on every wheel
    };
    const Row rows[] = {
        {"rolling, drifting right", 5, 10, 0},
        {"rolling, drifting left", -5, 10, 0},
        {"locked, drifting right", 5, 10, 20000},
        {"locked, drifting left while reversing", -5, -10, 20000},
    };
    for (const Row& row : rows) {
        freshCar();
        for (WheelCollider* w : car.wheels) w->brakeTorque = row.brake;
        Outcome o = slide(row.right, row.forward, 5);
        SCOPED_TRACE(row.what);
        const bool locked = row.brake > 0;
        const float gripped = locked ? o.forwardChange : o.sideChange;
        const float kept = locked ? o.sideChange : o.forwardChange;
        const float slip = locked ? row.forward : row.right;
        // The push opposes the slip on the axis the tyre grips, with all the grip it has...
        EXPECT_LT(gripped * slip, 0.0f);
        EXPECT_NEAR(std::fabs(gripped), o.gripBudget, o.gripBudget * 0.02f);
        // ...and leaves the other axis nearly alone.
        EXPECT_LT(std::fabs(kept), 0.1f * std::fabs(gripped));
    }
}

// A flat platform on many wheels in a ring around one in the middle. Only the middle wheel, the
// last to join, has grip, so the platform's slide tells whether that wheel took part in the solve.
class TyreRowLimitTest : public ::testing::Test {
protected:
    void build(int wheelCount) {
        world.reset();
        world = std::make_unique<PhysicsWorld>();
        wheels.clear();
        world->ground();
        root = world->engine->createObject("Platform");
        root->transform().setPosition({0, 0.1f, 0});
        body = root->addComponent<Rigidbody>();
        body->mass = 1600;
        body->drag = 0;
        body->angularDrag = 0.5f;
        body->centerOfMass = {0, 0.3f, 0};
        auto* hull = root->addComponent<BoxCollider>();
        hull->size = {3.0f, 0.4f, 6.0f};
        hull->center = {0, 0.9f, 0};
        const int ring = wheelCount - 1;
        for (int i = 0; i <= ring; ++i) {
            GameObject* o = world->engine->createObject("Wheel" + std::to_string(i), &root->transform());
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(ring);
            o->transform().setLocalPosition(i < ring ? Vec3{1.2f * std::cos(a), 0.6f, 2.6f * std::sin(a)}
                                                     : Vec3{0, 0.6f, 0});
            auto* w = o->addComponent<WheelCollider>();
            w->radius = 0.34f;
            w->suspensionDistance = 0.25f;
            w->frictionSlip = i < ring ? 0.0f : 2.0f;
            wheels.push_back(w);
        }
        world->seconds(1);
    }

    int limitWarnings() const {
        int n = 0;
        for (const LogLine& l : Log::lines())
            n += l.level == LogLevel::Warning && l.text.find("'Platform'") != std::string::npos &&
                l.text.find(std::to_string(kMaxGripWheels)) != std::string::npos;
        return n;
    }

    std::unique_ptr<PhysicsWorld> world;
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(TyreRowLimitTest, WheelsPastTheLimitCarryTheBodyButGiveNoGripAndTheLogSaysSoOnce) {
    struct Row {
        const char* what;
        int wheels;
        bool middleGrips;
    };
    const Row rows[] = {
        {"as many wheels as the solve holds", kMaxGripWheels, true},
        {"one wheel more", kMaxGripWheels + 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Log::clear();
        build(row.wheels);
        for (WheelCollider* w : wheels) ASSERT_TRUE(w->isGrounded());  // all of them carry it
        body->setVelocity({4, 0, 0});
        WheelHit hit;
        float budget = 0;
        const float dt = world->engine->settings().fixedDeltaTime;
        for (int i = 0; i < 25; ++i) {
            world->steps(1);
            if (wheels.back()->getGroundHit(hit)) budget += hit.force * wheels.back()->frictionSlip * dt / body->mass;
        }
        const float slowed = 4 - body->velocity().x;
        if (row.middleGrips) {
            EXPECT_NEAR(slowed, budget, budget * 0.02f);
            EXPECT_EQ(limitWarnings(), 0);
        } else {
            EXPECT_NEAR(slowed, 0.0f, 0.02f);
            EXPECT_EQ(limitWarnings(), 1);  // once, though it happened every step
        }
    }
}

}  // namespace
}  // namespace curbside::test
