#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include "game/ads/AdNetworkA.h"
#include "game/ads/AdNetworkB.h"
#include "game/ads/AdNetworkC.h"
#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "game/level/CarParking.h"
#include "game/level/Character_Animation.h"
#include "game/level/Energy_Bar.h"
#include "game/level/G_manager.h"
#include "game/level/Gm.h"
#include "game/menu/Menumanager.h"
#include "game/menu/ScrollbarIncrementer.h"
#include "game/radar/MApRadar.h"
#include "game/world/TrafficCensus.h"
#include "game/world/Water_collision.h"
#include "platform/host/RunReport.h"
#include "platform/host/Screen.h"
#include "platform/host/UserSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/host/Url.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/prefs/Prefs.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside::testing {

void resetProcessState() {
    // Platform: log, report, links, screen, randomness, input, preferences.
    Log::clear();
    Log::setEcho(false);  // tests read the log; echoing it would bury gtest's own output
    Log::setTerminalLevel(LogLevel::Warning);
    RunReport::reset();
    Url::setDryRun(true);
    Screen::setSize(0, 0);
    Screen::setOrientationOverride(ScreenOrientation::Unknown);
    Random::seed(12345u);  // the generator's own start, so draws repeat from test to test
    ScriptedInput::setClickHandler(nullptr);
    Prefs::setStore(nullptr);     // a fresh store in memory
    NavMesh::setCacheFolder({});  // navigation meshes built, never read from or left on disk
    UserSettings::current() = UserSettings{};
    InputSystem::setTouchSeen(false);
    AudioListener::volume = 1;
    AudioListener::pause = false;
    VehicleSettings::steerByWheel = false;
    VehicleSettings::steerByAccelerometer = false;

    // Game: the flags and shared references its behaviours keep class-wide.
    MyAudioSettings::background = 1;
    MyAudioSettings::soundEffects = 1;
    PlaySound::instance = nullptr;
    PlaySound::resetPlayed();
    Menumanager::next = false;
    Menumanager::main = false;
    G_manager::levelCount = 0;
    G_manager::car = nullptr;
    G_manager::instance = nullptr;
    Gm::instance = nullptr;
    CarParking::instance = nullptr;
    Character_Animation::instance = nullptr;
    ScrollbarIncrementer::instance = nullptr;
    AdNetworkA::instance = nullptr;
    AdNetworkB::instance = nullptr;
    AdNetworkC::instance = nullptr;
    Water_collision::playsound = nullptr;
    Energy_Bar::energybartimer = 0;
    MApRadar::radarobjects.clear();
    TrafficCensus::resetTotals();
}

namespace {
class ResetAroundTests : public ::testing::EmptyTestEventListener {
    // A test starts before its fixture is made and ends after it is destroyed,
    // so engines never see a half-reset world.
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { resetProcessState(); }
};
}  // namespace

void resetProcessStateAroundEveryTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAroundTests);
}

}  // namespace curbside::testing
