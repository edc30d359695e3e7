// The town's own hazards and movers in the real gameplay scene: the park pond
// fails the level for a car driven into it and lies off every road, the bay
// arrow slides, coins spin, signs change colour, the balloon and the boat go
// round and the pavement walkers turn back at the end of their stretch.
#include "integration/gameplay/GameplaySceneFixture.h"

#include <algorithm>
#include <cmath>

#include "content/gameplay/PondSplash.h"
#include "game/camera/CameraFollow.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/ScriptedInputSource.h"

namespace curbside::testing {

namespace {

// The water volume's ground footprint, as axis-aligned bounds.
struct Footprint {
    float x0, x1, z0, z1;
    bool contains(Vec3 p, float margin = 0) const {
        return p.x > x0 - margin && p.x < x1 + margin && p.z > z0 - margin && p.z < z1 + margin;
    }
};

Footprint footprintOf(const GameObject& o, Vec3 size, Vec3 center) {
    const Vec3 c = o.transform().transformPoint(center);
    return {c.x - size.x * 0.5f, c.x + size.x * 0.5f, c.z - size.z * 0.5f, c.z + size.z * 0.5f};
}

}  // namespace

TEST_F(GameplaySceneTest, DrivingIntoThePondFailsTheLevel) {
    play(1);
    auto* volume = part<BoxCollider>("PondWaterVolume");
    ASSERT_NE(volume, nullptr);
    GameObject* water = &volume->gameObject();
    ASSERT_TRUE(volume->isTrigger);
    const Footprint pond = footprintOf(*water, volume->size, volume->center);

    auto* controller = car()->getComponent<VehicleController>();
    auto input = std::make_unique<ScriptedInputSource>();
    ScriptedInputSource* script = input.get();
    controller->setInputSource(std::move(input));
    ASSERT_TRUE(click("SteerButtons"));
    seconds(1.5f);

    // From the free bay in the middle of car park 0, straight ahead over the
    // back line and the kerb into the water. The manager takes the water's
    // request on its next frame, so its own failed state is what to watch.
    car()->transform().setPosition({-22, 0.05f, 22});
    car()->transform().setRotation(Quat::identity());
    carBody()->setVelocity({0, 0, 0});
    carBody()->setAngularVelocity({0, 0, 0});
    seconds(1.0f);
    ASSERT_FALSE(gm()->islevel_failed) << "the level failed before the car reached the water";

    script->value.throttle = 0.6f;
    ASSERT_TRUE(runUntil([&] { return gm()->islevel_failed; }, 10))
        << "the car drove on to z " << car()->transform().position().z << " without the water noticing";
    EXPECT_TRUE(pond.contains(car()->transform().position(), 2.5f)) << "failed away from the pond";
    script->value.throttle = 0;
    // It goes in with a splash and sinks under the surface before the panel shows.
    EXPECT_EQ(water->getComponent<content::PondSplash>()->splashes(), 1);
    EXPECT_NE(obj("Splash"), nullptr);
    EXPECT_TRUE(water->getComponent<AudioSource>()->isPlaying());
    const float hullTop = [&] {
        auto* hull = car()->getComponent<BoxCollider>();
        return car()->transform().transformPoint(hull->center + Vec3{0, hull->size.y * 0.5f, 0}).y;
    }();
    ASSERT_GT(hullTop, 0.0f) << "already under at the first touch";
    ASSERT_TRUE(runUntil([&] { return shown("LevelFailedPanel"); }, 3)) << "no failure panel";
    EXPECT_LT(car()->transform().position().y, -0.9f) << "the car is down in the water when the panel shows";
    EXPECT_TRUE(pond.contains(car()->transform().position(), 0.5f));
    EXPECT_EQ(water->getComponent<content::PondSplash>()->splashes(), 1) << "one splash a car";
    const float sunk = car()->transform().position().y;
    seconds(1.0f);
    EXPECT_NEAR(car()->transform().position().y, sunk, 0.05f) << "held where it sank";
    EXPECT_EQ(RunReport::outcome(), "failed");
    EXPECT_FALSE(shown("LevelCompletePanel"));
}

TEST_F(GameplaySceneTest, ThePondLiesOffEveryRoadAndItsRailingGuardsTheRoadSide) {
    play(1);
    auto* volume = part<BoxCollider>("PondWaterVolume");
    ASSERT_NE(volume, nullptr);
    GameObject* water = &volume->gameObject();
    const Footprint pond = footprintOf(*water, volume->size, volume->center);

    // The traffic and the player's routes keep to the road surfaces; none
    // may overlap the water, or a passing car would fail the level.
    int roads = 0;
    for (NavSurface* s : engine->findObjectsOfType<NavSurface>()) {
        const Transform& t = s->transform();
        const Vec3 c = t.transformPoint(s->center);
        const Vec3 ax = t.rotation() * Vec3::right(), az = t.rotation() * Vec3::forward();
        const float ex = std::fabs(ax.x) * s->size.x * 0.5f + std::fabs(az.x) * s->size.z * 0.5f;
        const float ez = std::fabs(ax.z) * s->size.x * 0.5f + std::fabs(az.z) * s->size.z * 0.5f;
        const bool overlap = c.x + ex > pond.x0 && c.x - ex < pond.x1 && c.z + ez > pond.z0 && c.z - ez < pond.z1;
        EXPECT_FALSE(overlap) << s->gameObject().name << " runs into the pond";
        ++roads;
    }
    EXPECT_GT(roads, 10);

    // A solid railing stands between the water and the north road.
    auto* rail = part<BoxCollider>("PondRailing");
    ASSERT_NE(rail, nullptr);
    GameObject* railing = &rail->gameObject();
    EXPECT_FALSE(rail->isTrigger);
    const Footprint r = footprintOf(*railing, rail->size, rail->center);
    EXPECT_GE(r.z0, pond.z1);
    EXPECT_LE(r.z1, 40.0f) << "the railing stands on the road";
    EXPECT_LE(r.x0, pond.x0);
    EXPECT_GE(r.x1, pond.x1);
}

TEST_F(GameplaySceneTest, TheBayArrowSlidesThroughItsBandAndSpringsBackUp) {
    play(1);
    GameObject* arrow = obj("PointingArrow");
    ASSERT_NE(arrow, nullptr);
    float lo = 100, hi = -100, last = arrow->transform().position().y;
    int jumps = 0;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        const float y = arrow->transform().position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        if (y > last + 0.5f) ++jumps;
        last = y;
    }
    EXPECT_NEAR(lo, 1.19f, 0.011f);
    EXPECT_NEAR(hi, 2.2f, 0.011f);
    EXPECT_GE(jumps, 1) << "the arrow never sprang back up";
}

