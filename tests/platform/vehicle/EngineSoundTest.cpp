/*
 * Drives a test car and checks its engine hum at two points: the state of the AudioSource and the
 * energy of the mixed output. Toggles and scripted throttle act on the controller, the sound's
 * pitch and volume follow, and the mixer turns that into samples. A change therefore needs at
 * least a step before it can be read in the mix. The two points are checked apart because a source
 * can be playing while nothing is heard.
 */
#include "platform/vehicle/EngineSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/vehicle/VehicleTestCar.h"

namespace curbside::test {
namespace {

// Squares keep samples of opposite sign from cancelling: 0.5 and -0.5 add up to 0.5 here, where a
// plain sum would give 0 and pass for silence.
double energy(const std::vector<float>& v) {
    double e = 0;
    for (float x : v) e += static_cast<double>(x) * x;
    return e;
}

// A car with its engine heard through a headless mixer.
class EngineSoundTest : public ::testing::Test {
protected:
    // The world must exist before it can be asked for its sound, so the pointer is filled in the
    // body, after the members are initialised.
    EngineSoundTest() : w({0, 0.1f, 0}, 0, true) { sound = w.controller->engineSound(); }
    AudioSource* source() const { return sound ? sound->source() : nullptr; }
    bool heard() const { return energy(w.audio->lastFrameMix()) > 1e-6; }

    DrivingWorld w;
    EngineSound* sound = nullptr;
};

TEST_F(EngineSoundTest, SilentUntilStartedRisesThroughStartUpAndStopsWithTheSecondToggle) {
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(source(), nullptr);
    EXPECT_EQ(source()->clip, AudioLibrary::get(AudioLibrary::kEngine));
    EXPECT_TRUE(source()->loop);

    w.seconds(0.5f);
    EXPECT_FALSE(source()->isPlaying());
    EXPECT_FALSE(heard());

    w.controller->ToggleEngine();
    w.steps(1);
    ASSERT_TRUE(source()->isPlaying());
    const float cranking = source()->pitch;
    EXPECT_LT(cranking, sound->idlePitch);
    w.seconds(0.5f);
    ASSERT_TRUE(w.controller->engineStarting());
    EXPECT_GT(source()->pitch, cranking + 0.05f);
    EXPECT_LT(source()->pitch, sound->idlePitch);

    // This brings the time since the toggle to about 1.12 s, past the start-up of about one
    // second; the checks above were made at about 0.52 s.
    w.seconds(0.6f);
    ASSERT_TRUE(w.controller->engineRunning());
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_NEAR(source()->pitch, sound->idlePitch, 0.03f);
    EXPECT_TRUE(heard());
    // Past the clip's one second: the hum loops on.
    w.seconds(1.5f);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_TRUE(heard());

    w.controller->ToggleEngine();
    w.steps(1);
    EXPECT_FALSE(source()->isPlaying());
    // The source must have stopped after one step, but the mix is given a second one before it has
    // to be silent.
    w.steps(1);
    EXPECT_FALSE(heard());
    w.seconds(1);
    EXPECT_FALSE(source()->isPlaying());
}

TEST_F(EngineSoundTest, PitchClimbsWithSpeedAndDropsAtEachUpshift) {
    w.startEngine();
    w.seconds(0.5f);
    const float idle = source()->pitch;
    const float idleVolume = source()->volume;
    EXPECT_NEAR(idle, sound->idlePitch, 0.03f);

    w.script.value.throttle = 1;
    struct Sample {
        int gear;
        float pitch;
    };
    std::vector<Sample> trace;
    // Counts samples from third gear on. Stopping at 15 leaves enough trace after the last upshift
    // for the look ten samples ahead; 600 steps of 0.02 s cap the run at 12 s.
    int afterThird = 0;
    for (int i = 0; i < 600 && afterThird < 15; ++i) {
        w.steps(1);
        trace.push_back({w.controller->gear(), source()->pitch});
        if (w.controller->gear() >= 3) ++afterThird;
    }
    ASSERT_GE(w.controller->gear(), 3) << "never reached third gear";
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_GT(source()->volume, idleVolume + 0.1f);  // louder under throttle

    // Each upshift: near the top of the gear just before it, clearly lower a little after.
    int upshifts = 0;
    // Starts at 1 because each sample is compared with the one before. The bound adds to i instead
    // of subtracting from the unsigned size, which would wrap on a trace shorter than ten.
    for (size_t i = 1; i + 10 < trace.size(); ++i) {
        if (trace[i].gear != trace[i - 1].gear + 1) continue;
        ++upshifts;
        const float before = trace[i - 1].pitch;
        // Ten steps are 0.2 s, time for the pitch to fall after the shift.
        const float after = trace[i + 10].pitch;
        EXPECT_GT(before, sound->topPitch - 0.25f) << "into gear " << trace[i].gear;
        EXPECT_LT(after, before - 0.25f) << "into gear " << trace[i].gear;
        EXPECT_GT(after, idle + 0.2f) << "into gear " << trace[i].gear;
    }
    EXPECT_EQ(upshifts, 2);  // first to second and second to third, each checked above
    for (const Sample& s : trace) EXPECT_LE(s.pitch, sound->maxPitch + 1e-4f);
    EXPECT_GT(w.speedKmh(), 40.0f);
    EXPECT_GT(source()->pitch, idle + 0.3f);
}

TEST_F(EngineSoundTest, AFrozenCarIdlesOnUntilTheEngineIsSwitchedOff) {
    w.startEngine();
    w.script.value.throttle = 1;
    // Lifts the pitch well above idle first, so that finding it at idle later proves a real drop.
    w.seconds(2.5f);
    ASSERT_GT(source()->pitch, sound->idlePitch + 0.4f);

    w.controller->setEnabled(false);
    w.seconds(1);
    EXPECT_TRUE(w.controller->engineRunning());
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_TRUE(heard());
    EXPECT_NEAR(source()->pitch, sound->idlePitch, 0.03f);
    EXPECT_NEAR(source()->volume, sound->idleVolume, 0.02f);

    w.controller->ToggleEngine();  // the level may still switch it off while frozen
    w.steps(1);
    EXPECT_FALSE(source()->isPlaying());
}

TEST_F(EngineSoundTest, DeactivatingTheCarStopsTheHumAndReactivatingBringsItBack) {
    w.startEngine();
    ASSERT_TRUE(source()->isPlaying());
    w.car.root->setActive(false);
    // Checked with no step in between: deactivating must stop the source at once, and the steps
    // below show that nothing restarts it.
    EXPECT_FALSE(source()->isPlaying());
    w.steps(5);
    EXPECT_FALSE(source()->isPlaying());
    EXPECT_FALSE(heard());

    w.car.root->setActive(true);
    w.steps(1);
    // The engine kept its running state while inactive, so the hum returns without another toggle.
    EXPECT_TRUE(w.controller->engineRunning());
    EXPECT_TRUE(source()->isPlaying());
}

TEST_F(EngineSoundTest, ListenerVolumeZeroSilencesTheMixWhileTheSourcePlays) {
    w.startEngine();
    w.steps(1);
    ASSERT_TRUE(heard());
    EXPECT_GT(source()->effectiveVolume(), 0.0f);

    AudioListener::volume = 0;
    w.steps(2);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_EQ(source()->effectiveVolume(), 0.0f);
    EXPECT_FALSE(heard());

    AudioListener::volume = 1;
    w.steps(2);
    EXPECT_TRUE(heard());
}

}  // namespace
}  // namespace curbside::test
