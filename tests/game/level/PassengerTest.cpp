// The passenger's walk, the pick-up fade, boarding and alighting.
#include <cmath>

#include "PassengerScene.h"

namespace curbside::test {
namespace {

constexpr float kFrame50 = 0.02f;
constexpr float kFrame60 = 1.0f / 60.0f;

using PassengerTest = PassengerScene;

TEST_F(PassengerTest, WaitsUntilAZoneIsFullThenWalksToTheCarAt04PerSecond) {
    build(1.0f);
    engine->frame(kFrame50);
    EXPECT_TRUE(passenger->m_isGrounded);
    EXPECT_TRUE(passengerObj->activeSelf());
    // pos1 took the camera's start position (not its rotation).
    EXPECT_FLOAT_EQ(Vec3::distance(startMark->transform().position(), {3, 4, -6}), 0);
    EXPECT_FLOAT_EQ(distanceToDoor(), 1.0f);  // waiting
    EXPECT_TRUE(drivingCam->enabled());

    const Quat heading = passengerObj->transform().rotation();
    gm->isAnimation = true;
    engine->frame(kFrame50);
    EXPECT_NEAR(distanceToDoor(), 1.0f - 0.4f * kFrame50, 1e-6f);
    EXPECT_FALSE(drivingCam->enabled());
    EXPECT_EQ(passenger->campos.get(), viewPos1);
    expectPose(*rig, *viewPos1);
    EXPECT_TRUE(animator->getBool("Grounded"));
    EXPECT_FLOAT_EQ(animator->getFloat("MoveSpeed"), kWalkSpeed);
    EXPECT_FLOAT_EQ(passengerObj->transform().rotation().y, heading.y);  // walks without turning

    // (1 - 0.5) / 0.4 = 1.25 s: still walking after 62 frames of 0.02 s, in after the 63rd.
    const int frames = framesUntil([&] { return !passenger->enabled(); }, kFrame50);
    EXPECT_EQ(frames + 1, 63);
    EXPECT_LT(distanceToDoor(), 0.5f);
    EXPECT_GT(distanceToDoor(), 0.49f);
    EXPECT_FLOAT_EQ(animator->getFloat("MoveSpeed"), 0);
    EXPECT_TRUE(fade->enabled());
    EXPECT_TRUE(passenger->isdone);

    // Disabled, it walks no further, whatever the flags say.
    const Vec3 stoppedAt = passengerObj->transform().position();
    engine->runFrames(10, kFrame50);
    EXPECT_FLOAT_EQ(Vec3::distance(passengerObj->transform().position(), stoppedAt), 0);
}

TEST_F(PassengerTest, ClearedFlagStopsTheWalkWhereItIs) {
    build(3.0f);
    gm->isAnimation = true;
    engine->runFrames(25, kFrame50);
    gm->isAnimation = false;  // the car drove off a box
    const Vec3 stoppedAt = passengerObj->transform().position();
    engine->runFrames(25, kFrame50);
    EXPECT_FLOAT_EQ(Vec3::distance(passengerObj->transform().position(), stoppedAt), 0);
    EXPECT_NEAR(distanceToDoor(), 3.0f - 25 * 0.4f * kFrame50, 1e-4f);
    EXPECT_TRUE(passenger->enabled());
    EXPECT_FALSE(fade->enabled());
}

TEST_F(PassengerTest, FadeEndsAfter18FramesAndPickupdoneFollowsTwoSecondsLater) {
    build(0.45f);                   // already within reach: the fade starts on the first frame
    controller->setEnabled(false);  // as the full parking gauge left it
    body->drag = 500;
    gm->drag = 0.05f;
    gm->isAnimation = true;
    engine->frame(kFrame60);
    ASSERT_FALSE(passenger->enabled());
    EXPECT_FLOAT_EQ(fade->color.a, 0);
    EXPECT_EQ(fade->color, Color::black(0));

    // The routine steps the alpha once a frame until it would pass 1.
    const int pending = engine->pendingCallCount();
    float lastAlpha = 0;
    int fadeFrames = framesUntil(
        [&] {
            if (engine->pendingCallCount() > pending) return true;
            EXPECT_GT(fade->color.a, lastAlpha);
            EXPECT_LE(fade->color.a, 1.0f);
            lastAlpha = fade->color.a;
            return false;
        },
        kFrame60, 100);
    EXPECT_EQ(fadeFrames, 18);
    EXPECT_NEAR(lastAlpha, 17 * (kFrame60 + 0.04f), 1e-4f);
    EXPECT_FLOAT_EQ(fade->color.a, lastAlpha);  // the last value not above 1 stays

    engine->runFor(1.95f, kFrame60);
    EXPECT_FALSE(gm->isDropOnce);
    EXPECT_TRUE(gm->isAnimation);
    const int more = framesUntil([&] { return gm->isDropOnce; }, kFrame60, 10);
    EXPECT_GE(more, 1);
    EXPECT_LE(more, 5);

    // Every effect of boarding.
    expectPose(*arrow1, *arrow2);  // arrow points at the drop-off
    EXPECT_FALSE(fade->enabled());
    EXPECT_TRUE(drivingCam->enabled());
    EXPECT_EQ(passenger->campos.get(), drivingCamObj);
    EXPECT_TRUE(controller->enabled());
    expectPose(*rig, *drivingCamObj);
    EXPECT_FALSE(gm->isAnimation);
    EXPECT_TRUE(gm->isDropOnce);
    EXPECT_EQ(fade->color, Color(1, 1, 1, 0));
    expectPose(*marker, *dropArea);
    EXPECT_EQ(marker->getComponent<MeshRenderer>()->material().color, Color::white());
    EXPECT_FALSE(figure->enabled());  // hidden
    expectPose(*passengerObj, *dropPos);
    EXPECT_FLOAT_EQ(body->drag, 0.05f);
    EXPECT_FALSE(gm->isComplete);

    // Boarding happens once: no second fade or second Pickupdone.
    engine->runFor(3.0f, kFrame60);
    EXPECT_EQ(engine->pendingCallCount(), pending);
}

TEST_F(PassengerTest, AfterTheDropOffFadeThePassengerGetsOutAndCompletes3sLater) {
    build(0.45f);
    gm->isAnimation = true;
    ASSERT_GT(framesUntil([&] { return gm->isDropOnce; }, kFrame60, 400), 0);

    // The drop-off zone fills; the level run manager runs its fade.
    gm->isAnimation = true;
    fade->setEnabled(true);
    gm->startRoutine(gm->fadingeffect());
    ASSERT_GT(framesUntil([&] { return gm->isDropAnim; }, kFrame60, 400), 0);
    // Shown again at the car's kerb-side door, before it takes a step.
    EXPECT_TRUE(figure->enabled());
    EXPECT_TRUE(passenger->enabled());
    EXPECT_FALSE(fade->enabled());
    EXPECT_LT(distanceToDoor(), 1e-4f);
    EXPECT_FALSE(gm->isComplete);

    engine->frame(kFrame60);  // first alighting frame
    const double firstFrame = engine->time();
    EXPECT_FALSE(drivingCam->enabled());
    EXPECT_EQ(passenger->campos.get(), viewPos2);
    expectPose(*rig, *viewPos2);
    EXPECT_FLOAT_EQ(animator->getFloat("MoveSpeed"), kWalkSpeed);
    EXPECT_NEAR(distanceToDoor(), 0.3f * kFrame60, 1e-5f);

    const int frames = framesUntil([&] { return gm->isComplete; }, kFrame60, 400);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(engine->time() - firstFrame, 3.0, kFrame60 * 1.5);
    // Walking away at 0.3 units/s the whole time, toward where it is going.
    EXPECT_NEAR(distanceToDoor(), 0.3f * (frames + 1) * kFrame60, 1e-3f);
    EXPECT_LT(Vec3::distance(passengerObj->transform().position(), walkTarget->transform().position()),
              Vec3::distance(door(), walkTarget->transform().position()) - 0.8f);

    // The request comes again every frame, even after the manager has cleared it.
    gm->isComplete = false;
    engine->frame(kFrame60);
    EXPECT_TRUE(gm->isComplete);
}

// Over the car's footprint (1.8 x 4.2 m, facing +z), grown by `margin`.
bool overCar(const GameObject& car, Vec3 p, float margin) {
    const Vec3 d = p - car.transform().position();
    return std::fabs(d.x) < 0.9f + margin && std::fabs(d.z) < 2.1f + margin;
}

/// A car parked alongside, `side` (+1 right, -1 left) of `car`, one bay over.
GameObject* parkAlongside(const GameObject& car, float side) {
    GameObject* other = createObject("ParkedCar");
    other->transform().setPosition(car.transform().position() + Vec3{side * 2.6f, 0, 0});
    auto* box = other->addComponent<BoxCollider>();
    box->size = {1.9f, 1.5f, 4.4f};
    box->center = {0, 0.75f, 0};
    return other;
}

TEST_F(PassengerTest, WalksRoundTheCarToTheDoorOnItsSideNeverThroughTheBody) {
    struct Row {
        const char* where;
        Vec3 start;  // relative to the car's centre
        float side;  // the door it should end at
    };
    const Row rows[] = {
        {"behind the car, in line with it", {0, 0, -3.5f}, 1},
        {"ahead of it, a little to the left", {-0.3f, 0, 3.2f}, -1},
        {"beside it on the right", {2.4f, 0, -1.0f}, 1},
        {"beside it on the left, level with the tail", {-2.2f, 0, -2.0f}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        build(1.0f);
        passengerObj->transform().setPosition(car->transform().position() + r.start);
        gm->isAnimation = true;
        int frames = 0;
        while (passenger->enabled() && frames < 3000) {
            engine->frame(kFrame50);
            ++frames;
            ASSERT_FALSE(overCar(*car, passengerObj->transform().position(), 0.25f))
                << "inside the car's body at frame " << frames;
        }
        ASSERT_FALSE(passenger->enabled()) << "never got in";
        const Vec3 end = passengerObj->transform().position() - car->transform().position();
        EXPECT_GT(end.x * r.side, 0.9f) << "beside the car on the door's side";
        EXPECT_LT(std::fabs(end.z), 2.1f) << "level with the car, at its door";
        EXPECT_TRUE(fade->enabled());
    }
}

TEST_F(PassengerTest, TakesTheOtherDoorWhenACarParkedAlongsideBlocksItsOwnSide) {
    build(1.0f);
    GameObject* other = parkAlongside(*car, 1);  // in the next bay, on the passenger's side
    passengerObj->transform().setPosition(car->transform().position() + Vec3{1.3f, 0, -4.0f});
    engine->frame(kFrame50);
    gm->isAnimation = true;
    int frames = 0;
    while (passenger->enabled() && frames < 4000) {
        engine->frame(kFrame50);
        ++frames;
        ASSERT_FALSE(overCar(*car, passengerObj->transform().position(), 0.25f)) << "frame " << frames;
    }
    ASSERT_FALSE(passenger->enabled());
    const Vec3 end = passengerObj->transform().position();
    EXPECT_LT(end.x - car->transform().position().x, -0.9f) << "at the free left door";
    EXPECT_FALSE(overCar(*other, end, 0.3f));
}

TEST_F(PassengerTest, GetsOutAtTheFreeDoorClearOfACarParkedAlongside) {
    for (float blocked : {1.0f, -1.0f}) {
        SCOPED_TRACE(blocked);
        build(0.45f);
        GameObject* other = parkAlongside(*car, blocked);
        gm->isAnimation = true;
        ASSERT_GT(framesUntil([&] { return gm->isDropOnce; }, kFrame60, 60 * 40), 0);
        // The drop mark lies on the blocked side, right where the parked car is.
        dropPos->transform().setPosition(other->transform().position());
        passengerObj->transform().setPosition(other->transform().position());
        walkTarget->transform().setPosition(car->transform().position() + Vec3{blocked * 3, 0, 9});
        gm->isAnimation = true;
        fade->setEnabled(true);
        gm->startRoutine(gm->fadingeffect());
        ASSERT_GT(framesUntil([&] { return gm->isDropAnim; }, kFrame60, 400), 0);
        const Vec3 out = passengerObj->transform().position() - car->transform().position();
        EXPECT_LT(out.x * blocked, -0.9f) << "out on the free side";
        EXPECT_FALSE(overCar(*other, passengerObj->transform().position(), 0.3f));
        for (int f = 0; f < 60 * 40; ++f) {
            engine->frame(kFrame60);
            ASSERT_FALSE(overCar(*car, passengerObj->transform().position(), 0.25f)) << "frame " << f;
            ASSERT_FALSE(overCar(*other, passengerObj->transform().position(), 0.25f)) << "frame " << f;
        }
        EXPECT_LT(Vec3::distance(passengerObj->transform().position(), walkTarget->transform().position()), 0.05f)
            << "round the front of the car to where it was going";
    }
}

}  // namespace
}  // namespace curbside::test
