// The gameplay scene as a player meets it: every level builds and spawns the
// chosen vehicle, the vehicles drive and fit the bays, and level 1 can be
// played from the steering choice to the completion panel and the cash.
#include "integration/gameplay/GameplaySceneFixture.h"

#include <cmath>

#include "content/VehicleLooks.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/ScriptedInputSource.h"

namespace curbside::testing {

namespace {

// Time limit of each level (s), by level number.
constexpr float kLimits[11] = {0, 180, 180, 120, 150, 120, 150, 180, 200, 200, 200};

// Height is left out, so objects resting at different levels over the same spot count as together:
// (3, 5, 0) and (0, 0, 4) are 5 apart.
float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// The stages run in the order the game forces on them, each waiting for the flag that the one
// before raises: isgame, isAnimation, isDropOnce, isDropAnim, then the completion panel.
TEST_F(GameplaySceneTest, PlaysTheWholeRoadOfLevelOne) {
    play(1);
    ASSERT_NE(gm(), nullptr);
    ASSERT_NE(car(), nullptr);
    EXPECT_TRUE(car()->compareTag("Player"));
    ASSERT_TRUE(shown("ControlsPanel"));
    EXPECT_FALSE(gm()->isgame);

    // The steering choice starts the engine and the clock.
    ASSERT_TRUE(click("SteerButtons"));
    EXPECT_FALSE(VehicleSettings::steerByWheel);
    EXPECT_FALSE(VehicleSettings::steerByAccelerometer);
    EXPECT_FALSE(shown("ControlsPanel"));
    EXPECT_TRUE(gm()->isgame);
    auto* controller = car()->getComponent<VehicleController>();
    ASSERT_NE(controller, nullptr);
    // Straight after the click the engine has only left Stopped. It counts as running after the 70
    // frames below, a little over a second.
    EXPECT_NE(controller->engineState(), VehicleController::EngineState::Stopped);
    frames(70);
    EXPECT_TRUE(controller->engineRunning());

    // Pick-up: the gauge fills, the passenger walks over and boards behind the fade.
    parkIn("PickupZone");
    ASSERT_TRUE(runUntil([&] { return gm()->isAnimation; }, 3)) << "the pick-up gauge never filled";
    EXPECT_TRUE(Log::contains("image"));
    // The vehicle is out of the player's hands while the passenger boards. The controller is
    // enabled again by the time isDropOnce is set.
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(shown("PickupZone"));
    EXPECT_TRUE(shown("DropZone"));
    Character_Animation* passenger = Character_Animation::Instance();
    ASSERT_NE(passenger, nullptr);
    ASSERT_TRUE(runUntil([&] { return gm()->isDropOnce; }, 15)) << "the passenger never boarded";
    // Boarding hides the passenger by switching the renderer off and keeps the object, so the same
    // pointer serves for the drop-off, where the renderer must be on again.
    EXPECT_FALSE(passenger->skinnedMeshRenderer()->enabled());
    EXPECT_TRUE(controller->enabled());
    // Once the passenger is aboard, the parking area and the arrow must have moved to the
    // drop-off, or the player would be guided back to the empty pick-up bay.
    EXPECT_LT(horizontalDistance(engine->find("ParkArea")->transform().position(),
                                 engine->find("DropArea")->transform().position()),
              0.01f);
    EXPECT_LT(horizontalDistance(engine->find("PointingArrow")->transform().position(),
                                 engine->find("DropZone")->transform().position()),
              0.01f);

    // Drop-off: the gauge fills again, the screen fades, the passenger gets out
    // and the level completes.
    parkIn("DropZone");
    // parkIn() needs an active zone, which holds here because the pick-up has already brought
    // DropZone up.
    ASSERT_TRUE(runUntil([&] { return gm()->isDropAnim; }, 10)) << "the drop-off never happened";
    EXPECT_TRUE(passenger->skinnedMeshRenderer()->enabled());
    ASSERT_TRUE(runUntil([&] { return shown("LevelCompletePanel"); }, 6)) << "no completion panel";
    // A new player's first results: the end-of-run advertisement was asked
    // for, but nothing covers them (the new-install grace).
    AdService* ads = AdService::find();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->showing());
    // Exactly one suppressed request proves that the advert was asked for and held back. The
    // showing() check alone would also pass if nobody had asked.
    EXPECT_EQ(ads->counts(AdNetwork::C, AdFormat::Video).suppressedGrace, 1);
    frames(12);

    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 500);
    EXPECT_EQ(Prefs::getInt(PrefKeys::LockLevel), 1);
    // The marks are indexed from zero, so entry 0 belongs to level 1 and entry 1 to level 2, which
    // must not have a key yet.
    EXPECT_EQ(Prefs::getInt(PrefKeys::levelFirstTimeMarks[0]), 1);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::levelFirstTimeMarks[1]));
    EXPECT_EQ(Log::count("LevelComplete"), 1);
    EXPECT_TRUE(Log::contains("level1"));
    EXPECT_FALSE(Log::contains("TimeFinished"));
    EXPECT_GT(gm()->set_time, 0);
    EXPECT_FALSE(shown("GamePlay"));
    EXPECT_EQ(carBody()->constraints, RigidbodyConstraints::FreezeAll);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(complaints().empty()) << complaints().front();

    // "Next" goes back to the menu's garage.
    ASSERT_TRUE(click("NextButton"));
    EXPECT_TRUE(Menumanager::next);
    EXPECT_TRUE(runUntil([&] { return engine->activeSceneIndex() == 0; }, 3));
}

