/*
 * Checks that the minimap camera takes the car's position plus an offset once per frame and leaves
 * its own rotation alone. The tests run a bare engine with one camera object, spawn objects tagged
 * Player, and compare positions after whole frames. They also cover how the target is picked: not
 * while the follower is disabled, later if no car exists yet, and not again once one is held.
 */
#include <gtest/gtest.h>

#include "game/camera/followCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "support/SceneBuilder.h"

using namespace curbside;

namespace {

void expectVec(Vec3 a, Vec3 b) {
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}

// The minimap camera with its disabled follower, tilted to look down as a scene sets it.
struct MinimapFixture : ::testing::Test {
    Engine engine;
    GameObject* cam = nullptr;
    followCar* follow = nullptr;
    Quat sceneRotation = Quat::euler({90, 30, 0});

    void SetUp() override {
        cam = createObject("MiniMapCamera");
        cam->transform().setRotation(sceneRotation);
        follow = cam->addComponent<followCar>();
        // Disabled before the first frame, so each test decides when the follower first looks for
        // a car, and can place the car or change the offset before that.
        follow->setEnabled(false);
    }
    GameObject* spawnPlayer(Vec3 at) { return curbside::test::playerObject(engine, "Car", at); }
};

TEST_F(MinimapFixture, SitsExactlyAboveTheCarAfterEveryFrameEvenAfterAJump) {
    GameObject* car = spawnPlayer({3, 0, 4});
    follow->setEnabled(true);
    engine.runFrames(1);
    expectVec(cam->transform().position(), {3, 7.5f, 4});

    // A behaviour moving the car during the frame is caught up in the same frame.
    struct Jumper : Behaviour {
        void update() override { transform().translate({500, 2, -300}); }
    };
    car->addComponent<Jumper>();
    engine.runFrames(1);
    // The car goes from (3, 0, 4) to (503, 2, -296) within this frame, so the camera must stand at
    // (503, 9.5, -296). A follower that read the position before the car's update would still be
    // at the old place.
    expectVec(cam->transform().position(), car->transform().position() + Vec3{0, 7.5f, 0});

    // The car turns by 135 degrees and, with Jumper still attached, keeps moving; none of that may
    // reach the camera's rotation, which stays as the scene set it.
    car->transform().setRotation(Quat::euler({0, 135, 0}));
    engine.runFrames(3);
    Quat r = cam->transform().rotation();
    EXPECT_NEAR(r.x, sceneRotation.x, 1e-5f);
    EXPECT_NEAR(r.y, sceneRotation.y, 1e-5f);
    EXPECT_NEAR(r.z, sceneRotation.z, 1e-5f);
    EXPECT_NEAR(r.w, sceneRotation.w, 1e-5f);
}

TEST_F(MinimapFixture, DisabledDoesNothingAndSceneOffsetIsUsed) {
    spawnPlayer({1, 1, 1});
    cam->transform().setPosition({-5, 50, -5});
    engine.runFrames(2);
    expectVec(cam->transform().position(), {-5, 50, -5});
    EXPECT_FALSE(follow->target);

    follow->offset = {0, 20, -2};
    follow->setEnabled(true);
    engine.runFrames(1);
    // The offset is added in world axes: (1, 1, 1) + (0, 20, -2) = (1, 21, -1).
    expectVec(cam->transform().position(), {1, 21, -1});
}

TEST_F(MinimapFixture, TargetIsFixedAtFirstEnablingAndNeverReplaced) {
    GameObject* first = spawnPlayer({0, 0, 0});
    follow->setEnabled(true);
    engine.runFrames(1);
    follow->setEnabled(false);
    GameObject* second = spawnPlayer({100, 0, 100});
    // With the first car untagged, a fresh search by tag could only find the second one. The
    // target staying on the first therefore shows that enabling again does not search again.
    first->tag = "Untagged";
    follow->setEnabled(true);
    first->transform().setPosition({10, 0, 10});
    engine.runFrames(1);
    EXPECT_EQ(follow->target.get(), &first->transform());
    expectVec(cam->transform().position(), {10, 7.5f, 10});
    (void)second;
}

TEST_F(MinimapFixture, EnabledBeforeAnyCarWaitsForOne) {
    follow->setEnabled(true);
    cam->transform().setPosition({0, 40, 0});
    engine.runFrames(3);
    expectVec(cam->transform().position(), {0, 40, 0});
    // Three frames without a car give one log line, so the wait is reported once and not per
    // frame.
    EXPECT_EQ(Log::count("followCar: no object tagged Player to follow yet"), 1);

    spawnPlayer({2, 0, 2});
    engine.runFrames(1);
    expectVec(cam->transform().position(), {2, 7.5f, 2});
}

}  // namespace
