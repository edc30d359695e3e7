/*
 * Runs the radar in a bare engine: tracked objects register in a static list, and on a frame the
 * radar places each entry's blip from the object's offset to the car, turned by the car's heading
 * and multiplied by the map scale. The tests change positions, headings or lifetimes, run frames,
 * then read the list and the blip positions. Since list and car reference are static, they are not
 * tied to one radar or scene.
 */
#include "game/radar/MApRadar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/level/G_manager.h"
#include "game/radar/MakeRadarObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "support/SceneBuilder.h"

namespace curbside::test {
namespace {

// A radar element off the origin, the player's car off the origin, and a
// blip template.
struct RadarFixture : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed after them.
    Engine engine;
    int blipsBuilt = 0;  // by the blip template
    // Runs once per blip built, which lets a test count blips through blipsBuilt.
    Template blip = [this] {
        ++blipsBuilt;
        GameObject* o = createObject("Blip");
        o->addComponent<Image>();
        return o;
    };
    GameObject* radarObj = nullptr;
    MApRadar* radar = nullptr;
    GameObject* car = nullptr;

    void SetUp() override {
        radarObj = createObject("Radar");
        radarObj->transform().setPosition({800, 450, 0});
        radar = radarObj->addComponent<MApRadar>();
        car = playerObject(engine, "Car", {30, 2, -40});
        // The radar takes its car from this static, so replacing or clearing it changes what the
        // blips are measured from.
        G_manager::car = car;
    }

    // The offset is applied once, in world axes: turning or moving the car afterwards does not
    // carry the object along.
    GameObject* track(Vec3 relToCar, const char* name = "Tracked") {
        GameObject* o = createObject(name);
        o->transform().setPosition(car->transform().position() + relToCar);
        o->addComponent<MakeRadarObject>()->image = blip;
        return o;
    }
    // Degrees about the vertical axis: 0 faces +z, 90 faces +x.
    void setHeading(float deg) { car->transform().setRotation(Quat::euler({0, deg, 0})); }

