#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTestWorld.h"

namespace curbside::test {
namespace {

// A body of two box colliders (front and back child objects) that glides along
// +z without gravity through a trigger box standing at the origin.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        trigger = world.box("Zone", {0, 0, 0}, {4, 4, 4}, true);
        zoneLog = trigger->addComponent<TriggerLog>();

        mover = world.engine->createObject("Mover");
        mover->transform().setPosition({0, 0, -10});
        body = mover->addComponent<Rigidbody>();
        body->useGravity = false;
        front = world.engine->createObject("Front", &mover->transform());
        front->transform().setLocalPosition({0, 0, 1});
        front->addComponent<BoxCollider>()->size = {1, 1, 1};
        frontLog = front->addComponent<TriggerLog>();
        back = world.engine->createObject("Back", &mover->transform());
        back->transform().setLocalPosition({0, 0, -1});
        back->addComponent<BoxCollider>()->size = {1, 1, 1};
    }

    PhysicsWorld world;
    GameObject* trigger = nullptr;
    TriggerLog* zoneLog = nullptr;
    GameObject* mover = nullptr;
    Rigidbody* body = nullptr;
    GameObject* front = nullptr;
    GameObject* back = nullptr;
    TriggerLog* frontLog = nullptr;
};

TEST_F(TriggerTest, TwoCollidersOfOneBodyEnterStayOncePerStepAndExit) {
    world.steps(1);
    body->setVelocity({0, 0, 5});
    // Front enters when its leading face (z + 1.5) reaches -2, back two metres later.
    std::vector<std::string> firstEnters;
    for (int i = 0; i < 300 && zoneLog->count("exit:Back") == 0; ++i) {
        size_t before = zoneLog->events.size();
        world.steps(1);
        int staysThisStep = 0;
        for (size_t k = before; k < zoneLog->events.size(); ++k) {
            const std::string& e = zoneLog->events[k];
            if (e.rfind("stay:", 0) == 0) ++staysThisStep;
            if (e.rfind("enter:", 0) == 0) firstEnters.push_back(e);
        }
        // Never more than one stay per collider per step.
        EXPECT_LE(staysThisStep, 2) << "step " << i;
    }
    ASSERT_EQ(zoneLog->count("exit:Back"), 1);
    EXPECT_EQ(zoneLog->count("enter:Front"), 1);
    EXPECT_EQ(zoneLog->count("enter:Back"), 1);
    EXPECT_EQ(zoneLog->count("exit:Front"), 1);
    ASSERT_EQ(firstEnters.size(), 2u);
    EXPECT_EQ(firstEnters[0], "enter:Front");
    // Each 1 m box is inside a 4 m zone over 5 m of travel: 5 m / (5 m/s * 0.02 s) = 50 steps, give or take one.
    EXPECT_NEAR(zoneLog->count("stay:Front"), 50, 2);
    EXPECT_NEAR(zoneLog->count("stay:Back"), 50, 2);
    // The body's side hears the same story, naming the trigger.
    EXPECT_EQ(frontLog->count("enter:Zone"), 1);
    EXPECT_EQ(frontLog->count("exit:Zone"), 1);
    EXPECT_EQ(frontLog->count("stay:Zone"), zoneLog->count("stay:Front"));
    EXPECT_EQ(world.physics->overlapCount(), 0);
}

TEST_F(TriggerTest, EventsOfOneStepComeInCreationOrderEnterBeforeStay) {
    // Both colliders already inside: one step must read enter, enter, stay, stay.
    mover->transform().setPosition({0, 0, 0});
    world.steps(1);
    std::vector<std::string> expected{"enter:Front", "enter:Back", "stay:Front", "stay:Back"};
    EXPECT_EQ(zoneLog->events, expected);
}

TEST_F(TriggerTest, DestroyedBodyExitsOnceAndIsNotReportedAgain) {
    mover->transform().setPosition({0, 0, 0});
    world.steps(3);
    ASSERT_EQ(zoneLog->count("enter:Front"), 1);
    world.engine->destroy(mover);
    world.steps(1);  // destroyed at the end of this frame
    EXPECT_EQ(zoneLog->count("exit:Front"), 1);
    EXPECT_EQ(zoneLog->count("exit:Back"), 1);
    size_t after = zoneLog->events.size();
    world.steps(5);
    EXPECT_EQ(zoneLog->events.size(), after);
    EXPECT_EQ(world.physics->overlapCount(), 0);
}

