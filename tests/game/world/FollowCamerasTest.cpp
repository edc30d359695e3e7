// The smoothed follower and the tunnel volumes that switch the driving view.
#include <gtest/gtest.h>

#include <string>

#include "game/camera/CameraFollow.h"
#include "game/camera/Tunnel_camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsTestWorld.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside::test {
namespace {

// --- CameraFollow ---------------------------------------------------------------

struct FollowFixture : ::testing::Test {
    Engine engine;
    GameObject* target = nullptr;
    GameObject* follower = nullptr;
    CameraFollow* follow = nullptr;
    Quat sceneRotation = Quat::euler({20, 70, 5});

    void SetUp() override {
        target = createObject("Target");
        target->transform().setPosition({10, 0, 10});
        follower = createObject("Follower");
        follower->transform().setPosition({13, 6, 8});  // offset (3, -2) across the ground, 6 m up
        follower->transform().setRotation(sceneRotation);
        follow = follower->addComponent<CameraFollow>();
        follow->target = &target->transform();
    }
    Vec3 at() const { return follower->transform().position(); }
};

TEST_F(FollowFixture, KeepsTheSceneOffsetItsHeightAndItsRotation) {
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(follow->XOffset, 3);
    EXPECT_FLOAT_EQ(follow->ZOffset, -2);

    target->transform().setPosition({40, 12, -30});
    target->transform().setRotation(Quat::euler({0, 135, 0}));
    engine.runFrames(120);  // two seconds at 60 frames a second: converged
    EXPECT_NEAR(at().x, 43, 1e-3f);
    EXPECT_NEAR(at().z, -32, 1e-3f);
    EXPECT_FLOAT_EQ(at().y, 6);  // the target's height is not taken up
    const Quat r = follower->transform().rotation();
    EXPECT_FLOAT_EQ(r.x, sceneRotation.x);
    EXPECT_FLOAT_EQ(r.y, sceneRotation.y);
    EXPECT_FLOAT_EQ(r.z, sceneRotation.z);
    EXPECT_FLOAT_EQ(r.w, sceneRotation.w);
}

TEST_F(FollowFixture, ClosesAShareOfTheGapEachFrameAndSnapsAtTwentyFramesASecondOrFewer) {
    struct Row {
        float frame;     // seconds
        float fraction;  // of the gap closed in one frame
    };
    const Row rows[] = {
        {1.0f / 60.0f, 20.0f / 60.0f},
        {1.0f / 30.0f, 20.0f / 30.0f},
        {0.05f, 1.0f},  // 20 frames a second
        {0.1f, 1.0f},   // slower still: never past the target
    };
    engine.runFrames(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        follower->transform().setPosition({13, 6, 8});
        target->transform().setPosition({10 + 20, 0, 10});  // gap of 20 m along x
        engine.frame(row.frame);
        EXPECT_NEAR(at().x, 13 + 20 * row.fraction, 1e-3f);
        EXPECT_NEAR(at().z, 8, 1e-4f);
    }
}

TEST_F(FollowFixture, WithoutATargetItStaysAndPicksUpOneThatAppearsLater) {
    follow->target = nullptr;
    engine.runFrames(5);
    EXPECT_FLOAT_EQ(at().x, 13);
    EXPECT_FLOAT_EQ(at().z, 8);

    follow->target = &target->transform();
    target->transform().setPosition({0, 0, 0});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(follow->XOffset, 13);  // the offset it has when the target turns up
    EXPECT_FLOAT_EQ(follow->ZOffset, 8);
    target->transform().setPosition({5, 0, 5});
    engine.frame(0.05f);
    EXPECT_FLOAT_EQ(at().x, 18);
    EXPECT_FLOAT_EQ(at().z, 13);

    destroy(target);
    engine.runFrames(3);
    EXPECT_FLOAT_EQ(at().x, 18);  // target gone: it holds where it is
}

// --- Tunnel_camera --------------------------------------------------------------

class TunnelFixture : public ::testing::Test {
protected:
    PhysicsWorld w;
    VehicleCamera* cam = nullptr;
    Tunnel_camera* tunnel = nullptr;

