/*
 * Checks how a level run ends. A test raises isLevelFailed or isComplete on the manager, or lets
 * the clock run out, then steps scaled time and looks at panels, sounds, the car's freeze, stored
 * values, ad counts and the run report. Many waits land just before and just after a delay: the
 * failure panel at 1 s and the volume at 4 s, the completion bookkeeping at 0.5 s and the rating
 * panel at 1 s. Whichever end comes first holds, so a later request of the other kind must not
 * change the outcome.
 */
#include "GManagerScene.h"

using namespace curbside;
using namespace curbside::test;

namespace {

class GManagerEnd : public GManagerScene {
protected:
    // Also false while there is no car or the car has no body, so a true result proves that both
    // exist.
    bool frozen() {
        Rigidbody* rb = carBody();
        return rb && rb->constraints == RigidbodyConstraints::FreezeAll;
    }
};

TEST_F(GManagerEnd, TimeOutFailsOnceWithPanelFreezeAndInterstitial) {
    startLevel(0);
    chooseSteering();
    // Set once the clock is running: the ticks at 1 s and 2 s leave 2 and 1, so 2.5 s is still in
    // time, and the tick at 3 s leaves 0.
    s.gm->set_time = 3;
    run(2.5f);  // ticks leave 2 and 1
    EXPECT_EQ(Log::count("TimeFinished"), 0);
    run(1.0f);  // the tick that leaves 0; the next frame fails the level
    EXPECT_EQ(Log::count("TimeFinished"), 1);
    EXPECT_FALSE(s.drivingCam->enabled());
    EXPECT_TRUE(s.gm->islevel_failed);
    EXPECT_FALSE(s.failedPanel->activeSelf()) << "the panel waits one second";
    // 3.5 s have passed and the failure came just after 3 s, so this reaches about 4.55 s, beyond
    // the panel's one-second wait.
    run(1.05f);
    EXPECT_TRUE(s.failedPanel->activeSelf());
    EXPECT_TRUE(s.failSound->activeSelf());
    EXPECT_FALSE(s.gamePlay->activeSelf());
    EXPECT_TRUE(frozen());
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1);
    EXPECT_EQ(RunReport::outcome(), "failed");
    EXPECT_EQ(RunReport::level(), 0);

    // Some 14 ticks in all take 3 down to about -11. Each tick below zero is a chance for a second
    // failure, which the unchanged counts rule out.
    run(10.0f);  // the clock keeps running below zero
    EXPECT_LT(s.gm->set_time, -5);
    EXPECT_EQ(Log::count("TimeFinished"), 1);
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1);
}

TEST_F(GManagerEnd, FailureSilencesTheSceneThreeSecondsAfterThePanel) {
    startLevel(2);
    s.gm->isLevelFailed = true;
    frames(1);
    EXPECT_FALSE(s.gm->isLevelFailed) << "the request is consumed";
    // The volume drops 1 s + 3 s after the request: 3.9 s is just before that and 4.1 s just
    // after.
    run(3.9f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    run(0.2f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0) << "music on: the quiet rule silences";
    EXPECT_EQ(RunReport::level(), 2);
}

TEST_F(GManagerEnd, RunningOutWhileCompleteDoesNotFail) {
    startLevel(0);
    chooseSteering();
    // The tick that leaves 0 comes at about 1 s, after the bookkeeping at 0.5 s has cleared
    // isComplete, so isComplete alone cannot be what holds the failure back.
    s.gm->set_time = 1;
    s.gm->isComplete = true;
    run(1.5f);
    EXPECT_LE(s.gm->set_time, 0);
    EXPECT_EQ(Log::count("TimeFinished"), 0);
    // After the bookkeeping isComplete is clear again, and the clock runs on
    // behind the completion panel: that must not turn into a failure either.
    run(20.0f);
    EXPECT_EQ(Log::count("TimeFinished"), 0);
    EXPECT_FALSE(s.failedPanel->activeSelf());
    EXPECT_TRUE(s.completePanel->activeSelf());
    EXPECT_EQ(RunReport::outcome(), "complete");
}

TEST_F(GManagerEnd, TwoWaterEntriesFailTwiceButShowOneInterstitial) {
    startLevel(3);
    s.gm->isLevelFailed = true;
    run(1.2f);
    s.failedPanel->setActive(false);  // shows again on the second failure
    s.gm->isLevelFailed = true;
    run(1.2f);
    EXPECT_TRUE(s.failedPanel->activeSelf());
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1);
    EXPECT_FALSE(s.gm->isadshow);
}

