// A tree between the driving camera and the car is left out of the picture
// while it is in the way, and drawn again once it is not.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "content/gameplay/OccluderHider.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::testing {

TEST_F(GameplaySceneTest, ATreeBetweenTheCameraAndTheCarIsLeftOut) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    GameObject* tree = obj("Tree0");
    ASSERT_NE(tree, nullptr);
    auto* look = tree->getComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    const Vec3 at = tree->transform().position();

    // The car just past the tree, facing away from it: the chase camera sits behind, the tree between.
    carBody()->constraints = RigidbodyConstraints::FreezeAll;
    car()->transform().setPosition(at + Vec3{0, 0.05f, 3.5f});
    car()->transform().setRotation(Quat::identity());
    frames(90);
    EXPECT_FALSE(look->enabled()) << "the tree still hides the car";

    // Drive on: the tree comes back.
    car()->transform().setPosition(at + Vec3{12, 0.05f, 30});
    frames(90);
    EXPECT_TRUE(look->enabled());
}

}  // namespace curbside::testing
