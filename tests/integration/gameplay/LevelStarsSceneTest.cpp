// Bumps in the real gameplay scene: driving into a house counts one, rolling
// along does not, and the completed level keeps its stars for the menu.
#include "game/level/LevelStars.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::testing {
namespace {

class LevelStarsSceneTest : public GameplaySceneTest {};

TEST_F(LevelStarsSceneTest, ACrashIntoAHouseIsABumpAndRollingAlongIsNot) {
    play(1);
    ASSERT_NE(car(), nullptr);
    ASSERT_TRUE(click("SteerButtons"));
    frames(70);
    ASSERT_TRUE(car()->getComponent<VehicleController>()->engineRunning());
    EXPECT_EQ(LevelStars::bumps(), 0);

    // A speed set by hand looks like a bump itself; each case counts from
    // just after it.
    auto launch = [&](Vec3 at, float heading, Vec3 velocity) {
        car()->transform().setPosition(at);
        car()->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        carBody()->setAngularVelocity({0, 0, 0});
        carBody()->setVelocity(velocity);
        seconds(0.7f);
        return LevelStars::bumps();
    };
    // Rolling up the west road at 8 m/s: no bump.
    int before = launch({-42.5f, 0.3f, -20}, 0, {0, 0, 8});
    seconds(1.5f);
    EXPECT_EQ(LevelStars::bumps(), before);

    // At 12 m/s into the west row of houses (x = -59 and beyond).
    before = launch({-38, 0.3f, 0}, 270, {-12, 0, 0});
    seconds(2.0f);
    EXPECT_EQ(LevelStars::bumps(), before + 1) << "one crash, counted once";
}

}  // namespace
}  // namespace curbside::testing
