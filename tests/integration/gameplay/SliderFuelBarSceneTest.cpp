// One level shows its fuel as a slider bar that drains on its own: shown
// there in place of the gauge (and nowhere else), draining with the clock,
// filled again by a refill, and never running dry before the clock does.
#include <cstdio>
#include <string>

#include "content/gameplay/SliderFuelBar.h"
#include "content/gameplay/LevelData.h"
#include "game/level/Energy_Bar.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace curbside::testing {
namespace {

TEST_F(GameplaySceneTest, OneLevelShowsItsFuelAsASliderBar) {
    for (int level : {content::sliderFuelLevel() - 1, content::sliderFuelLevel()}) {
        SCOPED_TRACE(level);
        Prefs::setStore(std::make_unique<PrefStore>());
        play(level);
        frames(2);
        const bool here = level == content::sliderFuelLevel();
        GameObject* slider = engine->findIncludingInactive("FuelSlider");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->activeInHierarchy(), here);
        EXPECT_EQ(shown("FuelFill"), !here) << "the gauge's own fill gives way to the bar";
    }
}

TEST_F(GameplaySceneTest, TheSliderBarDrainsWithTheClockRefillsAndOutlastsIt) {
    play(content::sliderFuelLevel());
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    auto* bar = obj("FuelSlider")->getComponent<Slider>();
    const float limit = gm()->maxFuel;
    ASSERT_GT(limit, 0);
    EXPECT_FLOAT_EQ(Energy_Bar::energybartimer, limit + content::kSliderFuelSpare);
    seconds(10);
    EXPECT_NEAR(bar->value(), 1 - 10.0f / (limit + content::kSliderFuelSpare), 0.01f);

    gm()->OnWatchRewardedAd();  // the refill puts the clock back
    frames(2);
    EXPECT_GT(bar->value(), 0.98f);

    // Running out: the clock's failure comes first, with its outcome.
    gm()->set_time = 3;
    bar->setValueWithoutNotify((3.0f + content::kSliderFuelSpare) / Energy_Bar::energybartimer);
    ASSERT_TRUE(runUntil([&] { return shown("LevelFailedPanel"); }, 8));
    EXPECT_EQ(RunReport::outcome(), "failed");
    EXPECT_GT(bar->value(), 0.0f) << "the bar still had a little left when the clock ran out";
}

// A player who takes their time over the steering chooser loses none of it:
// the bar waits for the clock, and when time runs out it is the clock's own
// time-out (its log line, the frozen car, the failure advert) that ends it.
TEST_F(GameplaySceneTest, TheSliderBarWaitsForTheClockWhileTheSteeringIsChosen) {
    play(content::sliderFuelLevel());
    auto* bar = obj("FuelSlider")->getComponent<Slider>();
    seconds(20);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "the bar drained before the clock started";
    const int limit = static_cast<int>(gm()->maxFuel);
    char shows[8];
    std::snprintf(shows, sizeof shows, "%02d:%02d", limit / 60, limit % 60);
    EXPECT_EQ(obj("ClockText")->getComponent<Text>()->text, shows) << "the clock shows the level's limit";
    ASSERT_TRUE(click("SteerButtons"));
    seconds(10);
    const float spare = Energy_Bar::energybartimer;
    EXPECT_NEAR(bar->value(), 1 - 10.0f / spare, 0.01f);

    // A rewarded refill stops the clock while it plays, and the bar with it.
    gm()->isgame = false;
    const float held = bar->value();
    seconds(5);
    EXPECT_FLOAT_EQ(bar->value(), held);
    gm()->isgame = true;

    gm()->set_time = 3;
    bar->setValueWithoutNotify((3.0f + content::kSliderFuelSpare) / spare);
    ASSERT_TRUE(runUntil([&] { return shown("LevelFailedPanel"); }, 8));
    EXPECT_EQ(Log::count("TimeFinished"), 1) << "the clock's time-out ended the level";
    EXPECT_EQ(carBody()->constraints, RigidbodyConstraints::FreezeAll);
    frames(300);  // frames: a bar that ran dry would stop scaled time
    EXPECT_GT(bar->value(), 0.0f) << "the bar stops with the clock once the level has failed";
    EXPECT_GT(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace curbside::testing
