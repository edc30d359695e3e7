/*
 * Exercises the run manager's level clock and the work it does on a level's first frame: choosing
 * the time limit from the active layout root, spawning the stored vehicle, wiring the cameras and
 * applying the music switch. Tests either call startLevel, or load scene 1 themselves and change
 * the manager before the first frame, because that frame is when limit, roots and vehicles are
 * read. From then on the clock counts only while isgame is set, one second per tick. Some tests
 * let the repeating call tick it; others call TimeCalculation directly to count ticks exactly.
 */
#include "GManagerScene.h"

#include <functional>

using namespace curbside;
using namespace curbside::test;

namespace {

class GManagerClock : public GManagerScene {};

struct LimitCase {
    int level;    // stored "LevelLoad"
    float limit;  // seconds
    const char* shows;
};

class GManagerTimeLimit : public GManagerScene, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(GManagerTimeLimit, TakesTheLimitOfTheActiveRoot) {
    const LimitCase& c = GetParam();
    startLevel(c.level);
    EXPECT_FLOAT_EQ(s.gm->set_time, c.limit);
    EXPECT_FLOAT_EQ(s.gm->maxFuel, c.limit);
    // The bands are fractions of the limit, so they move with it: 180 s gives yellow at 135 and
    // red at 90, 150 s gives 112.5 and 75.
    EXPECT_FLOAT_EQ(s.gm->yellow, c.limit * 0.75f);
    EXPECT_FLOAT_EQ(s.gm->red, c.limit * 0.5f);
    // Before a steering mode is chosen the clock stands at the limit.
    EXPECT_EQ(s.timer->text, c.shows);
    run(2.0f);
    EXPECT_EQ(s.timer->text, c.shows);
    chooseSteering();
    run(1.0f);
    // Still the full limit although a second has been counted: a tick writes the text from the
    // time before it subtracts, so the tick from 180 to 179 shows 03:00.
    EXPECT_EQ(s.timer->text, c.shows);
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerTimeLimit,
                         ::testing::Values(LimitCase{1, 180, "03:00"}, LimitCase{2, 180, "03:00"},
                                           LimitCase{3, 120, "02:00"}, LimitCase{4, 150, "02:30"},
                                           LimitCase{5, 120, "02:00"}, LimitCase{6, 150, "02:30"},
                                           LimitCase{7, 180, "03:00"}, LimitCase{8, 200, "03:20"},
                                           LimitCase{9, 200, "03:20"}, LimitCase{10, 200, "03:20"},
                                           // no layout active: the scene's own time
                                           LimitCase{0, 60, "01:00"}, LimitCase{11, 60, "01:00"}));

TEST_F(GManagerClock, LimitFollowsTheActiveRootEvenWhenTheLoaderIsBuiltFirst) {
    // Swaps the build order of the loader and the run manager, so that the limit cannot depend on
    // which of them comes first in the scene.
    loaderFirst = true;
    startLevel(7);
    EXPECT_TRUE(s.roots[6]->activeInHierarchy());
    EXPECT_FLOAT_EQ(s.gm->set_time, 180);
}

TEST_F(GManagerClock, RootUnderAnInactiveParentDoesNotCount) {
    Prefs::setInt("LevelLoad", 3);
    engine->loadSceneNow(1);
    GameObject* holder = createObject("Holder");
    holder->setActive(false);
    // Done between loading and the first frame, since the limit is picked on that frame. The root
    // for level 3 is then inactive in the hierarchy whatever its own flag says, and its 120 s must
    // not be taken.
    s.roots[2]->transform().setParent(&holder->transform(), false);
    frames(1);
    EXPECT_FLOAT_EQ(s.gm->set_time, kSceneTime);
}

TEST_F(GManagerClock, LevelFourTurnsYellowAndRedOnTheRightTicks) {
    startLevel(4);
    // Set by hand instead of through a steering choice. No frame runs in the loop below, so the
    // repeating call adds no ticks and k is the exact count.
    s.gm->isgame = true;
    Image& gauge = *s.fuel;
    // 76 ticks cross both borders: tick 37 leaves 113 and is green, tick 38 leaves 112 and is
    // yellow, tick 74 leaves 76 and is yellow, tick 75 leaves exactly 75 and is already red.
    for (int k = 1; k <= 76; ++k) {
        s.gm->TimeCalculation();
        const float left = 150.0f - k;
        ASSERT_FLOAT_EQ(s.gm->set_time, left);
        if (left > 112.5f) {
            ASSERT_EQ(gauge.color, Color(0, 1, 0, 1)) << "tick " << k;
            ASSERT_FALSE(s.fuelBtn->activeSelf()) << "tick " << k;
        } else if (left > 75) {
            ASSERT_EQ(gauge.color, Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1)) << "tick " << k;
            ASSERT_TRUE(s.fuelBtn->activeSelf()) << "refill offered from the yellow band, tick " << k;
        } else {
            ASSERT_EQ(gauge.color, Color(1, 0, 0, 1)) << "tick " << k;
        }
    }
}

