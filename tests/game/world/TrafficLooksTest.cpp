// Traffic cars are copies of a tree kept per look; each copy must be the car
// the look's template would build, whenever the look is first met.
#include <gtest/gtest.h>

#include <string>

#include "content/gameplay/Traffic.h"
#include "game/radar/MakeRadarObject.h"
#include "game/world/NavigationScript.h"
#include "game/world/TrafficTestWorld.h"
#include "platform/render/MeshRenderer.h"
#include "support/TreeCompare.h"

namespace curbside::test {
namespace {

void sameGameSettings(const Component& a, const Component& b, const std::string& where) {
    if (auto* x = dynamic_cast<const NavigationScript*>(&a)) {
        auto* y = static_cast<const NavigationScript*>(&b);
        EXPECT_EQ(x->speed, y->speed) << where;
        EXPECT_EQ(x->checkPoints.size(), y->checkPoints.size()) << where;
        EXPECT_EQ(x->cpCounter, y->cpCounter) << where;
    }
    if (auto* x = dynamic_cast<const MakeRadarObject*>(&a))
        EXPECT_EQ(static_cast<bool>(x->image), static_cast<bool>(static_cast<const MakeRadarObject&>(b).image))
            << where;
}

// Looks are met in the order 2, 0, 4, 1, 3: each after cars of the others
// have driven, been removed and gone, as a look first drawn mid-level is.
TEST(TrafficLooks, ACopyOfEachLookIsTheCarItsTemplateBuilds) {
    TrafficWorld w;
    const auto templates = content::trafficCarTemplates();
    ASSERT_EQ(templates.size(), 5u);
    for (int look : {2, 0, 4, 1, 3}) {
        SCOPED_TRACE("look " + std::to_string(look));
        KeptTemplate kept(templates[static_cast<size_t>(look)].build);
        const Vec3 at{0, 2, 40.0f + static_cast<float>(look) * 20};
        const Quat heading = Quat::angleAxis(static_cast<float>(look) * 30, Vec3::up());
        GameObject* fresh = w.engine->instantiate(templates[static_cast<size_t>(look)].build, at, heading);
        GameObject* copy = w.engine->instantiate(kept, at, heading);
        ASSERT_NE(copy, nullptr);
        testing::expectSameTree(*fresh, *copy, sameGameSettings);
        // Each renderer and collider of the copy joined after those of the fresh build, part for part.
        const auto& renderers = MeshRenderer::all();
        const auto freshRenderers = fresh->getComponentsInChildren<MeshRenderer>(true);
        const auto copyRenderers = copy->getComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(freshRenderers.size(), copyRenderers.size());
        ASSERT_GE(renderers.size(), copyRenderers.size());
        for (size_t i = 0; i < copyRenderers.size(); ++i)
            EXPECT_EQ(renderers[renderers.size() - copyRenderers.size() + i], copyRenderers[i]) << "renderer " << i;
        // The copy is a car in play, as the build is: on the navigation mesh, a body in the world.
        const int bodies = w.physics->bodyCount();
        w.frames(2);
        EXPECT_TRUE(copy->getComponent<NavAgent>()->isOnNavMesh());
        EXPECT_EQ(copy->getComponent<NavAgent>()->isOnNavMesh(), fresh->getComponent<NavAgent>()->isOnNavMesh());
        EXPECT_EQ(w.physics->bodyCount(), bodies);
        // Both go at the end of a frame, leaving the kept tree to the next look.
        w.engine->destroy(fresh);
        w.engine->destroy(copy);
        w.frames(2);
        ASSERT_NE(kept.original(), nullptr);
        EXPECT_FALSE(kept.original()->activeInHierarchy());
    }
}

}  // namespace
}  // namespace curbside::test