TEST_F(GManagerEnd, ASecondFailureRunsTheWholeSequenceAgainWithoutAnotherAd) {
    startLevel(5);
    chooseSteering();
    s.gm->isLevelFailed = true;
    run(4.2f);  // panel at 1 s, volume at 4 s
    ASSERT_TRUE(frozen());
    ASSERT_FLOAT_EQ(AudioListener::volume, 0);

    // Undo what the first failure did, then enter the water again.
    s.drivingCam->setEnabled(true);
    carBody()->constraints = RigidbodyConstraints::None;
    s.failSound->setActive(false);
    s.failedPanel->setActive(false);
    s.gamePlay->setActive(true);
    // Back to full, or the zero at the end would prove nothing about the second run of the volume
    // rule.
    AudioListener::volume = 1;
    s.gm->isLevelFailed = true;
    frames(1);
    EXPECT_FALSE(s.drivingCam->enabled()) << "camera off at once";
    EXPECT_FALSE(s.gm->isLevelFailed);
    // One frame and 0.9 s stay inside the one-second wait; the next 0.2 s cross it, and 3 s more
    // cross the volume delay at 4 s.
    run(0.9f);
    EXPECT_FALSE(s.failedPanel->activeSelf());
    EXPECT_FALSE(frozen());
    run(0.2f);
    EXPECT_TRUE(s.failSound->activeSelf());
    EXPECT_TRUE(s.failedPanel->activeSelf());
    EXPECT_FALSE(s.gamePlay->activeSelf());
    EXPECT_TRUE(frozen());
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    run(3.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0) << "the volume rule runs again 3 s after the panel";
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1);
}

TEST_F(GManagerEnd, WaterAfterCompletionDoesNotFailTheLevel) {
    startLevel(3);
    s.gm->isComplete = true;
    run(2.0f);
    ASSERT_TRUE(s.completePanel->activeSelf());
    s.gm->isLevelFailed = true;  // e.g. the car rolls into the water behind the panel
    // Twice the failure panel's one-second delay, so a failure that had been accepted would be on
    // screen by now.
    run(2.0f);
    EXPECT_FALSE(s.failedPanel->activeSelf());
    EXPECT_FALSE(s.gm->islevel_failed);
    EXPECT_TRUE(s.completePanel->activeSelf());
    EXPECT_EQ(RunReport::outcome(), "complete");
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1) << "only the completion's";
}

TEST_F(GManagerEnd, CompletionIsRefusedAfterFailure) {
    startLevel(3);
    s.gm->isLevelFailed = true;
    // This frame lets the manager take the failure first; the completion requested next then meets
    // a level that has already failed.
    frames(1);
    s.gm->isComplete = true;
    run(2.0f);
    EXPECT_EQ(Log::count("LevelComplete"), 1) << "logged even when refused";
    EXPECT_FALSE(s.completePanel->activeSelf());
    EXPECT_EQ(Prefs::getInt("Cash"), 0);
    EXPECT_FALSE(Prefs::hasKey("thirdFirstTime"));
    EXPECT_EQ(G_manager::levelCount, 0);
    EXPECT_EQ(RunReport::outcome(), "failed");
}

// The cases tie the prompt to even completions of an unrated run: one earlier completion makes
// this the second, so it prompts; two make it the third, so it does not.
struct RatingCase {
    int earlierCompletions;  // levelCount before this completion
    bool rated;              // "ratenow" is 1
    bool prompt;             // the rating panel follows
};

class GManagerCompletion : public GManagerEnd, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(GManagerCompletion, TimingOfCameraBookkeepingFreezeAndRatingPrompt) {
    const RatingCase& c = GetParam();
    // levelCount is static and carries over from one scene load to the next, so it can be set
    // before the scene exists.
    G_manager::levelCount = c.earlierCompletions;
    if (c.rated) Prefs::setInt("ratenow", 1);
    Prefs::setInt("Cash", 40);
    startLevel(6);
    chooseSteering();
    s.gm->isComplete = true;
    frames(1);
    // Taken after the frame that handles the request, so the times below count from that frame and
    // not from the assignment.
    const double t0 = engine->time();
    EXPECT_EQ(Log::count("LevelComplete"), 1);
    EXPECT_FALSE(s.drivingCam->enabled()) << "camera stops at once";