TEST_F(GManagerClock, GaugeFallsEvenlyAndIsEmptyOnTheTickThatLeavesOneSecond) {
    startLevel(1);
    s.gm->isgame = true;
    s.gm->TimeCalculation();
    // The fill works out as (left - 1) / (limit - 1), which is why it reaches zero with one second
    // remaining. After the first tick that is (179 - 1) / (180 - 1).
    EXPECT_FLOAT_EQ(s.fuel->fillAmount(), 178.0f / 179.0f);
    for (int k = 2; k <= 100; ++k) s.gm->TimeCalculation();
    // After 100 ticks 80 s are left, giving 79/179. The fill is carried from tick to tick, so
    // rounding adds up and the comparison needs a tolerance.
    EXPECT_NEAR(s.fuel->fillAmount(), 79.0f / 179.0f, 1e-4f);
    for (int k = 101; k <= 179; ++k) s.gm->TimeCalculation();
    EXPECT_FLOAT_EQ(s.gm->set_time, 1);
    EXPECT_EQ(s.fuel->fillAmount(), 0.0f);
    // The text is one second behind set_time: this tick began at 2 and left 1.
    EXPECT_EQ(s.gm->timer->text, "00:02");

    // From the tick that leaves 0 s on, the fill stays empty and the colour as it was.
    for (int k = 0; k < 5; ++k) {
        s.gm->TimeCalculation();
        EXPECT_EQ(s.fuel->fillAmount(), 0.0f);
        EXPECT_EQ(s.fuel->color, Color::red());
    }
    // Five more ticks take 1 to -4. The clock itself does not stop at zero, and the last text
    // shows the -3 the tick started from.
    EXPECT_FLOAT_EQ(s.gm->set_time, -4);
    EXPECT_EQ(s.timer->text, "00:-03");
}

TEST_F(GManagerClock, TimeTextKeepsTwoDigitsAndASignBelowZero) {
    startLevel(0);
    s.gm->isgame = true;
    struct Row {
        float t;
        const char* text;
        int minutes, seconds;
    };
    // Minutes and seconds are cut toward zero, not rounded down: 125.7 gives 2 and 5, -0.5 gives 0
    // and 0, and -61 gives -1 and -1, each part carrying its own sign.
    const Row rows[] = {{125.7f, "02:05", 2, 5},
                        {9.9f, "00:09", 0, 9},
                        {0.5f, "00:00", 0, 0},
                        {-0.5f, "00:00", 0, 0},
                        {-61, "-01:-01", -1, -1}};
    for (const Row& r : rows) {
        // Overwritten for each row, so the tick formats exactly r.t and the second it then
        // subtracts does not reach the next row.
        s.gm->set_time = r.t;
        s.gm->TimeCalculation();
        EXPECT_EQ(s.timer->text, r.text) << r.t;
        EXPECT_EQ(s.gm->minutes, r.minutes);
        EXPECT_EQ(s.gm->seconds, r.seconds);
    }
}

TEST_F(GManagerClock, DoesNotCountBeforeASteeringModeIsChosen) {
    startLevel(1);
    run(5.0f);
    EXPECT_FLOAT_EQ(s.gm->set_time, 180);
    EXPECT_EQ(s.fuel->fillAmount(), 1.0f);
    EXPECT_EQ(s.timer->text, "03:00");

    chooseSteering(1);
    // The repeating call keeps its own phase; within a second it counts.
    run(1.0f);
    EXPECT_FLOAT_EQ(s.gm->set_time, 179);
    run(10.0f);
    EXPECT_FLOAT_EQ(s.gm->set_time, 169);
}

TEST_F(GManagerClock, StartSpawnsTheStoredVehicleAndWiresTheCameras) {
    Prefs::setInt("SelectedVehicle", 2);
    Prefs::setInt("Score", 77);
    startLevel(5);
    ASSERT_TRUE(G_manager::car);
    EXPECT_EQ(G_manager::car->name, "Vehicle2");
    EXPECT_EQ(G_manager::car->tag, "Player");
    Vec3 p = G_manager::car->transform().position();
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.z, -30);
    EXPECT_NEAR(G_manager::car->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(s.gm->InstantiatePoint.get(), s.spawnPoint);
    // The score of 77 stored above must be gone: starting a level resets it.
    EXPECT_EQ(Prefs::getInt("Score"), 0);
    EXPECT_TRUE(s.drivingCam->enabled());
    EXPECT_TRUE(s.minimap->enabled());
    EXPECT_EQ(s.minimap->target.get(), &G_manager::car->transform());
    EXPECT_EQ(adCount("NetworkA_Hide_Banner"), 1);
    EXPECT_EQ(G_manager::Instance(), s.gm);
    EXPECT_EQ(s.coins->text, "35");
    // The flags a fresh level begins with; isgame alone is down, which holds the clock until
    // steering is chosen.
    EXPECT_TRUE(s.gm->isadshow && s.gm->isTimeFinish && s.gm->isCompleteOnce && s.gm->iscallonce);
    EXPECT_FALSE(s.gm->isgame);
}

