// Traffic cars on a real navigation mesh: driving the route forth and back,
// and the ray probes that hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/NavigationScript.h"
#include "game/world/NavigationScript_1.h"
#include "game/world/TrafficTestWorld.h"
#include "platform/core/Transform.h"

namespace curbside::test {
namespace {

class TrafficNavigationTest : public TrafficTest {
protected:
    void fresh() override {
        TrafficTest::fresh();
        ASSERT_TRUE(w->built);
    }

    std::vector<Ref<Transform>> route(const std::vector<float>& zs) {
        std::vector<Ref<Transform>> out;
        for (float z : zs) {
            GameObject* cp = w->engine->createObject("Checkpoint");
            cp->transform().setPosition({0, 0, z});
            out.emplace_back(&cp->transform());
        }
        return out;
    }

    /// A spawned-style traffic car at `at`, facing +z.
    GameObject* car(Vec3 at, bool withProbe = true) {
        GameObject* c = TrafficWorld::buildCar("TrafficCar", withProbe);
        c->transform().setPosition(at);
        return c;
    }

    /// Index of the route checkpoint the agent is heading for, or -1.
    static int target(const NavAgent& a, const std::vector<Ref<Transform>>& r) {
        if (!a.hasPath()) return -1;
        for (size_t k = 0; k < r.size(); ++k)
            if (Vec3::distance(a.destination(), r[k]->position()) < 0.3f) return static_cast<int>(k);
        return -1;
    }

    /// A box whose origin stands on the ground at `at`, its collider at bumper height.
    GameObject* thing(const std::string& tag, Vec3 at) {
        GameObject* o = w->block("Thing", tag, at, {2, 1.2f, 1});
        o->getComponent<BoxCollider>()->center = {0, 0.6f, 0};
        return o;
    }
};

TEST_F(TrafficNavigationTest, DrivesTheRouteToTheEndBackToTheStartAndOnAgain) {
    const auto r = route({0, 8, 16, 24, 32});
    GameObject* c = car({0, 0, 0});
    auto* nav = c->getComponent<NavigationScript>();
    nav->checkPoints = r;
    auto* agent = c->getComponent<NavAgent>();

    std::vector<int> targets;
    int last = -1;
    for (int f = 0; f < 60 * 60 && targets.size() < 11; ++f) {
        w->frames(1);
        const int t = target(*agent, r);
        ASSERT_EQ(t, nav->cpCounter) << "the destination is the counter's checkpoint";
        if (t != last) {
            // Handed on only on arrival at the previous one.
            if (last >= 0)
                EXPECT_LT(Vec3::distance(c->transform().position(), r[static_cast<size_t>(last)]->position()), 1.5f);
            targets.push_back(t);
            last = t;
        }
    }
    EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3}));
    EXPECT_TRUE(nav->reach_0);
}

TEST_F(TrafficNavigationTest, AOneCheckpointRouteKeepsTheCarThere) {
    const auto r = route({6});
    GameObject* c = car({0, 0, 0});
    auto* nav = c->getComponent<NavigationScript>();
    nav->checkPoints = r;
    w->seconds(8);
    EXPECT_EQ(nav->cpCounter, 0);
    EXPECT_EQ(target(*c->getComponent<NavAgent>(), r), 0);
    EXPECT_LT(Vec3::distance(c->transform().position(), r[0]->position()), 1.0f);
}

TEST_F(TrafficNavigationTest, AnEmptyRouteLeavesTheCarStanding) {
    GameObject* c = car({0, 0, 3});
    w->seconds(3);
    EXPECT_FALSE(c->getComponent<NavAgent>()->hasPath());
    const Vec3 at = c->transform().position();
    EXPECT_LT(Vec3::distance({at.x, 0, at.z}, {0, 0, 3}), 0.05f) << "put down on the mesh, not moved along it";
}

TEST_F(TrafficNavigationTest, HeldWhileThePlayersLowerBodyIsAheadAndGoesOnOnceClear) {
    GameObject* c = car({0, 0, 0});
    c->getComponent<NavigationScript>()->checkPoints = route({0, 10, 20, 30, 40});
    GameObject* player = thing("2ndCollider", {0, 0, 18});
    auto* agent = c->getComponent<NavAgent>();
    w->seconds(3);
    EXPECT_EQ(agent->speed, 0.0f);
    EXPECT_LT(c->transform().position().z, 0.5f) << "held at the start";
    EXPECT_TRUE(agent->hasPath());

    destroy(player);
    w->seconds(0.55f);
    EXPECT_EQ(agent->speed, 3.0f) << "the first clear probe restores the car's own speed";
    w->seconds(3);
    EXPECT_GT(c->transform().position().z, 4.0f);
}

