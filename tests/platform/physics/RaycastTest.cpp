#include <gtest/gtest.h>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTestWorld.h"
#include "platform/physics/SphereCollider.h"

namespace curbside::test {
namespace {

class RaycastTest : public ::testing::Test {
protected:
    PhysicsWorld world;
};

TEST_F(RaycastTest, HitsTheTaggedObjectAheadAtItsDistance) {
    GameObject* car = world.box("Blocker", {0, 1, 12}, {2, 2, 4});
    car->tag = "Traffic_Car";
    world.box("Far", {0, 1, 30}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 20, hit));
    ASSERT_NE(hit.gameObject(), nullptr);
    EXPECT_EQ(hit.gameObject(), car);
    EXPECT_TRUE(hit.gameObject()->compareTag("Traffic_Car"));
    EXPECT_NEAR(hit.distance, 10.0f, 0.01f);  // near face at z = 10
    EXPECT_NEAR(hit.point.z, 10.0f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Out of reach and behind: nothing.
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 9.5f, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, -1}, 50, hit));
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 0}, 50, hit));
}

TEST_F(RaycastTest, TriggersAndMaskedLayersAreSkippedUnlessAskedFor) {
    world.box("Zone", {0, 1, 5}, {2, 2, 2}, true);
    GameObject* wall = world.box("Wall", {0, 1, 15}, {2, 2, 2});
    GameObject* hidden = world.box("Hidden", {0, 1, 10}, {2, 2, 2});
    hidden->getComponent<BoxCollider>()->layer = Physics::kHiddenFromRaysLayer;
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.gameObject(), wall);
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, hit, true));
    EXPECT_EQ(hit.gameObject()->name, "Zone");
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, hit, false, Physics::kAllLayers));
    EXPECT_EQ(hit.gameObject(), hidden);
    auto all = Physics::raycastAll({0, 1, 0}, {0, 0, 1}, 50, true, Physics::kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_LT(all[1].distance, all[2].distance);
}

TEST_F(RaycastTest, NamesTheChildColliderOfACompoundBody) {
    TestCar car = world.car({0, 0.1f, 20});
    GameObject* bumper = world.engine->createObject("Bumper", &car.root->transform());
    bumper->tag = "2ndCollider";
    bumper->transform().setLocalPosition({0, 0.6f, -2.3f});
    bumper->addComponent<BoxCollider>()->size = {1.8f, 0.3f, 0.3f};
    world.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, car.root->transform().position().y + 0.6f, 0}, {0, 0, 1}, 40, hit));
    EXPECT_EQ(hit.gameObject(), bumper);
    EXPECT_EQ(hit.rigidbody, car.body);
    ASSERT_TRUE(Physics::raycast({0, car.root->transform().position().y + 1.1f, 0}, {0, 0, 1}, 40, hit));
    EXPECT_EQ(hit.gameObject(), car.root);
}

TEST_F(RaycastTest, ColliderMovedByGameCodeIsHitWhereItIsNowBeforeAnyStep) {
    // How a navigation agent moves a traffic car: through its transform, between steps.
    GameObject* agent = world.engine->createObject("Agent");
    agent->transform().setPosition({0, 1, 50});
    auto* rb = agent->addComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* hull = world.engine->createObject("Hull", &agent->transform());
    hull->addComponent<BoxCollider>()->size = {2, 2, 2};
    GameObject* post = world.box("Post", {5, 1, 50}, {1, 2, 1});
    world.steps(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 20, hit));
    agent->transform().setPosition({0, 1, 8});
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.gameObject(), hull);
    EXPECT_NEAR(hit.distance, 7.0f, 0.01f);
    // A static collider follows too.
    post->transform().setPosition({0, 1, 3});
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.gameObject(), post);
    EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
}

// A ray cast brings in only the bodies and colliders whose transform, or one
// above it, changed since the last look; each row moves something a
// different way and casts before any step.
struct MoveCase {
    const char* what;
    // Builds the world, steps once, then moves; returns what the ray along +z from (0, 1, 0) must hit first.
    GameObject* (*move)(PhysicsWorld& w);
    float distance;
};