TEST_F(GameplaySceneTest, EveryLevelBuildsWithItsOwnLayoutAndSpawnsTheVehicleOnItsWheels) {
    // Eleven entries let the level number serve as the index, with entry 0 unused.
    Vec3 firstPickups[11];
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Log::clear();
        // The store is replaced before play() writes the level into it, so nothing saved for one
        // level reaches the next. Clearing the log likewise ties any complaint to the current
        // level.
        Prefs::setStore(std::make_unique<PrefStore>());
        play(level);
        ASSERT_NE(gm(), nullptr);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(shown("Level" + std::to_string(i)), i == level) << "root of level " << i;
        EXPECT_FLOAT_EQ(gm()->set_time, kLimits[level]);
        EXPECT_EQ(findObjectsWithTag("pick").size(), 1u);
        EXPECT_EQ(findObjectsWithTag("drop").size(), 1u);

        Character_Animation* passenger = Character_Animation::Instance();
        ASSERT_NE(passenger, nullptr);
        EXPECT_TRUE(passenger->transform().isChildOf(&engine->find("Level" + std::to_string(level))->transform()));
        firstPickups[level] = engine->find("PickupZone")->transform().position();
        // Each level is compared with all those before it, so the ten levels give 45 pairs and no
        // two may share a bay.
        for (int earlier = 1; earlier < level; ++earlier)
            EXPECT_GT(horizontalDistance(firstPickups[level], firstPickups[earlier]), 1.0f)
                << "same pick-up bay as level " << earlier;

        GameObject* spawn = findWithTag("Inst_point");
        ASSERT_NE(spawn, nullptr);
        ASSERT_NE(car(), nullptr);
        const Vec3 start = car()->transform().position();
        EXPECT_LT(horizontalDistance(start, spawn->transform().position()), 0.01f);

        // Left alone, the car settles on its four wheels where it was put.
        seconds(2.0f);
        for (WheelCollider* w : car()->getComponentsInChildren<WheelCollider>()) EXPECT_TRUE(w->isGrounded());
        EXPECT_LT(horizontalDistance(car()->transform().position(), start), 0.3f);
        // An up vector with y above 0.98 allows a tilt of about 11 degrees, enough for the
        // suspension to settle but not for a car leaning on something.
        EXPECT_GT(car()->transform().up().y, 0.98f);
        EXPECT_LT(std::fabs(car()->transform().position().y), 0.3f);
        EXPECT_TRUE(complaints().empty()) << complaints().front();
    }
}

TEST_F(GameplaySceneTest, AStoredVehicleOutOfRangeSpawnsTheFreeOneWithOneLogLine) {
    play(1, 7);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(car()->name, "PlayerVehicle0");
    // The same counter goes up over the log now and down over the whole log 30 frames later. One
    // line gives 1 - 1 = 0, while a line in each of those frames would give 1 - 31 = -30.
    int lines = 0;
    for (const LogLine& l : Log::lines()) lines += l.text.find("SelectedVehicle") != std::string::npos;
    EXPECT_EQ(lines, 1);
    frames(30);
    for (const LogLine& l : Log::lines()) lines -= l.text.find("SelectedVehicle") != std::string::npos;
    EXPECT_EQ(lines, 0) << "the line is written once, not every frame";
}

TEST_F(GameplaySceneTest, TheOnScreenGasPedalDrivesAndTheChosenSteeringShows) {
    play(1);
    EXPECT_TRUE(shown("SteerButtonsPad"));
    ASSERT_TRUE(click("SteerWheel"));
    frames(1);
    EXPECT_TRUE(VehicleSettings::steerByWheel);
    EXPECT_TRUE(shown("SteeringWheel"));
    EXPECT_FALSE(shown("SteerButtonsPad"));
    seconds(1.2f);  // the engine starts

    const Vec3 start = car()->transform().position();
    const Vec3 ahead = car()->transform().forward();
    // The choice of steering has just changed which controls are visible, so the layout is brought
    // up to date before the pedal's rectangle is read.
    ui->updateLayout();
    const UiPixelRect gas = obj("Gas")->getComponent<UiRect>()->pixelRect();
    ASSERT_GT(gas.w, 0);
    // The press is held through the three seconds of driving, until the matching call with false
    // lets it go.
    ui->injectPointer(gas.centerX(), gas.centerY(), true, 1);
    seconds(3.0f);
    // Projecting on the starting heading counts only progress forwards; rolling back or sliding
    // sideways does not help.
    EXPECT_GT(Vec3::dot(car()->transform().position() - start, ahead), 4.0f) << "holding the gas pedal did not drive";
    ui->injectPointer(gas.centerX(), gas.centerY(), false, 1);

    // Pausing hides the controls: nothing stays held behind the panel.
    ASSERT_TRUE(click("PauseButton"));
    EXPECT_FALSE(shown("DrivingControls"));
    EXPECT_TRUE(shown("PausePanel"));
    ASSERT_TRUE(click("ResumeButton"));
    EXPECT_TRUE(shown("DrivingControls"));
}

