#include <gtest/gtest.h>

#include "game/level/Energy_Bar.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/RunReport.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Slider.h"
#include "support/SceneBuilder.h"

using namespace curbside;

namespace {

class EnergyBarTest : public ::testing::Test {
protected:
    Engine engine;
    Energy_Bar* bar = nullptr;
    Slider* slider = nullptr;
    // The failure panel the bar shows, and the play panels it hides then.
    GameObject *failed = nullptr, *gameplay = nullptr, *canvas = nullptr;
    G_manager* gm = nullptr;

    void SetUp() override {
        Energy_Bar::energybartimer = 60;
        failed = createObject("LevelFailed");
        failed->setActive(false);
        gameplay = createObject("GamePlay");
        canvas = createObject("VehicleCanvas");
        slider = createObject("Fuel")->addComponent<Slider>();
        slider->setValue(1);
        // The level run manager only as the holder of isComplete; its own
        // frame steps stay out of these tests.
        gm = curbside::test::idleRunManager(engine);
        gm->isgame = true;  // the clock runs
        bar = createObject("EnergyBar")->addComponent<Energy_Bar>();
        bar->energybar = slider;
        bar->levelfailed = failed;
        bar->gameplay = gameplay;
        bar->vhc_canvas = canvas;
    }
    bool hasFailed() const { return failed->activeSelf(); }
};

TEST_F(EnergyBarTest, EmptiesAndFailsAfterItsDivisorsSecondsOfScaledTime) {
    // Disabling the manager does not stop it from being the registered instance.
    ASSERT_EQ(G_manager::Instance(), gm);
    engine.runFor(59.5f);
    EXPECT_FALSE(hasFailed());
    // After 59.5 of 60 seconds, 0.5/60 or about 0.0083 is left. The tolerance allows 0.02 s of
    // frame timing plus accumulated rounding.
    EXPECT_NEAR(slider->value(), 0.5f / 60.0f, 0.02f / 60.0f + 1e-4f);
    // Frames, not scaled seconds: the failure stops scaled time.
    engine.runFrames(60);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(hasFailed());
    EXPECT_FALSE(gameplay->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(RunReport::outcome(), "failed");
    EXPECT_FALSE(gm->islevel_failed) << "its own failure path leaves the run manager's flags";
}

TEST_F(EnergyBarTest, PausedItDrainsTenThousandTimesSlower) {
    // From a low bar, so that single-precision steps are not lost against 1.
    slider->setValue(0.05f);
    Time::setTimeScale(0.0001f);
    engine.runFrames(60 * 60);  // a minute of real time
    // A real minute at scale 0.0001 is 0.006 scaled seconds, and 0.006/60 is the 1/10000 taken off
    // here.
    EXPECT_NEAR(slider->value(), 0.05f - 1.0f / 10000.0f, 1e-5f);
    EXPECT_FALSE(hasFailed());
}

TEST_F(EnergyBarTest, EmptyBarDoesNothingWhileTheLevelIsComplete) {
    gm->isComplete = true;
    // One second more than the full drain time, so the bar is certainly empty when the missing
    // failure is checked.
    engine.runFor(61.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_FALSE(hasFailed());
    EXPECT_TRUE(gameplay->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The bar starts and stops with the level's clock: still while the steering
// chooser is up or a rewarded refill plays, and once the level has failed.
TEST_F(EnergyBarTest, DrainsOnlyWhileTheClockRuns) {
    struct Row {
        bool clockRuns, failed;
        bool drains;
    } rows[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "clock " << r.clockRuns << " failed " << r.failed);
        slider->setValue(1);
        gm->isgame = r.clockRuns;
        gm->islevel_failed = r.failed;
        engine.runFor(10.0f);
        if (r.drains) EXPECT_NEAR(slider->value(), 1 - 10.0f / 60.0f, 0.01f);
        else EXPECT_EQ(slider->value(), 1.0f);
    }
    // Chosen late: a full bar still lasts its whole time from the choice.
    slider->setValue(1);
    gm->isgame = false;
    gm->islevel_failed = false;
    // Frames, not scaled seconds: a bar that ran dry would stop scaled time.
    engine.runFrames(30 * 60);
    gm->isgame = true;
    engine.runFrames(59 * 60);
    EXPECT_FALSE(hasFailed());
    EXPECT_GT(slider->value(), 0.0f);
}

TEST_F(EnergyBarTest, WithoutAPositiveDivisorTheBarStaysFull) {
    Energy_Bar::energybartimer = 0;
    engine.runFor(5.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_FALSE(hasFailed());
    // Five seconds are many frames, yet the message is logged once and not on each of them.
    EXPECT_EQ(Log::count("Energy_Bar: energybartimer is not positive, the bar does not drain"), 1);
}

}  // namespace