TEST_F(TriggerTest, DisabledColliderAndDeactivatedObjectExitAndComeBackWithEnter) {
    mover->transform().setPosition({0, 0, 0});
    world.steps(2);
    front->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(zoneLog->count("exit:Front"), 1);  // at once, not a step later
    back->setActive(false);
    EXPECT_EQ(zoneLog->count("exit:Back"), 1);
    int stays = zoneLog->count("stay:Front");
    world.steps(3);
    EXPECT_EQ(zoneLog->count("stay:Front"), stays);
    front->getComponent<BoxCollider>()->setEnabled(true);
    world.steps(1);
    EXPECT_EQ(zoneLog->count("enter:Front"), 2);
}

TEST_F(TriggerTest, DeactivatedTriggerTellsOnlyTheOtherSide) {
    mover->transform().setPosition({0, 0, 0});
    world.steps(2);
    size_t zoneEvents = zoneLog->events.size();
    trigger->setActive(false);
    world.steps(3);
    EXPECT_EQ(zoneLog->events.size(), zoneEvents);  // its own behaviours are switched off
    EXPECT_EQ(frontLog->count("exit:Zone"), 1);
}

TEST_F(TriggerTest, DeactivatingAnotherZoneInsideAHandlerStopsItsPendingEvents) {
    // A second zone over the same spot, made later, so its events come after the first one's.
    GameObject* second = world.box("Zone2", {0, 0, 0}, {4, 4, 4}, true);
    auto* secondLog = second->addComponent<TriggerLog>();
    struct Closer : Behaviour {
        GameObject* target = nullptr;
        void onTriggerStay(Collider&) override { target->setActive(false); }
    };
    trigger->addComponent<Closer>()->target = second;
    mover->transform().setPosition({0, 0, 0});
    world.steps(1);
    // Zone2 entered in the same step, but its stays were dropped once it went inactive.
    EXPECT_EQ(secondLog->count("stay:Front"), 0);
    world.steps(2);
    EXPECT_EQ(secondLog->count("stay:Front"), 0);
}

TEST_F(TriggerTest, StaticCollidersNeverTriggerEachOther) {
    world.box("Wall", {0, 0, 0}, {1, 1, 1});
    world.steps(3);
    EXPECT_EQ(zoneLog->count("enter:Wall"), 0);
}

TEST_F(TriggerTest, KinematicBodyMovedByItsTransformIsSeen) {
    GameObject* traffic = world.engine->createObject("Traffic");
    traffic->transform().setPosition({0, 0, 20});
    auto* rb = traffic->addComponent<Rigidbody>();
    rb->isKinematic = true;
    traffic->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4};
    world.steps(2);
    EXPECT_EQ(zoneLog->count("enter:Traffic"), 0);
    traffic->transform().setPosition({0, 0, 1});
    world.steps(1);
    EXPECT_EQ(zoneLog->count("enter:Traffic"), 1);
}

TEST_F(TriggerTest, IgnoredLayersRaiseNoEvents) {
    constexpr int kZoneLayer = 8;  // any layer other than the mover's
    front->getComponent<BoxCollider>()->layer = kZoneLayer;
    back->getComponent<BoxCollider>()->layer = kZoneLayer;
    world.physics->ignoreLayerCollision(Physics::kDefaultLayer, kZoneLayer);
    mover->transform().setPosition({0, 0, 0});
    world.steps(2);
    EXPECT_TRUE(zoneLog->events.empty());
}

TEST_F(TriggerTest, ABodyHalfOnAnIgnoredLayerEntersThroughItsOtherCollider) {
    constexpr int kZoneLayer = 8;
    front->getComponent<BoxCollider>()->layer = kZoneLayer;
    world.physics->ignoreLayerCollision(Physics::kDefaultLayer, kZoneLayer);
    mover->transform().setPosition({0, 0, 0});
    world.steps(1);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Back", "stay:Back"}));
}

TEST_F(TriggerTest, ATriggerOnABodyMeetsOtherBodiesButNeverItsOwn) {
    GameObject* probe = world.engine->createObject("Probe", &mover->transform());
    auto* box = probe->addComponent<BoxCollider>();
    box->size = {3, 3, 5};
    box->isTrigger = true;
    auto* probeLog = probe->addComponent<TriggerLog>();
    GameObject* other = world.engine->createObject("Other");
    other->transform().setPosition({1, 0, -10});
    other->addComponent<Rigidbody>()->isKinematic = true;
    other->addComponent<BoxCollider>()->size = {1, 1, 1};
    world.steps(1);
    EXPECT_EQ(probeLog->events, (std::vector<std::string>{"enter:Other", "stay:Other"}));
}