class RaycastMoveTest : public ::testing::TestWithParam<MoveCase> {
protected:
    PhysicsWorld world;
};

TEST_P(RaycastMoveTest, SeesTheMoveBeforeAnyStep) {
    const MoveCase& c = GetParam();
    GameObject* expected = c.move(world);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 40, hit));
    EXPECT_EQ(hit.gameObject(), expected);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    // A second look with nothing moved in between finds the same.
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 40, hit));
    EXPECT_EQ(hit.gameObject(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, RaycastMoveTest,
    ::testing::Values(
        // Only the parent moves; the collider's own transform is untouched.
        MoveCase{"ParentWithoutPhysics",
                 [](PhysicsWorld& w) {
                     GameObject* post = w.engine->createObject("Post");
                     post->transform().setPosition({30, 0, 10});
                     GameObject* sign = w.box("Sign", {30, 1, 10}, {2, 2, 2});
                     sign->transform().setParent(&post->transform());
                     w.steps(1);
                     post->transform().setPosition({0, 0, 10});
                     return sign;
                 },
                 9.0f},
        // Put under an object after it joined the world, then carried by it.
        MoveCase{"ReparentedThenCarried",
                 [](PhysicsWorld& w) {
                     GameObject* carrier = w.engine->createObject("Carrier");
                     carrier->transform().setPosition({-30, 0, 0});
                     GameObject* crate = w.box("Crate", {-30, 1, 0}, {2, 2, 2});
                     w.steps(1);
                     crate->transform().setParent(&carrier->transform());
                     RaycastHit before;  // takes in the re-parenting, so only the carrier's move is left
                     Physics::raycast({0, 1, 0}, {0, 0, 1}, 40, before);
                     carrier->transform().setPosition({0, 0, 6});
                     return crate;
                 },
                 5.0f},
        // A kinematic body moved twice, and a wall that stays, after a step.
        MoveCase{"BodyMovedTwice",
                 [](PhysicsWorld& w) {
                     w.box("Wall", {0, 1, 30}, {4, 4, 2});
                     GameObject* agent = w.engine->createObject("Agent");
                     agent->transform().setPosition({50, 1, 0});
                     agent->addComponent<Rigidbody>()->isKinematic = true;
                     agent->addComponent<BoxCollider>()->size = {2, 2, 2};
                     w.steps(2);
                     agent->transform().setPosition({0, 1, 40});  // behind the wall
                     RaycastHit first;
                     Physics::raycast({0, 1, 0}, {0, 0, 1}, 40, first);
                     agent->transform().setPosition({0, 1, 12});
                     return agent;
                 },
                 11.0f},
        // Moved, then destroyed with its move not yet looked at: the ray finds what is behind.
        MoveCase{"MovedThenDestroyed",
                 [](PhysicsWorld& w) {
                     GameObject* wall = w.box("Wall", {0, 1, 20}, {4, 4, 2});
                     GameObject* gone = w.box("Gone", {40, 1, 0}, {2, 2, 2});
                     w.steps(1);
                     gone->transform().setPosition({0, 1, 5});
                     w.engine->destroy(gone);
                     w.engine->frame(1.0f / 60.0f);
                     return wall;
                 },
                 19.0f}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.what); });

TEST_F(RaycastTest, MeshAndSphereShapes) {
    GameObject* ramp = world.engine->createObject("Ramp");
    auto* mesh = ramp->addComponent<MeshCollider>();
    mesh->vertices = {{-5, 0, 0}, {5, 0, 0}, {-5, 0, 10}, {5, 0, 10}};
    mesh->indices = {0, 2, 1, 1, 2, 3};
    GameObject* ball = world.engine->createObject("Ball");
    ball->transform().setPosition({20, 1, 0});
    ball->addComponent<SphereCollider>()->radius = 1;
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 5, 4}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.gameObject(), ramp);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::raycast({10, 1, 0}, {1, 0, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject(), ball);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

}  // namespace
}  // namespace curbside::test
