/*
 * Checks that renderers can share one material and still be coloured apart. The tests start with
 * renderers that draw alike, change one through material(), which gives that renderer its own
 * instance on first use, and read the results through sharedMaterial(), which hands back the
 * material in use without copying it. setMaterial() ends the private instance again.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {
namespace {

class MaterialInstances : public ::testing::Test {
protected:
    Engine engine;
    std::shared_ptr<Material> shared = std::make_shared<Material>("paint", Color::rgb8(10, 20, 30));
    MeshRenderer* make(const char* name) {
        return engine.createObject(name)->addComponent<MeshRenderer>(MeshKit::box({1, 1, 1}), shared);
    }
};

TEST_F(MaterialInstances, ColouringOneRendererLeavesTheOthersThatShareTheMaterial) {
    MeshRenderer* a = make("a");
    MeshRenderer* b = make("b");
    // Has to come before the first material() call, since from then on the two pointers differ.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    a->material().color = Color::green();
    EXPECT_EQ(a->material().color, Color::green());
    EXPECT_EQ(b->sharedMaterial()->color, Color::rgb8(10, 20, 30));
    EXPECT_EQ(shared->color, Color::rgb8(10, 20, 30));
    EXPECT_NE(a->sharedMaterial(), shared) << "a now draws with its own instance";
    EXPECT_TRUE(a->hasOwnMaterial());
    // A second call keeps the same instance rather than copying again.
    Material* first = &a->material();
    a->material().color = Color::white();
    EXPECT_EQ(&a->material(), first);
    EXPECT_EQ(a->sharedMaterial()->color, Color::white());
}

TEST_F(MaterialInstances, SetMaterialPutsASharedMaterialBackOnTheRenderer) {
    MeshRenderer* a = make("a");
    a->material().color = Color::red();
    auto brake = std::make_shared<Material>("brake", Color::red());
    a->setMaterial(brake);
    EXPECT_EQ(a->sharedMaterial(), brake);
    EXPECT_FALSE(a->hasOwnMaterial());
    // Null does not clear the material: the renderer must still hold one to draw with afterwards.
    a->setMaterial(nullptr);
    ASSERT_NE(a->sharedMaterial(), nullptr) << "never left without a material";
}

TEST_F(MaterialInstances, SkinnedRenderersFollowTheSameRule) {
    // Both figures ask for the same colour, so if they shared one writable material, the yellow
    // given to p would turn up on q as well.
    GameObject* p = MeshKit::createPerson("p", Color::rgb8(1, 2, 3));
    GameObject* q = MeshKit::createPerson("q", Color::rgb8(1, 2, 3));
    auto* sp = p->getComponent<SkinnedMeshRenderer>();
    auto* sq = q->getComponent<SkinnedMeshRenderer>();
    sp->material().color = Color::yellow();
    EXPECT_EQ(sq->sharedMaterial()->color, Color::rgb8(1, 2, 3));
    EXPECT_EQ(sp->sharedMaterial()->color, Color::yellow());
}

}  // namespace
}  // namespace curbside
