// The sound player's named effects in the real gameplay scene: each is heard
// at the moment it names, through the scene's one sound player (so under its
// effects switch), and counted for the run report.
#include <string>

#include "content/gameplay/TownSounds.h"
#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "game/level/LevelStars.h"
#include "game/progress/PrefKeys.h"
#include "game/world/BalloonPickup.h"
#include "game/world/Car_Instantiate.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioListener.h"
#include "platform/host/RunReport.h"
#include "platform/vehicle/EngineSound.h"

namespace curbside::testing {
namespace {

class SoundEffectsSceneTest : public GameplaySceneTest {
protected:
    static long long count(const std::string& effect) {
        auto it = PlaySound::played().find(effect);
        return it == PlaySound::played().end() ? 0 : it->second;
    }
    /// The loudest one-shot of `clip` sounding now.
    float loudest(const std::string& clip) const {
        float v = -1;
        for (AudioSource* s : engine->system<AudioSystem>()->sources())
            if (s->temporary() && s->clip && s->clip->name() == clip && s->isPlaying()) v = std::max(v, s->volume);
        return v;
    }
    /// Puts the car at `at` facing `heading`, moving at `velocity`; waits out
    /// the jump that setting a speed by hand is itself.
    void launch(Vec3 at, float heading, Vec3 velocity) {
        car()->transform().setPosition(at);
        car()->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        carBody()->setAngularVelocity({0, 0, 0});
        carBody()->setVelocity(velocity);
        seconds(0.7f);
    }
};

TEST_F(SoundEffectsSceneTest, ClicksCoinsRefillsAndTheEndAreHeardThroughTheSoundPlayer) {
    play(1);
    ASSERT_NE(car(), nullptr);
    PlaySound* player = PlaySound::Instance();
    ASSERT_NE(player, nullptr);

    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    EXPECT_EQ(count("click"), 1);
    EXPECT_GT(loudest("click"), 0.0f);

    // A coin, driven through once the clock runs.
    const Vec3 coin = obj("Coin0")->transform().position();
    car()->transform().setPosition({coin.x, 0.3f, coin.z});
    frames(5);
    EXPECT_EQ(count("coin"), 1);
    EXPECT_GT(loudest("coin"), 0.0f);

    gm()->OnWatchRewardedAd();
    EXPECT_EQ(count("fuel"), 1);
    EXPECT_GT(loudest("fuel"), 0.0f);

    gm()->levelcompleted();
    frames(2);
    EXPECT_EQ(count("complete"), 1);

    // Heard at the listener: nothing of it is lost to distance or pan.
    for (AudioSource* s : engine->system<AudioSystem>()->sources())
        if (s->temporary() && s->isPlaying()) EXPECT_FLOAT_EQ(s->sourceGain(), s->volume) << s->clip->name();

    bool reported = false;
    for (const RunReport::Section& s : RunReport::sections())
        if (s.name == "audio") reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(SoundEffectsSceneTest, WithEffectsOffNothingIsPlayedOrCounted) {
    play(1);
    MyAudioSettings::soundEffects = 0;
    ASSERT_TRUE(click("SteerButtons"));
    gm()->OnWatchRewardedAd();
    frames(2);
    EXPECT_TRUE(PlaySound::played().empty());
    EXPECT_LT(loudest("click"), 0.0f);
}

TEST_F(SoundEffectsSceneTest, OneCrashSoundPerImpactLouderTheHarderTheHit) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    // The streets kept empty: the hits are the car's against the houses,
    // not a passing car's (which now gives way to it anyway).
    for (Car_Instantiate* s : engine->findObjectsOfType<Car_Instantiate>()) s->gameObject().setActive(false);
    for (GameObject* t : findObjectsWithTag("Traffic_Car")) destroy(t);
    frames(70);

    // Rolling along the west road: no crash.
    launch({-42.5f, 0.3f, -20}, 0, {0, 0, 8});
    const long long rolling = count("crash");
    seconds(1.5f);
    EXPECT_EQ(count("crash"), rolling);

    // Into the west row of houses (x = -59 and beyond), slowly and then fast:
    // one sound each, however long the car stays against the wall.
    float heard[2] = {};
    const float speeds[2] = {9, 16};
    for (int i = 0; i < 2; ++i) {
        launch({-38, 0.3f, 0}, 270, {-speeds[i], 0, 0});
        const long long before = count("crash");
        float loud = -1;
        for (int f = 0; f < 240; ++f) {
            frames(1);
            loud = std::max(loud, loudest("crash"));
        }
        EXPECT_EQ(count("crash"), before + 1) << speeds[i] << " m/s";
        heard[i] = loud;
    }
    EXPECT_GT(heard[0], 0.0f);
    EXPECT_GT(heard[1], heard[0]) << "a harder hit is louder";
}

TEST_F(SoundEffectsSceneTest, MusicOffSilencesTheMusicAloneAndTheTownPlaysOn) {
    // As the menu's music switch leaves the store.
    Prefs::setInt(PrefKeys::FirstTime, 1);
    Prefs::setInt(PrefKeys::Music, 1);
    Prefs::setInt(PrefKeys::BackgroundSound, 0);
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    seconds(2.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_FALSE(obj("Music")->getComponent<AudioSource>()->isPlaying());
    EXPECT_GT(obj("TownAmbience")->getComponent<AudioSource>()->effectiveVolume(), 0.0f);
    EXPECT_GT(car()->getComponent<EngineSound>()->source()->effectiveVolume(), 0.0f);
    gm()->OnWatchRewardedAd();
    EXPECT_GT(loudest("fuel"), 0.0f);

    // And with music on, it plays beside them.
    Prefs::setInt(PrefKeys::Music, 0);
    Prefs::setInt(PrefKeys::BackgroundSound, 1);
    MyAudioSettings::background = 1;
    play(1);
    seconds(0.5f);
    EXPECT_GT(obj("Music")->getComponent<AudioSource>()->effectiveVolume(), 0.0f);
}

TEST_F(SoundEffectsSceneTest, TrafficAndTheBusAreHeardFromWhereTheyAre) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    seconds(4.0f);
    std::vector<GameObject*> cars = engine->findObjectsWithTag("Traffic_Car");
    ASSERT_FALSE(cars.empty());
    cars.push_back(obj("CityBus"));
    Vec3 ear, right;
    ASSERT_TRUE(engine->system<AudioSystem>()->listenerPosition(ear));
    ASSERT_TRUE(engine->system<AudioSystem>()->listenerRight(right));
    int left = 0, rightSide = 0;
    for (GameObject* c : cars) {
        ASSERT_NE(c, nullptr);
        auto* hum = c->getComponent<content::TrafficHum>();
        ASSERT_NE(hum, nullptr) << c->name;
        AudioSource* s = hum->source();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isClipPlaying()) << c->name;
        EXPECT_EQ(s->spatialBlend, 1.0f);
        const Vec3 d = c->transform().position() - ear;
        const float side = Vec3::dot(d, right);
        if (side > 2) {
            EXPECT_GT(s->stereoPan(), 0.0f) << c->name << " is on the right";
            ++rightSide;
        } else if (side < -2) {
            EXPECT_LT(s->stereoPan(), 0.0f) << c->name << " is on the left";
            ++left;
        }
        // Fades with distance: nothing past its far limit is heard.
        if (d.length() >= s->maxDistance) EXPECT_EQ(s->sourceGain(), 0.0f) << c->name;
    }
    EXPECT_GT(left + rightSide, 0) << "some car is off to one side";

