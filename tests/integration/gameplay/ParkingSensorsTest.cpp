// The parking sensors on the player's car: silent with nothing near, beeping
// faster as a wall comes closer, one steady tone at a hand's breadth, and
// quiet when the player has muted them.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "content/VehicleLooks.h"
#include "content/gameplay/ParkingSensors.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace curbside::testing {

class ParkingSensorsTest : public GameplaySceneTest {
protected:
    content::ParkingSensors* sensors = nullptr;
    float length = 0;

    void start() {
        play(1, 0);
        ASSERT_TRUE(click("SteerButtons"));
        frames(70);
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

TEST_F(ParkingSensorsTest, MutedInTheSettingsTheyStayQuiet) {
    content::ParkingSensors::setMuted(true);
    start();
    wallAt(0.5f);
    EXPECT_EQ(beepsOver(2), 0);
    content::ParkingSensors::setMuted(false);
    EXPECT_GT(beepsOver(2), 0);
}

} // namespace curbside::testing