TEST_F(TrafficNavigationTest, WhatTheProbeAheadFindsDecidesTheSpeed) {
    struct Case {
        const char* what;
        const char* tag;  // nullptr: nothing ahead
        float z;          // the thing's origin, from the car's origin at z = 0
        float speed;      // agent speed after the probes; the scene gave it 7, its own is 3
    };
    const std::vector<Case> cases = {
        {"nothing ahead: own speed", nullptr, 0, 3},
        {"player's lower body well ahead", "2ndCollider", 19, 0},
        {"player's lower body beyond 20 m of the probe", "2ndCollider", 23, 3},
        {"traffic car 4.9 m away", "Traffic_Car", 4.9f, 0},
        {"traffic car 5 m away: own speed", "Traffic_Car", 5.0f, 3},
        {"traffic car 12 m away: own speed", "Traffic_Car", 12, 3},
        {"a wall: own speed", "Untagged", 10, 3},
        {"the player's upper body: own speed", "PlayerBody", 10, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        GameObject* c = car({0, 0, 0});
        c->getComponent<NavAgent>()->speed = 7;
        if (k.tag) thing(k.tag, {0, 0, k.z});
        w->seconds(1.2f);
        EXPECT_EQ(c->getComponent<NavAgent>()->speed, k.speed);
    }
}

TEST_F(TrafficNavigationTest, AHeldCarGoesOnOnceTheCarAheadPullsAwayEvenWithAWallBeyond) {
    GameObject* c = car({0, 0, 0});
    auto* agent = c->getComponent<NavAgent>();
    GameObject* close = thing("Traffic_Car", {0, 0, 4.9f});
    w->seconds(0.6f);
    ASSERT_EQ(agent->speed, 0.0f);
    close->transform().setPosition({0, 0, 5.0f});
    w->seconds(0.6f);
    EXPECT_EQ(agent->speed, 3.0f) << "the car ahead is 5 m off: follow it";
    // Held again, then the car ahead goes and a house stands within 20 m:
    // it used to keep the car standing for good.
    close->transform().setPosition({0, 0, 4.0f});
    w->seconds(0.6f);
    ASSERT_EQ(agent->speed, 0.0f);
    destroy(close);
    thing("Untagged", {0, 0, 15});
    w->seconds(0.6f);
    EXPECT_EQ(agent->speed, 3.0f);
}

TEST_F(TrafficNavigationTest, WithoutAProbePointTheSceneSpeedStays) {
    GameObject* c = car({0, 0, 0}, false);
    auto* agent = c->getComponent<NavAgent>();
    agent->speed = 7;
    thing("2ndCollider", {0, 0, 8});
    w->seconds(2);
    EXPECT_FALSE(c->getComponent<NavigationScript>()->raycastPoint);
    EXPECT_EQ(agent->speed, 7.0f);
}

// --- scene-placed cars ---------------------------------------------------------

class PlacedCarTest : public TrafficNavigationTest {
protected:
    /// A placed car facing `heading` degrees with its probe point on its left side.
    GameObject* placedCar(Vec3 at, float heading, const std::vector<Ref<Transform>>& r) {
        GameObject* c = createObject("PlacedCar");
        c->transform().setPosition(at);
        c->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        auto* agent = c->addComponent<NavAgent>();
        agent->speed = 9;
        auto* hull = c->addComponent<BoxCollider>();
        hull->size = {1.8f, 1.2f, 4.0f};
        hull->center = {0, 0.8f, 0};
        GameObject* probe = createObject("Probe", &c->transform());
        probe->transform().setLocalPosition({-1.0f, 0.6f, 0});
        auto* nav = c->addComponent<NavigationScript_1>();
        nav->checkPoints = r;
        nav->raycastPoint = &probe->transform();
        return c;
    }
};

TEST_F(PlacedCarTest, GivesEachEndOfTheRouteTwiceAtOneSecondChecks) {
    // Checkpoints within 5 m of each other: every check finds the car arrived.
    const auto r = route({0, 2, 4});
    GameObject* c = placedCar({0, 0, 0}, 0, r);
    auto* agent = c->getComponent<NavAgent>();
    w->seconds(2.4f);
    EXPECT_FALSE(agent->hasPath()) << "the first check comes after 2.5 s";
    std::vector<int> targets;
    w->seconds(0.15f);
    for (int k = 0; k < 9; ++k) {
        targets.push_back(target(*agent, r));
        w->seconds(1.0f);
    }
    EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
}

TEST_F(PlacedCarTest, StopsOnlyWhileThePlayersUpperBodyIsBesideItOnTheLeft) {
    struct Case {
        const char* what;
        const char* tag;
        float side;  // metres along the probe's -x to the thing's near face; negative: to the right
        float speed;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"nothing beside: own speed", nullptr, 0, 4, false},
        {"upper body 24.9 m to the left", "PlayerBody", 24.9f, 0, true},
        {"upper body beyond 25 m", "PlayerBody", 25.3f, 4, false},
        {"upper body on the right", "PlayerBody", -6, 4, false},
        {"lower body to the left", "2ndCollider", 6, 4, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        Log::clear();
        // Facing +x, so its left is +z.
        GameObject* c = placedCar({0, 0, 100}, 90, {});
        Transform* probe = c->transform().find("Probe");
        GameObject* thingBeside = nullptr;
        if (k.tag) {
            w->frames(1);
            const Vec3 left = probe->right() * -1.0f;
            const float half = 0.5f;  // the box is 1 m deep along the probe's line
            const Vec3 at = probe->position() + left * (k.side + (k.side < 0 ? -half : half));
            thingBeside = w->block("Beside", k.tag, at, {3, 2, 3});
            thingBeside->transform().setRotation(c->transform().rotation());
            thingBeside->getComponent<BoxCollider>()->size = {1, 2, 3};
        }
        w->seconds(1.2f);
        EXPECT_EQ(c->getComponent<NavAgent>()->speed, k.speed);
        EXPECT_EQ(Log::contains("Collider"), k.logged);
        if (thingBeside && k.speed == 0) {
            // Gone from beside: the next probe lets the car go.
            thingBeside->transform().setPosition({0, 0, 200});
            w->seconds(0.6f);
            EXPECT_EQ(c->getComponent<NavAgent>()->speed, 4.0f);
        }
    }
}

}  // namespace
}  // namespace curbside::test
