// Coins over the middle street: driving through one collects it for a small
// bonus; before the clock runs nothing is collected.
#include "game/progress/PrefKeys.h"
#include "game/world/CoinPickup.h"
#include "integration/gameplay/GameplaySceneFixture.h"

namespace curbside::testing {
namespace {

class CoinPickupSceneTest : public GameplaySceneTest {};

TEST_F(CoinPickupSceneTest, DrivingThroughACoinCollectsItOnceForTheBonus) {
    play(1);
    ASSERT_NE(car(), nullptr);
    GameObject* coin = obj("Coin0");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->getComponent<CoinPickup>(), nullptr);
    const Vec3 at = coin->transform().position();
    const int cash = Prefs::getInt(PrefKeys::Cash);

    // Standing on it during the steering choice: nothing.
    car()->transform().setPosition({at.x, 0.3f, at.z});
    carBody()->setVelocity({0, 0, 0});
    frames(10);
    EXPECT_TRUE(coin->activeInHierarchy());
    EXPECT_EQ(gm()->coins, 0);

    ASSERT_TRUE(click("SteerButtons"));
    frames(5);
    EXPECT_FALSE(coin->activeInHierarchy());
    EXPECT_EQ(gm()->coins, 1);
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), cash + CoinPickup::kBonus);
    frames(30);
    EXPECT_EQ(gm()->coins, 1) << "collected once";
}

}  // namespace
}  // namespace curbside::testing