    // Under the effects switch.
    MyAudioSettings::soundEffects = 0;
    frames(1);
    for (GameObject* c : cars) EXPECT_EQ(c->getComponent<content::TrafficHum>()->source()->sourceGain(), 0.0f);
}

TEST_F(SoundEffectsSceneTest, TheMusicQuickensInTheGaugesLastBandAndCalmsAfterARefill) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    seconds(1.0f);
    AudioSource* music = obj("Music")->getComponent<AudioSource>();
    ASSERT_TRUE(music->isClipPlaying());
    EXPECT_FLOAT_EQ(music->pitch, 1.0f);
    const float calmVolume = music->volume;

    gm()->set_time = gm()->yellow - 1;  // the middle band: not yet
    seconds(2.0f);
    EXPECT_FLOAT_EQ(music->pitch, 1.0f);

    gm()->set_time = gm()->red - 1;
    seconds(0.5f);
    EXPECT_GT(music->pitch, 1.0f) << "it builds up";
    EXPECT_LT(music->pitch, 1.12f);
    seconds(2.0f);
    EXPECT_FLOAT_EQ(music->pitch, 1.12f);
    EXPECT_GT(music->volume, calmVolume);

    gm()->OnWatchRewardedAd();
    seconds(2.0f);
    EXPECT_FLOAT_EQ(music->pitch, 1.0f);
    EXPECT_FLOAT_EQ(music->volume, calmVolume);
}

TEST_F(SoundEffectsSceneTest, DrivingIntoTheBalloonsShadowGainsItOnceWithItsSound) {
    play(1);
    GameObject* shadow = obj("BalloonShadow");
    ASSERT_NE(shadow, nullptr);
    const int cash = Prefs::getInt(PrefKeys::Cash);
    auto onShadow = [&] {
        const Vec3 at = shadow->transform().position();
        car()->transform().setPosition({at.x, 0.3f, at.z});
        carBody()->setVelocity({0, 0, 0});
        frames(3);
    };
    onShadow();
    EXPECT_EQ(count("balloon"), 0) << "not before the clock runs";
    ASSERT_TRUE(click("SteerButtons"));
    onShadow();
    EXPECT_EQ(count("balloon"), 1);
    EXPECT_GT(loudest("balloon"), 0.0f);
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), cash + BalloonPickup::kBonus);
    onShadow();
    EXPECT_EQ(count("balloon"), 1) << "once a level";
}

}  // namespace
}  // namespace curbside::testing