TEST_F(GManagerClock, StoredVehicleOutsideTheTemplatesSpawnsVehicleZero) {
    Prefs::setInt("SelectedVehicle", 7);
    startLevel(1);
    ASSERT_TRUE(G_manager::car);
    EXPECT_EQ(G_manager::car->name, "Vehicle0");
    EXPECT_EQ(Log::count("SelectedVehicle 7 has no vehicle; spawning vehicle 0"), 1);
}

struct ShortRootsCase {
    int roots;    // layout roots the run manager holds
    int level;    // stored "LevelLoad"
    float limit;  // seconds
};

class GManagerShortRoots : public GManagerScene, public ::testing::WithParamInterface<ShortRootsCase> {};

// The loader and the run manager hold separate lists of roots. A level can thus be active with no
// matching entry in the manager's list, and the limit then has to come from the scene and not from
// an index past the end.
TEST_P(GManagerShortRoots, FewerRootsThanLevelsFallBackToTheSceneTime) {
    const ShortRootsCase& c = GetParam();
    Prefs::setInt("LevelLoad", c.level);
    engine->loadSceneNow(1);
    // Has to come before the first frame, which searches this list for the active root.
    s.gm->levels.resize(c.roots);  // the loader still holds all ten
    frames(1);
    EXPECT_FLOAT_EQ(s.gm->set_time, c.limit);
    EXPECT_FLOAT_EQ(s.gm->maxFuel, c.limit);
    EXPECT_FLOAT_EQ(s.gm->yellow, c.limit * 0.75f);
    EXPECT_FLOAT_EQ(s.gm->red, c.limit * 0.5f);
    chooseSteering();
    run(1.0f);
    EXPECT_FLOAT_EQ(s.gm->set_time, c.limit - 1) << "the clock runs as usual";
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerShortRoots,
                         ::testing::Values(ShortRootsCase{3, 3, 120},  // its root is held
                                           ShortRootsCase{8, 8, 200},
                                           ShortRootsCase{8, 9, 60},  // root 8 active but not held
                                           ShortRootsCase{1, 2, 60}, ShortRootsCase{0, 1, 60}));

TEST_F(GManagerClock, FractionalSceneTimeKeepsTheGaugeWithinItsRange) {
    Prefs::setInt("LevelLoad", 0);
    engine->loadSceneNow(1);
    // Level 0 activates no layout, so the value set here, before the first frame, becomes the
    // limit.
    s.gm->set_time = 3.5f;
    frames(1);
    s.gm->isgame = true;
    struct Tick {
        float left;
        float fill;
        const char* text;
    };
    // 1 - 1/2.5, then 0.6 - 0.6/1.5; below 1 s left the gauge is empty, never negative.
    const Tick ticks[] = {
        {2.5f, 0.6f, "00:03"}, {1.5f, 0.2f, "00:02"}, {0.5f, 0, "00:01"}, {-0.5f, 0, "00:00"}, {-1.5f, 0, "00:00"}};
    for (const Tick& k : ticks) {
        s.gm->TimeCalculation();
        EXPECT_FLOAT_EQ(s.gm->set_time, k.left);
        EXPECT_NEAR(s.fuel->fillAmount(), k.fill, 1e-6f) << k.left;
        EXPECT_GE(s.fuel->fillAmount(), 0.0f) << k.left;
        EXPECT_EQ(s.timer->text, k.text) << k.left;
    }
}

// Indexes 0 to 3 have a vehicle here. The rows take both ends of that range and the first value
// beyond each end.
struct VehicleIndexCase {
    int stored;
    const char* spawned;
    bool logged;
};

class GManagerVehicleIndex : public GManagerScene, public ::testing::WithParamInterface<VehicleIndexCase> {};

