/*
 * Steps the animation of a person built by MeshKit and checks the poses it writes into the skin's
 * bones. A test sets parameters by name on the Animator, advances it in steps of 1/60 second or
 * through the engine, and then turns bone poses into degrees with swingOf and liftOf. The fixture
 * adds no RenderSystem, so bones are posed by default; one test adds a headless renderer to show
 * that the cycle then runs on while the bones stay at rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshKit.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {
namespace {

/// Signed rotation of a bone about its x axis (forward/back swing), degrees.
float swingOf(SkinnedMeshRenderer& skin, const char* bone) {
    // Turns the straight-down vector by the pose and reads the angle back in the y-z plane. A pose
    // of 30 degrees about x gives (0, -0.87, -0.5), and atan2(0.5, 0.87) is 30 again. The bone
    // name must exist in the skin.
    Vec3 down = skin.bone(bone)->pose * Vec3::down();
    return std::atan2(-down.z, -down.y) * kRad2Deg;
}
/// Sideways lift of a bone hanging down, degrees.
float liftOf(SkinnedMeshRenderer& skin, const char* bone) {
    // Works in the x-y plane and drops the sign, so a left and a right arm raised outward read
    // alike: 0 when hanging, 90 when held straight out.
    Vec3 down = skin.bone(bone)->pose * Vec3::down();
    return std::fabs(std::atan2(down.x, -down.y)) * kRad2Deg;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        person = MeshKit::createPerson("Passenger");
        anim = person->getComponent<Animator>();
        skin = person->getComponent<SkinnedMeshRenderer>();
    }
    /// Runs `seconds` of animation and returns the largest |swing| of a bone.
    float run(float seconds, const char* bone = "LeftUpperLeg") {
        float most = 0;
        // Only whole steps are run: 2 seconds make 120 steps, and a remainder shorter than a step
        // is dropped.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            anim->step(1.0f / 60);
            most = std::max(most, std::fabs(swingOf(*skin, bone)));
        }
        return most;
    }
    Engine engine;
    GameObject* person = nullptr;
    Animator* anim = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesByNameAndKind) {
    EXPECT_FLOAT_EQ(anim->getFloat("MoveSpeed"), 0);
    EXPECT_FALSE(anim->getBool("Grounded"));
    // The getters above returned zero values without creating the parameter, so hasFloat can tell
    // an unset parameter from one set to 0, as "speed" is below.
    EXPECT_FALSE(anim->hasFloat("MoveSpeed"));
    anim->setFloat("MoveSpeed", 1.25f);
    anim->setBool("Grounded", true);
    anim->setFloat("speed", 0);
    EXPECT_FLOAT_EQ(anim->getFloat("MoveSpeed"), 1.25f);
    EXPECT_TRUE(anim->getBool("Grounded"));
    EXPECT_TRUE(anim->hasFloat("speed"));
    EXPECT_FALSE(anim->hasBool("MoveSpeed")) << "floats and bools are separate";
    anim->setFloat("MoveSpeed", 0.5f);
    EXPECT_FLOAT_EQ(anim->getFloat("MoveSpeed"), 0.5f);
}

TEST_F(AnimatorTest, WalkingSwingsTheLegsInTurnAndTheArmsAgainstThem) {
    anim->setBool("Grounded", true);
    anim->setFloat("MoveSpeed", 1.5f);
    // Besides checking the size of the swing, these two seconds give the stride time to build up
    // before the signs are compared.
    EXPECT_GT(run(2.0f), 25.0f);
    int opposite = 0, samples = 0;
    for (int i = 0; i < 120; ++i) {
        anim->step(1.0f / 60);
        float l = swingOf(*skin, "LeftUpperLeg"), r = swingOf(*skin, "RightUpperLeg");
        float arm = swingOf(*skin, "LeftUpperArm");
        // Close to the crossing point the signs say little, so only samples with the left leg at
        // least 5 degrees out are counted. The ASSERT_GT below keeps the test from passing on too
        // few samples.
        if (std::fabs(l) < 5) continue;
        ++samples;
        // A negative product means opposite signs: l = 20, r = -18 and arm = -12 give -360 and
        // -240, so the sample counts as opposite.
        if (l * r < 0 && l * arm < 0) ++opposite;
    }
    ASSERT_GT(samples, 30);
    EXPECT_EQ(opposite, samples) << "left leg against right leg and against the left arm";
}

TEST_F(AnimatorTest, StandingStillBreathesWithoutSwinging) {
    anim->setFloat("speed", 0);
    float phase = anim->cyclePhase();
    EXPECT_LT(run(4.0f), 1.0f);
    EXPECT_FLOAT_EQ(anim->cyclePhase(), phase) << "the walk cycle does not advance";
    // Both bounds start far outside the range of angles, so the first sample replaces each of
    // them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 240; ++i) {
        anim->step(1.0f / 60);
        float s = swingOf(*skin, "Spine");
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    EXPECT_GT(hi - lo, 1.0f) << "the chest rises and falls";
}

TEST_F(AnimatorTest, StoppingEasesTheStrideDown) {
    anim->setFloat("MoveSpeed", 2.0f);
    // The blend has to reach 1 first, or the value checked one frame after the stop would say
    // nothing about easing.
    run(1.0f);
    EXPECT_NEAR(anim->walkBlend(), 1.0f, 0.01f);
    anim->setFloat("MoveSpeed", 0);
    anim->step(1.0f / 60);
    EXPECT_GT(anim->walkBlend(), 0.5f) << "no snap to standing";
    run(1.0f);
    EXPECT_LT(anim->walkBlend(), 0.01f);
}

TEST_F(AnimatorTest, FasterMeansAQuickerCadence) {
    auto cycles = [&](float speed) {
        anim->setFloat("MoveSpeed", speed);
        float total = 0, last = anim->cyclePhase();
        for (int i = 0; i < 60; ++i) {
            anim->step(1.0f / 60);
            float p = anim->cyclePhase();
            // The phase wraps from 1 back to 0, so a drop means a new cycle has begun: going from
            // 0.95 to 0.05 adds 0.05 + 1 - 0.95 = 0.10. This holds as long as one step covers less
            // than a full cycle.
            total += p >= last ? p - last : p + 1 - last;
            last = p;
        }
        return total;
    };
    // Both runs use the same animator, slow first. Summing differences makes the phase left by the
    // first run irrelevant to the second, and double the speed should give double the cycles.
    float slow = cycles(0.8f), fast = cycles(1.6f);
    EXPECT_GT(slow, 0.2f);
    EXPECT_NEAR(fast / slow, 2.0f, 0.05f);
}

TEST_F(AnimatorTest, LeavingTheGroundLiftsTheArmsButOnlyWhenGroundedIsUsed) {
    // The baseline must come before Grounded is first set: getBool reads false both for unset and
    // for false, yet the two are posed differently.
    run(1.0f);
    float armsDown = liftOf(*skin, "LeftUpperArm");
    EXPECT_LT(armsDown, 15.0f) << "Grounded never set counts as on the ground";
    anim->setBool("Grounded", false);
    run(1.0f);
    EXPECT_GT(liftOf(*skin, "LeftUpperArm"), armsDown + 30.0f);
    anim->setBool("Grounded", true);
    run(1.0f);
    EXPECT_LT(liftOf(*skin, "LeftUpperArm"), armsDown + 2.0f);
}

TEST_F(AnimatorTest, TheEngineAdvancesItEveryFrame) {
    anim->setFloat("MoveSpeed", 1.4f);
    float before = anim->cyclePhase();
    // A copy, so the frames run below cannot alter it. The matrices are looked up by the bone's
    // index.
    Mat4 footBefore = skin->partMatrices()[static_cast<size_t>(skin->boneIndex("LeftFoot"))];
    engine.runFrames(20);
    EXPECT_NE(anim->cyclePhase(), before);
    Mat4 footAfter = skin->partMatrices()[static_cast<size_t>(skin->boneIndex("LeftFoot"))];
    // Row 2, column 3 holds the z part of the translation.
    EXPECT_GT(std::fabs(footAfter.at(2, 3) - footBefore.at(2, 3)), 0.02f) << "the foot moved along z";
}

TEST_F(AnimatorTest, BonesReorderedOrRemovedAfterPosingAreStillPosedByName) {
    GameObject* reference = MeshKit::createPerson("Reference");
    Animator* refAnim = reference->getComponent<Animator>();
    SkinnedMeshRenderer* refSkin = reference->getComponent<SkinnedMeshRenderer>();
    // Both people get the same parameters and the same steps, so the untouched one supplies the
    // expected poses.
    for (Animator* a : {anim, refAnim}) {
        a->setBool("Grounded", true);
        a->setFloat("MoveSpeed", 1.3f);
        a->step(1.0f / 60);
    }
    // The bones move in the list, and one goes, after they were first posed.
    std::reverse(skin->bones.begin(), skin->bones.end());
    std::erase_if(skin->bones, [](const Bone& b) { return b.name == "Head"; });
    // Wiping the poses means that whatever matches later was written after the list changed.
    for (Bone& b : skin->bones) b.pose = Quat::identity();
    for (int i = 0; i < 30; ++i) {
        anim->step(1.0f / 60);
        refAnim->step(1.0f / 60);
    }
    int compared = 0;
    for (const Bone& b : skin->bones) {
        const Bone* want = refSkin->bone(b.name);
        ASSERT_NE(want, nullptr) << b.name;
        EXPECT_EQ(b.pose, want->pose) << b.name;
        ++compared;
    }
    // The one bone missing from the comparison is the erased Head.
    EXPECT_EQ(compared + 1, static_cast<int>(refSkin->bones.size()));
    // Rules out a match in which both people simply stayed at identity.
    EXPECT_NE(skin->bone("LeftUpperLeg")->pose, Quat::identity());
}

TEST_F(AnimatorTest, UnderAHeadlessRendererTheCycleRunsButNoBoneIsPosed) {
    WindowOptions headless;
    headless.headless = true;
    engine.addSystem(std::make_unique<RenderSystem>(headless, nullptr));
    // A full copy, because the live list is what posing would change.
    const std::vector<Bone> rest = skin->bones;
    // Airborne and walking would move both arms and legs, so unchanged bones show that posing was
    // skipped.
    anim->setBool("Grounded", false);
    anim->setFloat("MoveSpeed", 1.4f);
    engine.runFrames(20);
    EXPECT_GT(anim->cyclePhase(), 0.1f);
    EXPECT_GT(anim->walkBlend(), 0.5f);
    ASSERT_EQ(skin->bones.size(), rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(skin->bones[i].pose, rest[i].pose) << rest[i].name;
        EXPECT_EQ(skin->bones[i].joint, rest[i].joint) << rest[i].name;
    }
}

}  // namespace
}  // namespace curbside