TEST_F(GameplaySceneTest, TheTownsPropsMoveAndTheWalkersTurnBackAtTheEndOfTheirPavement) {
    play(1);
    GameObject* coin = obj("Coin0");
    GameObject* balloon = obj("Balloon");
    GameObject* boat = obj("PondBoat");
    GameObject* sign = obj("ShopSignWest");
    GameObject* walker = obj("Pedestrian0");
    ASSERT_TRUE(coin && balloon && boat && sign && walker);

    // Near the north end of its stretch, heading north.
    const Vec3 w0 = walker->transform().position();
    walker->transform().setPosition({w0.x, w0.y, 36.7f});
    ASSERT_GT(walker->transform().forward().z, 0.99f);

    const Quat coin0 = coin->transform().rotation();
    const Vec3 balloon0 = balloon->transform().position();
    const Vec3 boat0 = boat->transform().position();
    const Color sign0 = sign->getComponent<MeshRenderer>()->material().color;
    seconds(2.5f);

    EXPECT_LT(std::fabs(Quat::dot(coin0, coin->transform().rotation())), 0.999f) << "the coin did not turn";
    EXPECT_GT((balloon->transform().position() - balloon0).length(), 3.0f);
    EXPECT_GT(balloon->transform().position().y, 12.0f) << "the balloon came down among the houses";
    EXPECT_GT((boat->transform().position() - boat0).length(), 1.0f);
    const Color sign1 = sign->getComponent<MeshRenderer>()->material().color;
    EXPECT_FALSE(sign0.r == sign1.r && sign0.g == sign1.g && sign0.b == sign1.b) << "the sign kept its colour";

    const Vec3 w1 = walker->transform().position();
    EXPECT_LT(walker->transform().forward().z, -0.99f) << "the walker did not turn back";
    EXPECT_LE(w1.z, 37.001f);
    EXPECT_LT(w1.z, 36.5f) << "the walker stopped at the end";
    EXPECT_FLOAT_EQ(w1.x, w0.x) << "the walker left its pavement";
}

}  // namespace curbside::testing