TEST_P(GManagerVehicleIndex, SpawnsTheStoredVehicleOrTheFreeOne) {
    const VehicleIndexCase& c = GetParam();
    Prefs::setInt("SelectedVehicle", c.stored);
    startLevel(1);
    ASSERT_TRUE(G_manager::car);
    EXPECT_EQ(G_manager::car->name, c.spawned);
    const std::string line = "SelectedVehicle " + std::to_string(c.stored) + " has no vehicle; spawning vehicle 0";
    // The fallback to vehicle 0 must be logged once, and a valid index must log nothing; spawning
    // Vehicle0 because 0 was stored is not a fallback.
    EXPECT_EQ(Log::count(line), c.logged ? 1 : 0);
    EXPECT_EQ(s.drivingCam->target.get(), &G_manager::car->transform());
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerVehicleIndex,
                         ::testing::Values(VehicleIndexCase{0, "Vehicle0", false},
                                           VehicleIndexCase{3, "Vehicle3", false},
                                           VehicleIndexCase{4, "Vehicle0", true},
                                           VehicleIndexCase{-1, "Vehicle0", true}));

TEST_F(GManagerClock, NoVehicleTemplatesLeaveTheLevelPlayableToItsEnd) {
    Prefs::setInt("LevelLoad", 0);
    engine->loadSceneNow(1);
    // Emptied before the first frame, so the spawn finds nothing and G_manager::car stays null for
    // the whole run.
    s.gm->cars.clear();
    frames(1);
    EXPECT_FALSE(G_manager::car);
    chooseSteering();  // no engine to start
    EXPECT_TRUE(s.gm->isgame);
    // These flags switch on steps that would work on the car in each frame. The run below has to
    // get through them with no car and still reach the failed panel.
    s.gm->isDropOnce = s.gm->isAnimation = true;  // per-frame steps on the missing car
    s.gm->isLevelFailed = true;
    run(1.5f);
    EXPECT_TRUE(s.failedPanel->activeSelf());
    EXPECT_FALSE(s.gamePlay->activeSelf());
}

struct MusicCase {
    // False leaves the key unwritten, which tests the default instead of a stored 0.
    bool store;
    int music;
    bool pausedBefore;
    bool pausedAfter;
};

class GManagerMusic : public GManagerScene, public ::testing::WithParamInterface<MusicCase> {};

// Music off is the music alone: the listener plays on for effects and engines.
TEST_P(GManagerMusic, StoredMusicSwitchNeverLeavesTheListenerPaused) {
    const MusicCase& c = GetParam();
    if (c.store) Prefs::setInt("Music", c.music);
    // Set before the level starts, so a changed value afterwards can only come from the start
    // itself. Stored values 0 and 1 both lift the pause; 5 leaves it in whichever state it was.
    AudioListener::pause = c.pausedBefore;
    startLevel(1);
    EXPECT_EQ(AudioListener::pause, c.pausedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, GManagerMusic,
                         ::testing::Values(MusicCase{true, 1, false, false},  // music off
                                           MusicCase{true, 1, true, false},   // ... and a pause left over is lifted
                                           MusicCase{true, 0, true, false},   // music on
                                           MusicCase{false, 0, true, false},  // absent reads 0
                                           MusicCase{true, 5, true, true},    // other values: untouched
                                           MusicCase{true, 5, false, false}));

// What the HUD reads is the run manager's clock as it stands at each step of
// a run, never a copy taken when the level started.
TEST_F(GManagerClock, TheClockViewFollowsTheRunStepByStep) {
    // The rows form one continuous run: each act works on the state the row before left behind, so
    // their order matters and none can be run alone.
    struct Step {
        const char* what;
        std::function<void()> act;
        LevelClock shows;  // secondsLeft, limit, yellowAt, redAt, running
        bool started;
    } steps[] = {
        {"scene built, level not started",
         [this] {
             Prefs::setInt("LevelLoad", 4);
             engine->loadSceneNow(1);
         },
         {kSceneTime, 0, 0, 0, false},
         false},
        {"first frame: the level's limit", [this] { frames(1); }, {150, 150, 112.5f, 75, false}, true},
        {"steering chosen", [this] { chooseSteering(); }, {150, 150, 112.5f, 75, true}, true},
        {"one tick", [this] { s.gm->TimeCalculation(); }, {149, 150, 112.5f, 75, true}, true},
        {"a rewarded showing up", [this] { s.gm->isgame = false; }, {149, 150, 112.5f, 75, false}, true},
        {"its reward", [this] { s.gm->OnWatchRewardedAd(); }, {150, 150, 112.5f, 75, true}, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        const LevelClock c = s.gm->clock();
        EXPECT_FLOAT_EQ(c.secondsLeft, st.shows.secondsLeft);
        EXPECT_FLOAT_EQ(c.limit, st.shows.limit);
        EXPECT_FLOAT_EQ(c.yellowAt, st.shows.yellowAt);
        EXPECT_FLOAT_EQ(c.redAt, st.shows.redAt);
        EXPECT_EQ(c.running, st.shows.running);
        EXPECT_EQ(c.started(), st.started);
    }
}

}  // namespace