    void SetUp() override {
        Log::clear();
        w.ground();
        GameObject* c = createObject("VHC_MainCamera");
        cam = c->addComponent<VehicleCamera>();
        GameObject* t = w.box("TunnelVolume", {0, 2, 30}, {8, 4, 20}, true);
        tunnel = t->addComponent<Tunnel_camera>();
    }
    /// A body sliding along +z through the volume, with `extra` colliders of its own.
    GameObject* slider(const std::string& name, const std::string& tag, float x, int extra) {
        GameObject* o = createObject(name);
        o->tag = tag;
        o->transform().setPosition({x, 1.0f, 5});
        auto* rb = o->addComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        o->addComponent<BoxCollider>()->size = {1.8f, 1.2f, 4};
        for (int i = 0; i < extra; ++i) {
            GameObject* part = createObject(name + "Part" + std::to_string(i), &o->transform());
            part->tag = "2ndCollider";
            part->addComponent<BoxCollider>()->size = {1.9f, 0.4f, 4.2f};
        }
        return o;
    }
    void slide(GameObject* o, float toZ) {
        while (o->transform().position().z < toZ) {
            o->transform().translate({0, 0, 0.2f});
            w.steps(1);
        }
    }
    int mode() const { return static_cast<int>(cam->cameraMode()); }
};

TEST_F(TunnelFixture, EachPassageShowsTheNextViewInsideAndGivesTheOldOneBackOutside) {
    GameObject* car = slider("Car", "Player", 0, 3);
    w.steps(2);
    EXPECT_EQ(mode(), 0);
    slide(car, 30);  // in: four colliders cross the boundary, one new view
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(tunnel->playerCollidersInside(), 4);
    slide(car, 55);  // out the far end: the view from before
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(tunnel->playerCollidersInside(), 0);

    // Passages do not walk the view round, from whichever view the player drives in.
    for (int start : {0, 2, 3}) {
        SCOPED_TRACE(start);
        cam->setCameraMode(static_cast<VehicleCamera::Mode>(start));
        for (int pass = 0; pass < 2; ++pass) {
            car->transform().setPosition({0, 1, 5});
            w.steps(2);
            slide(car, 30);
            EXPECT_EQ(mode(), (start + 1) % VehicleCamera::kModeCount);
            slide(car, 55);
            EXPECT_EQ(mode(), start);
        }
    }
}

TEST_F(TunnelFixture, AViewChosenInsideIsKeptOnTheWayOut) {
    GameObject* car = slider("Car", "Player", 0, 1);
    slide(car, 30);
    EXPECT_EQ(mode(), 1);
    cam->setCameraMode(VehicleCamera::Mode::Hood);  // the player presses VIEW in the tunnel
    slide(car, 55);
    EXPECT_EQ(mode(), 3);
}

TEST_F(TunnelFixture, TrafficAndOtherBodiesLeaveThePlayersViewAlone) {
    for (const char* tag : {"Traffic_Car", "Untagged", "2ndCollider"}) {
        SCOPED_TRACE(tag);
        GameObject* o = slider(std::string("Other") + tag, tag, 2.5f, 1);
        slide(o, 55);
        EXPECT_EQ(mode(), 0);
        destroy(o);
        w.steps(1);
    }
    // The player's car entering while a traffic car is inside still counts once.
    GameObject* traffic = slider("Bus", "Traffic_Car", 2.5f, 0);
    slide(traffic, 30);
    GameObject* car = slider("Car", "Player", -2.5f, 2);
    slide(car, 30);
    EXPECT_EQ(mode(), 1);
}

TEST_F(TunnelFixture, AVehicleDestroyedInsideDoesNotHoldTheNextEntryBack) {
    GameObject* first = slider("Car", "Player", 0, 1);
    slide(first, 30);
    EXPECT_EQ(mode(), 1);
    destroy(first);
    w.steps(2);
    const int before = mode();
    GameObject* second = slider("Car2", "Player", 0, 1);
    slide(second, 30);
    EXPECT_EQ(mode(), before + 1);
}

TEST_F(TunnelFixture, WithNoDrivingCameraAnEntrySaysSoAndNothingBreaks) {
    cam->setEnabled(false);  // the passenger's viewpoints borrow the camera this way
    GameObject* car = slider("Car", "Player", 0, 0);
    slide(car, 30);
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(Log::count("Tunnel_camera: no driving camera to switch"), 1);
}

}  // namespace
}  // namespace curbside::test
