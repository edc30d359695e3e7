// The parking sensors on the player's car: silent with nothing near, beeping
// faster as a wall comes closer, one steady tone at a hand's breadth, and
// quiet when the player has muted them.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "content/VehicleLooks.h"
#include "content/gameplay/ParkingSensors.h"
#include "content/gameplay/SensorBars.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace curbside::testing {

class ParkingSensorsTest : public GameplaySceneTest {
protected:
    content::ParkingSensors* sensors = nullptr;
    float length = 0;

    void start() {
        ASSERT_TRUE(drive(1, 0));
        sensors = car()->getComponent<content::ParkingSensors>();
        ASSERT_NE(sensors, nullptr);
        length = content::vehicleLook(0).shape.length;
        carBody()->constraints = RigidbodyConstraints::FreezeAll;
        car()->transform().setPosition({0, 0.05f, 20});
        car()->transform().setRotation(Quat::identity());
        wall_ = engine->createObject("TestWall");
        wall_->addComponent<BoxCollider>()->size = {4, 2, 1};
    }
    /// Puts the wall's near face `d` metres ahead of the front bumper.
    void wallAt(float d) { wall_->transform().setPosition({0, 1, 20 + length * 0.5f + d + 0.5f}); }
    /// Beeps heard over `seconds`.
    int beepsOver(float seconds) {
        const int before = sensors->beeps();
        engine->runFor(seconds, kFrame);
        return sensors->beeps() - before;
    }

    GameObject* wall_ = nullptr;
};

TEST_F(ParkingSensorsTest, BeepsQuickenAsAnObstacleComesCloser) {
    start();
    wallAt(5);
    EXPECT_EQ(beepsOver(2), 0) << "nothing within range";
    wallAt(1.5f);
    frames(1);
    EXPECT_NEAR(sensors->nearest(), 1.5f, 0.1f);
    const int far = beepsOver(3);
    wallAt(0.7f);
    const int near = beepsOver(3);
    wallAt(0.15f);
    const int touching = beepsOver(3);
    EXPECT_GE(far, 3);
    EXPECT_GT(near, far * 3 / 2);
    EXPECT_GT(touching, near);
    EXPECT_GE(touching, 30) << "a steady tone at a hand's breadth";
}

// The bars on the HUD say what the beeps say, muted or not: more of them lit the closer the wall, at
// the end the car is moving toward.
TEST_F(ParkingSensorsTest, MutedInTheSettingsTheyStayQuietButTheirBarsStillShow) {
    content::ParkingSensors::setMuted(true);
    start();
    auto* bars = engine->findObjectOfType<content::SensorBars>();
    ASSERT_NE(bars, nullptr);
    auto litAtFront = [&] {
        int n = 0;
        for (auto& b : bars->front) n += b->color.a > 0.5f;
        return n;
    };
    struct Row {
        float d;
        int lit;
    } rows[] = {{5, 0}, {1.5f, 1}, {0.9f, 2}, {0.2f, 3}};
    for (const Row& r : rows) {
        wallAt(r.d);
        frames(40);  // the HUD looks for the car's sensors twice a second
        EXPECT_EQ(bars->shown->activeSelf(), r.lit > 0) << r.d;
        if (r.lit > 0) EXPECT_EQ(litAtFront(), r.lit) << r.d;
        for (auto& b : bars->back) EXPECT_LT(b->color.a, 0.5f) << "nothing lights behind a car moving forward";
    }
    wallAt(0.5f);
    EXPECT_EQ(beepsOver(2), 0);
    content::ParkingSensors::setMuted(false);
    EXPECT_GT(beepsOver(2), 0);
}

}  // namespace curbside::testing
