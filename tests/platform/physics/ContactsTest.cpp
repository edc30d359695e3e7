// Which bodies touch after a step: what the traffic census reads to tell a
// car driven into the player's car from one that only passed near it.
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTestWorld.h"

namespace curbside::test {
namespace {

/// A kinematic 2 x 1.4 x 4 m block, as traffic is: moved by its transform.
Rigidbody* pusher(PhysicsWorld& w, Vec3 at) {
    GameObject* o = w.box("Pusher", at, {2, 1.4f, 4});
    auto* rb = o->addComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    return rb;
}

TEST(Contacts, NameTheBodiesTouchingAfterTheStepWithTheWayToThem) {
    PhysicsWorld w;
    w.ground();
    TestCar car = w.car({0, 0.1f, 0});
    Rigidbody* ahead = pusher(w, {0, 0.9f, 8});
    w.box("Wall", {0, 1, -2.6f}, {4, 2, 1});  // against its tail, but static: no body to name
    w.seconds(1);
    EXPECT_TRUE(Physics::contactsOf(*car.body).empty()) << "6 m of air between them";

    // Driven back onto the car's nose, step by step.
    for (int s = 0; s < 40 && Physics::contactsOf(*car.body).empty(); ++s) {
        ahead->transform().setPosition(ahead->transform().position() + Vec3{0, 0, -0.1f});
        w.steps(1);
    }
    const std::vector<BodyContact> touching = Physics::contactsOf(*car.body);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0].other, ahead);
    EXPECT_GT(touching[0].normal.z, 0.9f) << "from the car toward the block ahead";
    const std::vector<BodyContact> back = Physics::contactsOf(*ahead);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].other, car.body);
    EXPECT_LT(back[0].normal.z, -0.9f);

    // Gone again once it is lifted clear.
    ahead->transform().setPosition({0, 10, 8});
    w.steps(2);
    EXPECT_TRUE(Physics::contactsOf(*car.body).empty());
}

}  // namespace
}  // namespace curbside::test