namespace curbside::testing {
namespace {

// The town's sound player starts the music and the ambience as the one pair
// of switches the menu shows has left the keys.
TEST_F(GameplaySceneTest, TheTownsSoundPlayerFollowsTheMenusSwitches) {
    struct Row {
        const char* what;
        int sound, music;  // the menu's keys, 0 = on; the sound player's follow them
        bool musicPlays, ambiencePlays;
        float heard;
    };
    const Row rows[] = {
        {"both on", 0, 0, true, true, 1.0f},
        {"sound off", 1, 0, true, false, 0.0f},
        {"music off", 0, 1, false, true, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Prefs::setStore(std::make_unique<PrefStore>());
        Prefs::setInt(PrefKeys::FirstTime, 1);
        Prefs::setInt(PrefKeys::Sound, r.sound);
        Prefs::setInt(PrefKeys::Music, r.music);
        Prefs::setInt(PrefKeys::SFX, r.sound == 0 ? 1 : 0);
        Prefs::setInt(PrefKeys::BackgroundSound, r.music == 0 ? 1 : 0);
        AudioListener::volume = r.heard;  // as the menu left it
        play(2);
        seconds(0.4f);
        ASSERT_NE(obj("SoundPlayer"), nullptr);
        EXPECT_EQ(obj("Music")->getComponent<AudioSource>()->isPlaying(), r.musicPlays);
        AudioSource* ambience = obj("TownAmbience")->getComponent<AudioSource>();
        ASSERT_NE(ambience->clip, nullptr);
        EXPECT_GT(ambience->clip->length(), 5.0f);
        EXPECT_GT(ambience->clip->peak(), 0.05f);
        EXPECT_EQ(ambience->clip->madeFrames(), ambience->clip->frames());
        EXPECT_EQ(ambience->isPlaying(), r.ambiencePlays);
        EXPECT_FLOAT_EQ(AudioListener::volume, r.heard);
    }
}

}  // namespace
}  // namespace curbside::testing

namespace curbside::testing {
namespace {

TEST_F(GameplaySceneTest, TheBalloonsShadowTrailsItOnTheGround) {
    play(1);
    GameObject* balloon = obj("Balloon");
    GameObject* shadow = obj("BalloonShadow");
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(shadow, nullptr);
    auto* follow = shadow->getComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target.get(), &balloon->transform());
    frames(2);
    const float groundY = shadow->transform().position().y;
    EXPECT_LT(groundY, 0.1f);
    const Vec3 offset{follow->XOffset, 0, follow->ZOffset};
    EXPECT_GT(offset.length(), 5.0f) << "thrown away from the sun, not straight under";
    const Vec3 from = balloon->transform().position();
    for (int s = 0; s < 8; ++s) {
        seconds(1.0f);
        const Vec3 b = balloon->transform().position(), p = shadow->transform().position();
        EXPECT_FLOAT_EQ(p.y, groundY);
        EXPECT_LT(std::hypot(p.x - (b.x + offset.x), p.z - (b.z + offset.z)), 0.3f) << "second " << s;
    }
    EXPECT_GT(Vec3::distance(balloon->transform().position(), from), 10.0f) << "the balloon did go somewhere";
}

}  // namespace
}  // namespace curbside::testing
