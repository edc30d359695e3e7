// A kept template is built once, out of play, and copied at each instantiate;
// a copy must be what a fresh build of the template would have been, down to
// the order things wake and join the physics world.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/EngineTestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTestWorld.h"
#include "platform/render/MeshKit.h"
#include "support/TreeCompare.h"

namespace curbside::test {
namespace {

// Notes its object's name when it wakes, so the wake order of a copy can be compared with a build's.
class CopyableRecorder : public Recorder {
public:
    std::unique_ptr<Component> cloneSettings() const override { return std::make_unique<CopyableRecorder>(*this); }
};

class KeptTemplateTest : public ::testing::Test {
protected:
    // A car-like tree: a tagged kinematic body with a hull, painted parts
    // sharing one mesh and material, a wheel, a switched-off child, a
    // grandchild and a part added to the root after its children were made.
    GameObject* buildCar() {
        ++builds;
        GameObject* root = world.engine->createObject("Van");
        root->tag = "Traffic_Car";
        note(root, "Van");
        auto* body = root->addComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->mass = 1300;
        GameObject* shell =
            MeshKit::createShape("Shell", MeshKit::box({2, 1, 4}), Color::rgb8(60, 110, 190), &root->transform());
        shell->transform().setLocalPosition({0, 0.6f, 0});
        note(shell, "Shell");
        GameObject* lamp =
            MeshKit::createShape("Lamp", MeshKit::box({0.3f, 0.1f, 0.1f}), Color::white(), &shell->transform());
        lamp->transform().setLocalPosition({0.5f, 0.2f, 2});
        lamp->transform().setLocalEulerAngles({0, 15, 0});
        lamp->getComponent<MeshRenderer>()->castShadows = false;
        GameObject* wheel = world.engine->createObject("Wheel", &root->transform());
        wheel->transform().setLocalPosition({-0.8f, 0.35f, 1.3f});
        wheel->addComponent<WheelCollider>()->radius = 0.4f;
        GameObject* spare = world.engine->createObject("Spare", &root->transform());
        spare->setActive(false);
        spare->transform().setLocalScale({2, 2, 2});
        note(spare, "Spare");
        auto* hull = root->addComponent<BoxCollider>();
        hull->size = {2, 1.4f, 4};
        hull->center = {0, 0.9f, 0};
        hull->layer = 3;
        return root;
    }
    void note(GameObject* o, const std::string& id) {
        auto* r = o->addComponent<CopyableRecorder>();
        r->journal = &journal;
        r->id = id;
    }
    Template carTemplate() {
        return [this] { return buildCar(); };
    }
    int liveObjects() const { return static_cast<int>(world.engine->allObjects().size()); }

    std::vector<std::string> journal;  // before the world: its teardown still writes here
    int builds = 0;
    PhysicsWorld world;
};

TEST_F(KeptTemplateTest, ACopyIsWhatAFreshBuildWouldBe) {
    KeptTemplate kept(carTemplate());
    const Vec3 at{3, 0, 7};
    const Quat turned = Quat::angleAxis(40, Vec3::up());
    GameObject* fresh = world.engine->instantiate(carTemplate(), at, turned);
    const std::vector<std::string> freshWake = journal;
    ASSERT_NE(kept.original(), nullptr);
    journal.clear();
    const int rendererBefore = static_cast<int>(MeshRenderer::all().size());
    GameObject* copy = world.engine->instantiate(kept, at, turned);
    ASSERT_NE(copy, nullptr);
    testing::expectSameTree(*fresh, *copy);
    EXPECT_EQ(copy->transform().position(), at);
    // Woken in the order a build wakes them, the switched-off child not at all.
    EXPECT_EQ(journal, freshWake);
    EXPECT_EQ(journal, (std::vector<std::string>{"Van.awake", "Van.onEnable", "Shell.awake", "Shell.onEnable"}));
    // The copy's renderers joined the registry after every renderer before them, in the build's order.
    const auto& all = MeshRenderer::all();
    ASSERT_EQ(static_cast<int>(all.size()), rendererBefore + 2);
    EXPECT_EQ(&all[all.size() - 2]->gameObject(), &copy->transform().find("Shell")->gameObject());
    EXPECT_EQ(&all[all.size() - 1]->gameObject(), &copy->transform().find("Shell/Lamp")->gameObject());
    // Its collider comes after the fresh build's, as a second build's would.
    EXPECT_GT(copy->getComponent<BoxCollider>()->creationOrder(), fresh->getComponent<BoxCollider>()->creationOrder());
    // It plays: a body of its own in the world, hit where it stands.
    const int bodies = world.physics->bodyCount();
    fresh->transform().setPosition({-40, 0, 0});
    world.steps(1);
    EXPECT_EQ(world.physics->bodyCount(), bodies);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 1, -10}, {0, 0, 1}, 30, hit, false, Physics::kAllLayers));
    EXPECT_EQ(hit.gameObject(), copy);
    EXPECT_EQ(hit.rigidbody, copy->getComponent<Rigidbody>());
}

