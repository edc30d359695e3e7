/*
 * Calls the run manager's button handlers directly, as the HUD and panels would, and checks what
 * each changes: panels, listener volume, time scale, steering flags, stored preferences, opened
 * pages and scene loads. Most tests start a level first, and those that depend on the running
 * clock also choose steering. Several effects are delayed, so a test runs frames between the call
 * and the check: a restart reloads at the end of the frame, the menu loads over several frames,
 * and the rating panel closes after about a second. Volume, time scale, steering flags and menu
 * routing live outside the scene, so the tests set them explicitly where the starting value
 * matters.
 */
#include "GManagerScene.h"

using namespace curbside;
using namespace curbside::test;

namespace {

class GManagerCommands : public GManagerScene {};

struct VolumeCase {
    int sound, music;
    float paused, resumed;  // listener volume after Pause, after Resume
};

class GManagerVolume : public GManagerScene, public ::testing::WithParamInterface<VolumeCase> {};

// Pausing is expected to set volume 0 and resuming 1, unless both switches are off, which swaps
// the two. One switch alone changes nothing, so the rule depends on the pair.
TEST_P(GManagerVolume, PauseAndResumeApplyTheQuietAndLoudRules) {
    const VolumeCase& c = GetParam();
    Prefs::setInt("Sound", c.sound);
    Prefs::setInt("Music", c.music);
    startLevel(1);
    chooseSteering();

    s.gm->Pause();
    EXPECT_FLOAT_EQ(AudioListener::volume, c.paused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    EXPECT_TRUE(s.pausePanel->activeSelf());
    EXPECT_FALSE(s.gamePlay->activeSelf());
    EXPECT_EQ(adCount("NetworkA_Show_Intrestitial"), 1);

    // Paused, a minute of real time is well under a second of game time.
    const float before = s.gm->set_time;
    // 3600 frames are 60 s of real time; scaled by 0.0001 they make 0.006 s of game time, too
    // little for the clock's one-second tick.
    frames(3600);
    EXPECT_FLOAT_EQ(s.gm->set_time, before);

    s.gm->Resume();
    EXPECT_FLOAT_EQ(AudioListener::volume, c.resumed);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(s.pausePanel->activeSelf());
    EXPECT_TRUE(s.gamePlay->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerVolume,
                         ::testing::Values(VolumeCase{0, 0, 0, 1},    // both on
                                           VolumeCase{1, 0, 0, 1},    // sound off only
                                           VolumeCase{0, 1, 0, 1},    // music off only
                                           VolumeCase{1, 1, 1, 0}));  // both off: inverted, listener paused anyway

TEST_F(GManagerCommands, RestartReloadsTheSameLevelFresh) {
    // A static count, set to a value a fresh level would not produce by itself, so the last checks
    // can show that the reload neither resets nor raises it.
    G_manager::levelCount = 3;
    Prefs::setInt("Sound", 1);
    Prefs::setInt("Music", 1);
    startLevel(4);
    chooseSteering();
    s.gm->isLevelFailed = true;
    run(1.5f);
    // Both pointers are kept only to compare addresses after the reload. Their objects go with the
    // old scene, so they must not be dereferenced from then on.
    G_manager* old = s.gm;
    GameObject* oldCar = G_manager::car.get();
    ASSERT_TRUE(s.failedPanel->activeSelf());
    // Pausing on top of the failed panel gives Restart more to undo at once: the slowed time, the
    // pause panel and the changed volume.
    s.gm->Pause();

    s.gm->Restart();
    EXPECT_EQ(adCount("Intrestitial_NetworkA_First"), 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0) << "loud rule with both switches off";
    EXPECT_FALSE(s.failedPanel->activeSelf());
    EXPECT_FALSE(s.pausePanel->activeSelf());
    EXPECT_TRUE(s.drivingCam->enabled());
    // Taken after Restart returns and before the frame ends. The difference of one then shows a
    // single reload, and that it happens in this frame.
    const int loads = s.loads;
    frames(1);  // the reload happens at the end of the frame
    EXPECT_EQ(s.loads, loads + 1);
    EXPECT_EQ(engine->activeSceneIndex(), 1);
    // The reloaded scene needs a first frame of its own before its manager has spawned a car and
    // taken the limit.
    frames(1);
    EXPECT_NE(G_manager::Instance(), old);
    EXPECT_EQ(G_manager::Instance(), s.gm);
    EXPECT_TRUE(G_manager::car);
    EXPECT_NE(G_manager::car.get(), oldCar);
    EXPECT_FLOAT_EQ(s.gm->set_time, 150) << "same level, fresh clock";
    EXPECT_FALSE(s.gm->islevel_failed);
    EXPECT_TRUE(s.gm->isadshow);
    EXPECT_FALSE(s.gm->isgame);
    EXPECT_EQ(G_manager::levelCount, 3);
    EXPECT_EQ(Prefs::getInt("LevelLoad"), 4);
}

TEST_F(GManagerCommands, MainMenuAndNextRouteTheMenuAndLoadItAsynchronously) {
    struct Row {
        bool next;  // Nextclick, else Mainmenu
    };
    for (Row r : {Row{false}, Row{true}}) {
        SCOPED_TRACE(r.next ? "Nextclick" : "Mainmenu");
        // These flags are static and would carry over from the first pass of the loop, so the
        // second pass could not tell which one Nextclick set.
        Menumanager::next = Menumanager::main = false;
        startLevel(2);
        s.gm->Pause();
        s.completePanel->setActive(true);
        // Neither 0 nor 1, the two values the volume rules produce, so an untouched volume can be
        // told from one that was set again.
        AudioListener::volume = 0.5f;
        // The count grows over both passes, so each pass compares against its own starting value.
        const int b = adCount("Intrestitial_NetworkB_First");
        if (r.next) s.gm->Nextclick();
        else s.gm->Mainmenu();
        EXPECT_EQ(adCount("Intrestitial_NetworkB_First"), b + 1);
        EXPECT_EQ(Menumanager::next, r.next);
        EXPECT_EQ(Menumanager::main, !r.next);
        EXPECT_TRUE(s.loadingBar->activeSelf());
        if (r.next) {
            EXPECT_FLOAT_EQ(Time::timeScale(), 1);
            EXPECT_FALSE(s.completePanel->activeSelf());
            EXPECT_FALSE(s.pausePanel->activeSelf());
            EXPECT_FLOAT_EQ(AudioListener::volume, 0.5f) << "next leaves the volume";
        } else {
            EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f) << "the menu resets the time scale itself";
            EXPECT_FLOAT_EQ(AudioListener::volume, 1);
        }
        EXPECT_EQ(engine->activeSceneIndex(), 1) << "an asynchronous load is not done at once";
        // Gives the asynchronous load time to finish; the menu is scene 0.
        frames(30);
        EXPECT_EQ(engine->activeSceneIndex(), 0);
        // Mainmenu leaves the time scale at 0.0001, and the next pass would otherwise start its
        // level almost at a standstill.
        Time::setTimeScale(1);
    }
}

// Shared by two suites whose option numbers differ: for ControlSelection 1 is the wheel and 3 the
// buttons, for Control_options 1 is the buttons and 3 the wheel. Only 2, tilt, means the same in
// both.
struct SteeringCase {
    int option;
    bool wheel, tilt;  // expected flags, starting from wheel on and tilt on
};

class GManagerSteering : public GManagerScene, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(GManagerSteering, ControlSelectionSetsFlagsStartsEngineAndClock) {
    const SteeringCase& c = GetParam();
    startLevel(1);
    // Both flags start on, a state no valid option leaves behind. A known option thus has to clear
    // at least one of them, and an unknown one shows by leaving both.
    VehicleSettings::steerByWheel = true;
    VehicleSettings::steerByAccelerometer = true;
    ASSERT_EQ(carController()->engineState(), VehicleController::EngineState::Stopped);
    s.gm->ControlSelection(c.option);
    EXPECT_EQ(VehicleSettings::steerByWheel, c.wheel);
    EXPECT_EQ(VehicleSettings::steerByAccelerometer, c.tilt);
    // The engine is only starting at this point; it needs frames before it counts as running.
    EXPECT_EQ(carController()->engineState(), VehicleController::EngineState::Starting);
    EXPECT_FALSE(s.controlsPanel->activeSelf());
    EXPECT_TRUE(s.gm->isgame);
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerSteering,
                         ::testing::Values(SteeringCase{1, true, false},   // steering wheel
                                           SteeringCase{2, false, true},   // tilt
                                           SteeringCase{3, false, false},  // buttons
                                           SteeringCase{0, true, true},    // unknown: flags kept,
                                           SteeringCase{4, true, true}));  // but the level still starts

class GManagerOptions : public GManagerScene, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(GManagerOptions, ControlOptionsOnlySwitchTheFlags) {
    const SteeringCase& c = GetParam();
    startLevel(1);
    VehicleSettings::steerByWheel = true;
    VehicleSettings::steerByAccelerometer = true;
    // Unlike ControlSelection, this call must leave the engine stopped, the controls panel open
    // and the clock standing, so it can also serve during a level without starting anything.
    s.gm->Control_options(c.option);
    EXPECT_EQ(VehicleSettings::steerByWheel, c.wheel);
    EXPECT_EQ(VehicleSettings::steerByAccelerometer, c.tilt);
    EXPECT_EQ(carController()->engineState(), VehicleController::EngineState::Stopped);
    EXPECT_TRUE(s.controlsPanel->activeSelf());
    EXPECT_FALSE(s.gm->isgame);
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerOptions,
                         ::testing::Values(SteeringCase{1, false, false},  // buttons
                                           SteeringCase{2, false, true},   // tilt
                                           SteeringCase{3, true, false},   // wheel
                                           SteeringCase{9, true, true}));  // unknown: nothing

TEST_F(GManagerCommands, ButtonsThenWheelWithoutTouchingTheEngineAgain) {
    startLevel(1);
    s.gm->ControlSelection(3);
    // Long enough for the engine to go from starting to running, so the second check can show that
    // switching the steering leaves it running.
    run(1.1f);
    EXPECT_TRUE(carController()->engineRunning());
    s.gm->Control_options(3);
    EXPECT_TRUE(VehicleSettings::steerByWheel);
    EXPECT_FALSE(VehicleSettings::steerByAccelerometer);
    EXPECT_TRUE(carController()->engineRunning());
}

TEST_F(GManagerCommands, RefillInTheRedBandRestoresTheFullLimit) {
    startLevel(3);  // 120 s: yellow at 90, red at 60
    chooseSteering();
    // Ten seconds from 65 lead to about 55, below the red border of 60, without playing through
    // the first half of the level.
    s.gm->set_time = 65;
    run(10.0f);
    ASSERT_EQ(s.fuel->color, Color::red());
    ASSERT_TRUE(s.fuelBtn->activeSelf());
    s.gm->isgame = false;  // as while the advertisement plays

    s.gm->OnWatchRewardedAd();
    EXPECT_FLOAT_EQ(s.gm->set_time, 120);
    EXPECT_EQ(s.fuel->color, Color::green());
    EXPECT_EQ(s.fuel->fillAmount(), 1.0f);
    EXPECT_FALSE(s.fuelBtn->activeSelf());
    EXPECT_TRUE(s.gm->isgame);

    // The button returns when the time next falls into the yellow band.
    run(29.5f);
    // The refilled 120 s must lose 30 to reach the yellow border at 90. After 29.5 s the button is
    // still hidden, and after 30.5 s it is back.
    EXPECT_FALSE(s.fuelBtn->activeSelf());
    run(1.0f);
    EXPECT_TRUE(s.fuelBtn->activeSelf());
}

TEST_F(GManagerCommands, RewardedAdClosedWithoutRewardLetsTheClockGoOnUnrefilled) {
    startLevel(3);
    chooseSteering();
    // Between the borders of 90 and 60, so the next tick puts the clock in the yellow band and
    // offers the refill.
    s.gm->set_time = 80;
    run(1.0f);
    s.gm->isgame = false;  // the refill was requested
    run(5.0f);
    const float stood = s.gm->set_time;
    s.gm->OnRewardedAdClosed();
    EXPECT_TRUE(s.gm->isgame);
    // Closing without a reward only sets isgame again: the time goes on from where it stood
    // instead of jumping back to 120.
    EXPECT_FLOAT_EQ(s.gm->set_time, stood);
    run(3.0f);
    EXPECT_FLOAT_EQ(s.gm->set_time, stood - 3);
    EXPECT_TRUE(s.fuelBtn->activeSelf()) << "the refill stays on offer";
}

TEST_F(GManagerCommands, RefillWithNoAdvertisementReadyIsIgnored) {
    startLevel(3);
    chooseSteering();
    s.gm->ShowRewardedAd();
    // The clock must keep running. If it were stopped for an advertisement that never opens, no
    // closing call would follow to start it again.
    EXPECT_TRUE(s.gm->isgame);
    EXPECT_EQ(adCount("RewardIntrestitial_First"), 0);
}

TEST_F(GManagerCommands, RatingPromptButtons) {
    startLevel(1);
    s.gm->rateus();
    EXPECT_TRUE(s.rateUsPanel->activeSelf());

    s.gm->Notnow();
    EXPECT_FALSE(s.rateUsPanel->activeSelf());
    EXPECT_TRUE(s.completePanel->activeSelf());

    // Hidden again because Notnow has just shown it; its return further down can then only come
    // from RateUs.
    s.completePanel->setActive(false);
    s.gm->rateus();
    s.gm->RateUs();
    ASSERT_FALSE(Url::opened().empty());
    EXPECT_EQ(Url::opened().back(), "https://store.example/rate");
    EXPECT_EQ(Prefs::getInt("RateCarFirst"), 1);
    EXPECT_EQ(Prefs::getInt("ratenow"), 1);
    // 0.9 s and then 0.2 s bracket the delay of about one second between opening the page and
    // swapping the rating panel for the complete panel.
    run(0.9f);
    EXPECT_TRUE(s.rateUsPanel->activeSelf());
    run(0.2f);
    EXPECT_FALSE(s.rateUsPanel->activeSelf());
    EXPECT_TRUE(s.completePanel->activeSelf());

    // A second time only opens the page; the panel stays.
    const size_t opened = Url::opened().size();
    s.completePanel->setActive(false);
    s.gm->rateus();
    s.gm->RateUs();
    // Twice the delay of the first time, so a late panel swap would show in the checks below.
    run(2.0f);
    EXPECT_EQ(Url::opened().size(), opened + 1);
    EXPECT_TRUE(s.rateUsPanel->activeSelf());
    EXPECT_FALSE(s.completePanel->activeSelf());
}

TEST_F(GManagerCommands, LinksOpenTheirPages) {
    startLevel(1);
    s.gm->AdLink3();
    s.gm->AdLink4();
    const auto& o = Url::opened();
    // Both pages are read from the end of the list, so entries already there do not matter. The
    // size check comes first because o.size() - 2 would wrap around on a shorter list.
    ASSERT_GE(o.size(), 2u);
    EXPECT_EQ(o[o.size() - 2], "https://store.example/app3");
    EXPECT_EQ(o.back(), "https://store.example/app4");
}

}  // namespace