// The parameter is the vehicle's index, which play() stores as the selected vehicle.
class GameplayVehicleTest : public GameplaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameplayVehicleTest, DrivesOnTheRoadAndBrakesToAStop) {
    const int v = GetParam();
    play(1, v);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(car()->name, "PlayerVehicle" + std::to_string(v));
    auto* controller = car()->getComponent<VehicleController>();
    auto input = std::make_unique<ScriptedInputSource>();
    // The controller takes ownership of the source, so this plain pointer is kept to change the
    // throttle and brake later. It must not be used after the controller drops the source.
    ScriptedInputSource* script = input.get();
    controller->setInputSource(std::move(input));

    // The engine is off until a steering mode is chosen: full throttle does nothing.
    script->value.throttle = 1;
    seconds(1.0f);
    // The start is measured after that second, so settling on the wheels is not counted as
    // driving.
    const Vec3 start = car()->transform().position();
    const Vec3 ahead = car()->transform().forward();
    EXPECT_LT(horizontalDistance(start, findWithTag("Inst_point")->transform().position()), 0.2f);

    ASSERT_TRUE(click("SteerButtons"));
    // The throttle is still held from before, so the car pulls away as soon as the engine runs.
    // Part of these four seconds goes on starting it.
    seconds(4.0f);
    const Vec3 moved = car()->transform().position() - start;
    EXPECT_GT(Vec3::dot(moved, ahead), 8.0f) << "vehicle " << v << " hardly moved";
    // The cross product of up and ahead points sideways, so this is the drift across the road, to
    // either side.
    EXPECT_LT(std::fabs(Vec3::dot(moved, Vec3::cross(Vec3::up(), ahead))), 1.5f) << "it pulled to one side";
    EXPECT_GT(car()->transform().up().y, 0.97f);

    script->value.throttle = 0;
    script->value.brake = 1;
    EXPECT_TRUE(runUntil([&] { return std::fabs(controller->forwardSpeed()) < 0.3f; }, 5)) << "vehicle " << v;
}

TEST_P(GameplayVehicleTest, FillsThePickUpGaugeOnlyWhenWellInsideTheBay) {
    const int v = GetParam();
    play(1, v);
    ASSERT_TRUE(click("SteerButtons"));
    const float length = content::vehicleLook(v).shape.length;

    // Nose through the bay's front: only the front box is occupied.
    parkIn("PickupZone", length * 0.5f + 0.6f);
    seconds(2.0f);
    EXPECT_FALSE(gm()->isAnimation);
    EXPECT_FALSE(Log::contains("image"));

    // The same car is put back in the middle without a reload, so its position alone makes the
    // difference.
    parkIn("PickupZone");
    EXPECT_TRUE(runUntil([&] { return gm()->isAnimation; }, 3)) << "vehicle " << v << " does not fit the bay";
}

INSTANTIATE_TEST_SUITE_P(AllVehicles, GameplayVehicleTest, ::testing::Values(0, 1, 2, 3));

TEST_F(GameplaySceneTest, TheFailurePanelFeaturesOneOfTheMakersGamesAtATime) {
    play(1);
    GameObject* panel = obj("LevelFailedPanel");
    ASSERT_NE(panel, nullptr);
    // The panel is switched on directly, as no failed level is needed to see what it features, and
    // the next frame lets it react.
    panel->setActive(true);
    frames(1);
    GameObject* slot = obj("FeaturedGames");
    ASSERT_NE(slot, nullptr);
    std::string on;
    int active = 0;
    for (Transform* t : slot->transform().children())
        if (t->gameObject().activeSelf()) {
            ++active;
            on = t->gameObject().name;
        }
    // With exactly one active child, the name kept by the loop is the game on show, so it is the
    // right one to click.
    ASSERT_EQ(active, 1);
    const size_t opened = Url::opened().size();
    ASSERT_TRUE(click(on));
    ASSERT_EQ(Url::opened().size(), opened + 1);
    // rfind() from position 0 can match only at the start, so this checks that the address begins
    // with the scheme.
    EXPECT_EQ(Url::opened().back().rfind("https://", 0), 0u) << Url::opened().back();
}

}  // namespace curbside::testing
