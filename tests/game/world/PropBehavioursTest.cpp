// The little prop animations: spinning coins, sliding arrow markers and
// colour-cycling props, on a plain headless engine.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/world/Arrow_Updown.h"
#include "game/world/ColorChange.h"
#include "game/world/Rotate_coin.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/Harness.h"

namespace curbside::test {
namespace {

class PropBehavioursTest : public testing::EngineTest {
protected:
    PropBehavioursTest() { engine = std::make_unique<Engine>(); }
};

// --- Rotate_coin -------------------------------------------------------------

/// Heading of a direction about `axis`, in degrees, measured from `ref`.
float angleAbout(Vec3 axis, Vec3 ref, Vec3 dir) {
    return std::atan2(Vec3::dot(axis, Vec3::cross(ref, dir)), Vec3::dot(ref, dir)) * kRad2Deg;
}

TEST_F(PropBehavioursTest, CoinTurnsTwoDegreesAFrameAboutItsOwnUp) {
    GameObject* o = engine->createObject("Coin");
    const Quat tilt = Quat::angleAxis(30, Vec3::forward());  // leaning coin: its up is not the world's
    o->transform().setRotation(tilt);
    auto* coin = o->addComponent<Rotate_coin>();
    coin->smooth = 1000;  // factor clamped to 1: the coin sits on its target
    frames(45);
    const Quat expected = tilt * Quat::angleAxis(90, Vec3::up());
    EXPECT_LT(Quat::angle(o->transform().rotation(), expected), 0.05f);
    EXPECT_LT(Quat::angle(coin->targetRotation, expected), 0.05f);
}

TEST_F(PropBehavioursTest, CoinTrailsItsTargetAndAlwaysTurnsTheSameWay) {
    GameObject* o = engine->createObject("Coin");
    auto* coin = o->addComponent<Rotate_coin>();
    frames(1);
    // With the factor 2/60 per frame the lag settles; across many full turns
    // (the target passes 180 and 360 degrees again and again) the coin must
    // keep turning forward, never swing back the short way round.
    float total = 0;
    Vec3 prev = o->transform().forward();
    for (int i = 0; i < 900; ++i) {
        frames(1);
        const Vec3 f = o->transform().forward();
        const float d = angleAbout(Vec3::up(), prev, f);
        ASSERT_GE(d, -1e-3f) << "frame " << i;
        ASSERT_LE(d, 4.0f) << "frame " << i;
        total += d;
        prev = f;
    }
    EXPECT_NEAR(total / 900, 2.0f, 0.15f);
    const float lag = Quat::angle(o->transform().rotation(), coin->targetRotation);
    EXPECT_GT(lag, 10.0f);
    EXPECT_LT(lag, 120.0f);
}

TEST_F(PropBehavioursTest, PausedCoinStandsWhileItsTargetRunsOn) {
    GameObject* o = engine->createObject("Coin");
    auto* coin = o->addComponent<Rotate_coin>();
    coin->smooth = 1000;
    frames(1);
    const Quat before = o->transform().rotation();
    const Quat target = coin->targetRotation;
    engine->setTimeScale(0);
    frames(30);
    EXPECT_LT(Quat::angle(o->transform().rotation(), before), 1e-3f);
    EXPECT_NEAR(Quat::angle(coin->targetRotation, target * Quat::angleAxis(60, Vec3::up())), 0, 0.05f);
    engine->setTimeScale(1);
    frames(1);  // catches up with where the target has got to
    EXPECT_NEAR(Quat::angle(o->transform().rotation(), target * Quat::angleAxis(62, Vec3::up())), 0, 0.05f);
}

// --- Arrow_Updown ------------------------------------------------------------

class ArrowUpdownTest : public PropBehavioursTest {
protected:
    GameObject* arrow(float y, Transform* parent = nullptr) {
        GameObject* o = engine->createObject("Arrow", parent);
        o->transform().setPosition({3, y, -4});
        o->addComponent<Arrow_Updown>();
        return o;
    }
    /// World heights after each of `n` physics steps (one step a frame).
    std::vector<float> heights(GameObject* o, int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            engine->frame(engine->settings().fixedDeltaTime);
            out.push_back(o->transform().position().y);
        }
        return out;
    }
};

TEST_F(ArrowUpdownTest, SlidesDownFromTheTopThenJumpsBack) {
    GameObject* o = arrow(2.2f);
    const std::vector<float> h = heights(o, 205);
    ASSERT_EQ(engine->fixedStepCount(), 205);
    EXPECT_NEAR(h[0], 2.19f, 1e-4f);
    EXPECT_NEAR(h[1], 2.18f, 1e-4f);
    EXPECT_NEAR(h[100], 1.19f, 1e-4f);                                              // the 101st move
    EXPECT_EQ(h[101], h[100]);                                                      // held for one step
    EXPECT_NEAR(h[102], 2.19f, 1e-4f);                                              // and back at the top
    for (int i = 0; i + 102 < 205; ++i) EXPECT_NEAR(h[i + 102], h[i], 1e-4f) << i;  // a 102-step cycle
    for (int i = 1; i <= 100; ++i) EXPECT_LT(h[i], h[i - 1]) << i;
    EXPECT_FLOAT_EQ(o->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(o->transform().position().z, -4.0f);
}

TEST_F(ArrowUpdownTest, ArrowsStartingAtOtherHeights) {
    struct Case {
        float start;
        std::vector<float> first;  // heights after the first steps
    } cases[] = {
        {1.205f, {1.195f, 1.195f, 2.19f}},  // one more move just above 1.2, then the cycle
        {1.2f, {1.19f, 1.19f, 2.19f}},      // 1.2f is a hair above 1.2
        {1.19f, {1.19f, 2.19f, 2.18f}},     // at or below 1.2: jumps in on its second step
        {0.5f, {0.5f, 2.19f, 2.18f}},
        {7.0f, {6.99f, 6.98f, 6.97f}},  // above the band: slides down from its own height
    };
    for (const Case& c : cases) {
        GameObject* o = arrow(c.start);
        const std::vector<float> h = heights(o, 3);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_NEAR(h[i], c.first[i], 1e-4f) << c.start << " step " << i;
        engine->destroy(o);
    }
}

TEST_F(ArrowUpdownTest, HeightsAreWorldHeightsWhateverTheParent) {
    GameObject* stand = engine->createObject("Stand");
    stand->transform().setPosition({0, 5, 0});
    GameObject* high = arrow(2.0f, &stand->transform());  // world 2.0, local -3
    GameObject* low = arrow(1.0f, &stand->transform());   // world 1.0, local -4
    engine->frame(engine->settings().fixedDeltaTime);
    EXPECT_NEAR(high->transform().position().y, 1.99f, 1e-4f);
    EXPECT_NEAR(low->transform().position().y, 1.0f, 1e-4f);
    engine->frame(engine->settings().fixedDeltaTime);
    EXPECT_NEAR(low->transform().position().y, 2.19f, 1e-4f);
    EXPECT_NEAR(low->transform().localPosition().y, 2.19f - 5, 1e-4f);
}

// --- ColorChange -------------------------------------------------------------

class ColorChangePropTest : public PropBehavioursTest {
protected:
    std::shared_ptr<Material> shared = std::make_shared<Material>("paint", Color{0.2f, 0.3f, 0.4f, 1});
    MeshRenderer* prop(const char* name) {
        GameObject* o = engine->createObject(name);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMaterial(shared);
        return r;
    }
    static Color colorOf(MeshRenderer* r) { return r->sharedMaterial()->color; }
};

TEST_F(ColorChangePropTest, ChangesWhenTwoSecondsHaveGatheredNotBefore) {
    Random::seed(7);
    MeshRenderer* r = prop("Prop");
    r->gameObject().addComponent<ColorChange>();
    MeshRenderer* neighbour = prop("Neighbour");
    frames(7, 0.25f);  // 1.75 s
    EXPECT_EQ(colorOf(r), shared->color);
    EXPECT_FALSE(r->hasOwnMaterial());
    frames(1, 0.25f);  // 2.0 s
    const Color first = colorOf(r);
    EXPECT_TRUE(r->hasOwnMaterial());
    EXPECT_NE(first, shared->color);
    EXPECT_FLOAT_EQ(first.a, 1.0f);
    for (float v : {first.r, first.g, first.b}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(colorOf(neighbour), (Color{0.2f, 0.3f, 0.4f, 1}));  // the shared material is left alone
    frames(7, 0.25f);
    EXPECT_EQ(colorOf(r), first);
    frames(1, 0.25f);
    EXPECT_NE(colorOf(r), first);
}

TEST_F(ColorChangePropTest, TheExcessOverTwoSecondsIsDropped) {
    MeshRenderer* r = prop("Prop");
    auto* cc = r->gameObject().addComponent<ColorChange>();
    engine->setTimeScale(3.6f);  // 0.9 s of game time a frame
    frames(3, 0.25f);            // 2.7 s: changes, and starts again from 0
    const Color first = colorOf(r);
    EXPECT_NE(first, shared->color);
    EXPECT_FLOAT_EQ(cc->timer, 0.0f);
    frames(2, 0.25f);  // 1.8 s: carrying the 0.7 over would have changed it here
    EXPECT_EQ(colorOf(r), first);
    frames(1, 0.25f);
    EXPECT_NE(colorOf(r), first);
}

TEST_F(ColorChangePropTest, FrozenWhilePaused) {
    MeshRenderer* r = prop("Prop");
    auto* cc = r->gameObject().addComponent<ColorChange>();
    frames(4, 0.25f);
    engine->setTimeScale(0);
    frames(100, 0.25f);
    EXPECT_FLOAT_EQ(cc->timer, 1.0f);
    EXPECT_EQ(colorOf(r), shared->color);
}

}  // namespace
}  // namespace curbside::test