TEST_F(KeptTemplateTest, TheKeptTreeIsBuiltOnceAndNeverInPlay) {
    KeptTemplate kept(carTemplate());
    EXPECT_EQ(builds, 0) << "nothing is built before it is first needed";
    const int objects = liveObjects();
    const int colliders = world.physics->colliderCount();
    GameObject* original = kept.original();
    ASSERT_NE(original, nullptr);
    world.steps(2);
    EXPECT_FALSE(original->activeInHierarchy());
    EXPECT_NE(original->scene(), world.engine->activeScene());
    EXPECT_NE(original->scene(), world.engine->persistentScene());
    EXPECT_FALSE(original->scene()->live());
    EXPECT_EQ(liveObjects(), objects);
    EXPECT_EQ(world.engine->findWithTag("Traffic_Car"), nullptr);
    EXPECT_EQ(world.physics->colliderCount(), colliders);
    EXPECT_TRUE(journal.empty()) << "nothing of it wakes";
    for (const auto& c : original->transform().find("Shell")->gameObject().components())
        if (c.get() != &original->transform().find("Shell")->gameObject().transform())
            EXPECT_FALSE(c->isActiveAndEnabled());
    for (int i = 0; i < 5; ++i) world.engine->instantiate(kept, {static_cast<float>(i) * 10, 0, 0}, Quat{});
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(world.engine->findObjectsWithTag("Traffic_Car").size(), 5u);
}

TEST_F(KeptTemplateTest, DestroyingCopiesLeavesTheKeptTreeWhole) {
    KeptTemplate kept(carTemplate());
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i)
        copies.push_back(world.engine->instantiate(kept, {0, 0, static_cast<float>(i) * 8}, Quat{}));
    world.steps(1);
    for (GameObject* c : copies) world.engine->destroy(c);
    world.steps(2);
    EXPECT_TRUE(world.engine->findObjectsWithTag("Traffic_Car").empty());
    GameObject* original = kept.original();
    ASSERT_EQ(original->transform().childCount(), 3);
    ASSERT_NE(original->transform().find("Shell/Lamp"), nullptr);
    // A copy made after the others went is still a fresh build's twin.
    GameObject* fresh = world.engine->instantiate(carTemplate(), {20, 0, 0}, Quat{});
    GameObject* again = world.engine->instantiate(kept, {20, 0, 0}, Quat{});
    testing::expectSameTree(*fresh, *again);
    EXPECT_EQ(builds, 2) << "one kept build and the fresh one";
}

TEST_F(KeptTemplateTest, AKindThatCannotBeCopiedIsReportedAndNothingIsMade) {
    KeptTemplate kept([this] {
        GameObject* o = buildCar();
        o->addComponent<Recorder>();  // says nothing of how it is copied
        return o;
    });
    ASSERT_NE(kept.original(), nullptr);
    const int objects = liveObjects();
    const size_t renderers = MeshRenderer::all().size();
    EXPECT_THROW(world.engine->instantiate(kept, {}, Quat{}), std::logic_error);
    EXPECT_EQ(liveObjects(), objects);
    EXPECT_EQ(MeshRenderer::all().size(), renderers);
}

TEST_F(KeptTemplateTest, ATemplateThatBuildsNothingCopiesNothing) {
    KeptTemplate kept([] { return static_cast<GameObject*>(nullptr); });
    EXPECT_EQ(world.engine->instantiate(kept, {}, Quat{}), nullptr);
    EXPECT_EQ(kept.original(), nullptr);
}

}  // namespace
}  // namespace curbside::test