    /// Where the blip of entry `i` sits relative to the radar's centre.
    Vec3 blipOffset(size_t i) const {
        // Both positions are in world space, so the radar's own place at (800, 450) cancels out.
        // An index past the end throws through at().
        return MApRadar::radarobjects.at(i).Icon->transform().position() - radarObj->transform().position();
    }
};

TEST_F(RadarFixture, BlipsSitAtDistanceAndBearingWithTheCarsHeadingUp) {
    // Length of a (10, 10) diagonal, about 14.14.
    const float s = std::sqrt(2.0f) * 10;
    struct Case {
        const char* what;
        float heading;
        Vec3 rel;  // object relative to the car
        float scale;
        float x, y;
    };
    // With heading 90 the car faces +x, so an object at +z lies on its left: (-10, 0). At half
    // scale, (6, 8) becomes (3, 4).
    const Case cases[] = {
        {"straight ahead is up", 0, {0, 0, 10}, 1, 0, 10},
        {"behind is down", 0, {0, 0, -10}, 1, 0, -10},
        {"right is right", 0, {10, 0, 0}, 1, 10, 0},
        {"car turned right: what was ahead is now left", 90, {0, 0, 10}, 1, -10, 0},
        {"car facing +x sees +x straight ahead", 90, {10, 0, 0}, 1, 0, 10},
        {"car facing -x has +z on its right", 270, {0, 0, 10}, 1, 10, 0},
        {"diagonal heading", 45, {10, 0, 10}, 1, 0, s},
        {"height counts in the distance", 0, {0, 10, 10}, 1, 0, s},
        {"half scale halves the distance", 0, {6, 0, 8}, 0.5f, 3, 4},
        {"far away is not clamped", 0, {0, 0, 1000}, 1, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is static, so each case empties it to make entry 0 its own.
        MApRadar::radarobjects.clear();
        radar->mapScale = c.scale;
        setHeading(c.heading);
        GameObject* o = track(c.rel);
        engine.runFrames(1);
        ASSERT_EQ(MApRadar::radarobjects.size(), 1u);
        // The tolerance grows with the distance to allow for float rounding: 0.01 at 10 units, 1
        // at 1000.
        const float tol = 1e-3f * std::max(1.0f, std::fabs(c.x) + std::fabs(c.y));
        Vec3 off = blipOffset(0);
        EXPECT_NEAR(off.x, c.x, tol);
        EXPECT_NEAR(off.y, c.y, tol);
        EXPECT_NEAR(off.z, 0, 1e-4f);
        Transform& icon = MApRadar::radarobjects[0].Icon->transform();
        // As a child of the radar, the blip has a local position equal to its offset from the
        // centre.
        EXPECT_EQ(icon.parent(), &radarObj->transform());
        EXPECT_NEAR(icon.localPosition().x, c.x, tol);
        EXPECT_NEAR(icon.localPosition().y, c.y, tol);
        destroy(o);
        engine.runFrames(1);
    }
}

TEST_F(RadarFixture, BlipsFollowTheCarAndTheObjectEveryFrame) {
    GameObject* o = track({0, 0, 10});
    engine.runFrames(1);
    EXPECT_NEAR(blipOffset(0).y, 10, 1e-3f);

    // The car closes in by 4, so the distance drops from 10 to 6.
    car->transform().translate({0, 0, 4});
    engine.runFrames(1);
    EXPECT_NEAR(blipOffset(0).y, 6, 1e-3f);

    o->transform().translate({-6, 0, 0});
    setHeading(180);
    engine.runFrames(1);
    // Facing -z, an object at -x lies to the car's right, and 6 m back is behind.
    EXPECT_NEAR(blipOffset(0).x, 6, 1e-3f);
    EXPECT_NEAR(blipOffset(0).y, -6, 1e-3f);
}

TEST_F(RadarFixture, EachRegistrationGetsItsOwnBlipAndDestroyingAnObjectDropsOnlyItsOwn) {
    GameObject* a = track({0, 0, 5}, "A");
    GameObject* b = track({0, 0, 6}, "B");
    b->addComponent<MakeRadarObject>()->image = blip;  // registered twice: two blips
    GameObject* c = track({0, 0, 7}, "C");
    engine.runFrames(1);
    ASSERT_EQ(MApRadar::radarobjects.size(), 4u);
    EXPECT_EQ(blipsBuilt, 4);
    // These references outlive the list entries, so the test can still see whether a dropped
    // entry's blip was destroyed. The order is A, B, B, C, which puts C's blip at index 3.
    std::vector<Ref<Image>> icons;
    for (auto& r : MApRadar::radarobjects) icons.push_back(r.Icon);
    EXPECT_NE(icons[0].get(), icons[1].get());

    destroy(b);
    engine.runFrames(1);
    ASSERT_EQ(MApRadar::radarobjects.size(), 2u);
    EXPECT_EQ(MApRadar::radarobjects[0].Owner.get(), a);
    EXPECT_EQ(MApRadar::radarobjects[1].Owner.get(), c);
    EXPECT_EQ(MApRadar::radarobjects[0].Icon.get(), icons[0].get());
    EXPECT_EQ(MApRadar::radarobjects[1].Icon.get(), icons[3].get());
    engine.runFrames(1);  // the blips go at the end of the frame they were dropped in
    EXPECT_FALSE(icons[1]);
    EXPECT_FALSE(icons[2]);
    // C has moved up to entry 1 and is still placed at its own distance of 7.
    EXPECT_NEAR(blipOffset(1).y, 7, 1e-3f);
}

TEST_F(RadarFixture, RemovingTheTrackerAloneTakesTheObjectOff) {
    GameObject* o = track({0, 0, 5});
    engine.runFrames(1);
    Ref<Image> icon = MApRadar::radarobjects.at(0).Icon;
    // Only the component goes; the tracked object itself stays alive.
    destroy(o->getComponent<MakeRadarObject>());
    // One frame to drop the entry and one more for its blip to be gone.
    engine.runFrames(2);
    EXPECT_TRUE(MApRadar::radarobjects.empty());
    EXPECT_FALSE(icon);
}

TEST_F(RadarFixture, WithoutACarNoBlipIsPlacedUntilOneIsThere) {
    G_manager::car = nullptr;
    track({0, 0, 10});
    engine.runFrames(2);
    ASSERT_EQ(MApRadar::radarobjects.size(), 1u);
    // The object is listed and its blip built, but without a car the blip is not yet attached to
    // the radar.
    EXPECT_EQ(MApRadar::radarobjects[0].Icon->transform().parent(), nullptr);
    EXPECT_FALSE(radar->playerPos);

    G_manager::car = car;
    engine.runFrames(1);
    // The car is picked up on a later frame, with no new registration needed.
    EXPECT_EQ(radar->playerPos.get(), &car->transform());
    EXPECT_NEAR(blipOffset(0).y, 10, 1e-3f);
}

TEST_F(RadarFixture, ADeactivatedObjectKeepsItsBlip) {
    GameObject* o = track({10, 0, 0});
    engine.runFrames(1);
    o->setActive(false);
    // Moved while inactive, to show that the blip still follows and isn't just left at its last
    // place.
    o->transform().translate({0, 0, 10});
    engine.runFrames(1);
    ASSERT_EQ(MApRadar::radarobjects.size(), 1u);
    EXPECT_NEAR(blipOffset(0).x, 10, 1e-3f);
    EXPECT_NEAR(blipOffset(0).y, 10, 1e-3f);
}

TEST_F(RadarFixture, TheListOutlivesTheSceneAndKeepsObjectsThatSurviveIt) {
    engine.registerScene(1, SceneDefinition{"next", {[] { createObject("Ground"); }}});
    GameObject* keeper = track({0, 0, 3}, "Keeper");
    track({0, 0, 4}, "Local");
    engine.runFrames(1);
    // Only the keeper is carried over; the other object goes with the old scene.
    engine.keepAcrossSceneLoads(keeper);
    ASSERT_EQ(MApRadar::radarobjects.size(), 2u);

    engine.loadSceneNow(1);
    // Checked before another frame runs: the load itself must already have removed the local
    // object's entry.
    ASSERT_EQ(MApRadar::radarobjects.size(), 1u);
    EXPECT_EQ(MApRadar::radarobjects[0].Owner.get(), keeper);

    // A later registration in the new scene joins after the survivor.
    G_manager::car = createObject("Car");
    GameObject* newcomer = createObject("Newcomer");
    newcomer->addComponent<MakeRadarObject>()->image = blip;
    engine.runFrames(1);
    ASSERT_EQ(MApRadar::radarobjects.size(), 2u);
    EXPECT_EQ(MApRadar::radarobjects[1].Owner.get(), newcomer);
}

}  // namespace
}  // namespace curbside::test