    runUntil(t0 + 0.45);
    EXPECT_FALSE(s.completePanel->activeSelf());
    EXPECT_EQ(Prefs::getInt("Cash"), 40);
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 0);

    runUntil(t0 + 0.55);  // bookkeeping and panel
    // The 40 stored beforehand plus 500 for the completion.
    EXPECT_EQ(Prefs::getInt("Cash"), 540);
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1);
    EXPECT_TRUE(s.completeSound->activeSelf());
    EXPECT_FALSE(s.gamePlay->activeSelf());
    EXPECT_EQ(G_manager::levelCount, c.earlierCompletions + 1);
    // With a prompt due, the completion panel is still down at this point; the rating panel comes
    // up about half a second later.
    EXPECT_EQ(s.completePanel->activeSelf(), !c.prompt);
    EXPECT_FALSE(s.gm->isComplete);
    EXPECT_FALSE(frozen());
    EXPECT_EQ(RunReport::outcome(), "complete");
    EXPECT_EQ(RunReport::level(), 6);

    // The freeze trails the bookkeeping slightly: still off at 0.55 s, on by 0.65 s.
    runUntil(t0 + 0.65);  // frozen
    EXPECT_TRUE(frozen());

    runUntil(t0 + 0.95);
    EXPECT_FALSE(s.rateUsPanel->activeSelf());
    runUntil(t0 + 1.05);
    EXPECT_EQ(s.rateUsPanel->activeSelf(), c.prompt);
    // The new count is logged as bare text when the prompt is due, so the second completion logs
    // "2".
    EXPECT_EQ(Log::count(std::to_string(c.earlierCompletions + 1)), c.prompt ? 1 : 0);

    // A second request in the same run changes nothing.
    s.gm->isComplete = true;
    run(2.0f);
    EXPECT_EQ(Prefs::getInt("Cash"), 540);
    EXPECT_EQ(G_manager::levelCount, c.earlierCompletions + 1);
    EXPECT_EQ(adCount("Intrestitial_NetworkC_First"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerCompletion,
                         ::testing::Values(RatingCase{0, false, false},   // 1st completion of the run
                                           RatingCase{1, false, true},    // 2nd: prompt
                                           RatingCase{2, false, false},   // 3rd
                                           RatingCase{3, false, true},    // 4th: prompt again
                                           RatingCase{1, true, false}));  // already rated

TEST_F(GManagerEnd, FirstCompletionUnlocksAReplayOnlyPays) {
    startLevel(3);
    s.gm->isComplete = true;
    run(1.0f);
    EXPECT_EQ(Prefs::getInt("thirdFirstTime"), 1);
    EXPECT_EQ(Prefs::getInt("LockLevel"), 3);
    EXPECT_EQ(Prefs::getInt("Cash"), 500);

    // The player has since opened later levels; replaying 3 must not lower that.
    Prefs::setInt("LockLevel", 6);
    s.gm->Restart();
    frames(1);  // the reload happens at the end of this frame
    frames(1);
    // build() refreshed s during the reload, so s.gm is the new manager here; a pointer saved
    // before Restart() would belong to the old scene.
    s.gm->isComplete = true;
    run(1.0f);
    // 500 from each of the two completions. With the level's mark already set, LockLevel stays at
    // the 6 stored above instead of going back to 3.
    EXPECT_EQ(Prefs::getInt("Cash"), 1000);
    EXPECT_EQ(Prefs::getInt("LockLevel"), 6);
    EXPECT_EQ(Prefs::getInt("thirdFirstTime"), 1);
    // The static count survives the reload, so both completions are in it.
    EXPECT_EQ(G_manager::levelCount, 2);
}

struct UnlockCase {
    int level;
    // The exact stored key, spelling included: forthFirstTime and eightFirstTime have to match
    // what the manager writes, or the check reads a key that was never set.
    const char* mark;
};

class GManagerUnlock : public GManagerScene, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(GManagerUnlock, MarksTheLevelAndRecordsItsNumberOnce) {
    const UnlockCase& c = GetParam();
    startLevel(c.level);
    // Drops what was logged while the scene loaded, so the "level1" count below covers L_unlock()
    // alone.
    Log::clear();
    s.gm->L_unlock();
    EXPECT_EQ(Prefs::getInt(c.mark), 1);
    EXPECT_EQ(Prefs::getInt("LockLevel"), c.level);
    EXPECT_EQ(Log::count("level1"), c.level == 1 ? 1 : 0);
    // Only that level's mark is written.
    const char* all[] = {"oneFirstTime",   "secondFirstTime",  "thirdFirstTime", "forthFirstTime", "fifthFirstTime",
                         "sixthFirstTime", "seventhFirstTime", "eightFirstTime", "ninthFirstTime", "tenthFirstTime"};
    for (const char* k : all)
        if (std::string(k) != c.mark) EXPECT_FALSE(Prefs::hasKey(k)) << k;

    // A value put in by the test makes a second write visible: for level 7, LockLevel would go
    // from 4 back to 7.
    Prefs::setInt("LockLevel", 4);
    s.gm->L_unlock();
    EXPECT_EQ(Prefs::getInt("LockLevel"), 4) << "a second completion records nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerUnlock,
                         ::testing::Values(UnlockCase{1, "oneFirstTime"}, UnlockCase{2, "secondFirstTime"},
                                           UnlockCase{3, "thirdFirstTime"}, UnlockCase{4, "forthFirstTime"},
                                           UnlockCase{5, "fifthFirstTime"}, UnlockCase{6, "sixthFirstTime"},
                                           UnlockCase{7, "seventhFirstTime"}, UnlockCase{8, "eightFirstTime"},
                                           UnlockCase{9, "ninthFirstTime"}, UnlockCase{10, "tenthFirstTime"}));

TEST_F(GManagerEnd, NoStoredLevelRecordsNoCompletion) {
    // 0 lies outside the levels 1 to 10, so the completion still pays but must leave LockLevel
    // unwritten.
    startLevel(0);
    s.gm->isComplete = true;
    run(1.0f);
    EXPECT_FALSE(Prefs::hasKey("LockLevel"));
    EXPECT_EQ(Prefs::getInt("Cash"), 500) << "the pay does not depend on the level";
}

}  // namespace