TEST_F(TriggerTest, ATriggerOnABodyMeetsWhatItsLayerPairsWithAsTheLayersAndCollidersChange) {
    // Solid boxes raise no query of their own: only the probe's finds them.
    constexpr int kProbeLayer = 9, kPostLayer = 10;
    GameObject* probe = world.engine->createObject("Probe", &mover->transform());
    auto* box = probe->addComponent<BoxCollider>();
    box->size = {0.5f, 0.5f, 0.5f};
    box->isTrigger = true;
    box->layer = kProbeLayer;
    auto* probeLog = probe->addComponent<TriggerLog>();
    world.physics->ignoreLayerCollision(kProbeLayer, Physics::kDefaultLayer);  // the zone and the body stay out
    world.physics->ignoreLayerCollision(kProbeLayer, kPostLayer);
    world.box("Post", {0, 0, 0}, {1, 3, 1})->getComponent<BoxCollider>()->layer = kPostLayer;
    mover->transform().setPosition({0, 0, 0});
    world.steps(2);
    EXPECT_TRUE(probeLog->events.empty()) << "the post's layer is ignored";
    world.physics->ignoreLayerCollision(kProbeLayer, kPostLayer, false);
    world.steps(1);
    EXPECT_EQ(probeLog->events, (std::vector<std::string>{"enter:Post", "stay:Post"}));
    probeLog->events.clear();
    world.box("Late", {0, 0, 0}, {1, 1, 1})->getComponent<BoxCollider>()->layer =
        kPostLayer;  // added while the probe is inside
    world.steps(2);
    EXPECT_EQ(probeLog->count("enter:Late"), 1);
    EXPECT_EQ(probeLog->count("stay:Post"), 2);
}

// What a handler does to the world while events are delivered. Front and Back start inside the
// zone, so the first step reads enter, enter, stay, stay; the action runs in the zone's
// onTriggerEnter for Front, before any other event of that step.
struct HandlerCase {
    const char* what;
    void (*action)(PhysicsWorld& world, GameObject* mover);
    std::vector<std::string> firstStep, secondStep;  // the zone's events in each
};

class TriggerHandlerTest : public TriggerTest, public ::testing::WithParamInterface<HandlerCase> {
protected:
    struct Act : Behaviour {
        std::function<void()> fn;
        void onTriggerEnter(Collider& other) override {
            if (other.gameObject().name == "Front") fn();
        }
    };
};

TEST_P(TriggerHandlerTest, TakesEffectAsTheHandlersContractSays) {
    const HandlerCase& c = GetParam();
    trigger->addComponent<Act>()->fn = [this, &c] { c.action(world, mover); };
    mover->transform().setPosition({0, 0, 0});
    world.steps(1);
    EXPECT_EQ(zoneLog->events, c.firstStep);
    zoneLog->events.clear();
    world.steps(1);
    EXPECT_EQ(zoneLog->events, c.secondStep);
}

const std::vector<std::string> kBothIn{"enter:Front", "enter:Back", "stay:Front", "stay:Back"};

INSTANTIATE_TEST_SUITE_P(
    Actions, TriggerHandlerTest,
    ::testing::Values(
        // Destruction waits for the end of the frame: the step's events still come, then the exits.
        HandlerCase{"DestroyTheBody",
                    [](PhysicsWorld& w, GameObject* mover) { w.engine->destroy(mover); },
                    {"enter:Front", "enter:Back", "stay:Front", "stay:Back", "exit:Front", "exit:Back"},
                    {}},
        // A move is seen by the next step.
        HandlerCase{"MoveTheBodyAway",
                    [](PhysicsWorld&, GameObject* mover) {
                        mover->transform().setPosition({0, 0, -50});
                    },
                    kBothIn,
                    {"exit:Front", "exit:Back"}},
        // A collider added now joins the world at the next step and enters then.
        HandlerCase{"AddAColliderInside",
                    [](PhysicsWorld& w, GameObject* mover) {
                        GameObject* extra = w.engine->createObject("Extra", &mover->transform());
                        extra->addComponent<BoxCollider>()->size = {1, 1, 1};
                    },
                    kBothIn,
                    {"enter:Extra", "stay:Front", "stay:Back", "stay:Extra"}}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.what); });

TEST_F(TriggerTest, ARayCastFromAHandlerSeesTheMoveMadeJustBeforeIt) {
    GameObject* wall = world.box("Wall", {0, 0, 40}, {2, 2, 2});
    struct Probe : Behaviour {
        GameObject* wall = nullptr;
        float distance = -1;
        void onTriggerEnter(Collider&) override {
            if (distance >= 0) return;
            wall->transform().setPosition({0, 0, 20});
            RaycastHit hit;
            if (Physics::raycast({0, 0, 10}, {0, 0, 1}, 100, hit)) distance = hit.distance;
        }
    };
    trigger->addComponent<Probe>()->wall = wall;
    mover->transform().setPosition({0, 0, 0});
    world.steps(1);
    EXPECT_NEAR(trigger->getComponent<Probe>()->distance, 9.0f, 0.01f);  // the near face is at z = 19 now
}

}  // namespace
}  // namespace curbside::test
