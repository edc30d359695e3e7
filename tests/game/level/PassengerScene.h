#pragma once
// A small gameplay scene for the passenger: the player's car with a body, the
// camera rig and its viewpoints, the fade image, a parking-zone box holding
// the zone-wide references, and a disabled level run manager that only holds
// the flags (its per-frame work is tested elsewhere).
#include <gtest/gtest.h>

#include <memory>

#include "game/level/CarParking.h"
#include "game/level/Character_Animation.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "support/Harness.h"
#include "support/SceneBuilder.h"

namespace curbside::test {

inline void expectPose(const GameObject& actual, const GameObject& expected) {
    const Vec3 p = actual.transform().position(), q = expected.transform().position();
    EXPECT_NEAR(p.x, q.x, 1e-4f);
    EXPECT_NEAR(p.y, q.y, 1e-4f);
    EXPECT_NEAR(p.z, q.z, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. The dot is the cosine of half the angle between the two, so a tolerance of 1e-4
    // still accepts about 1.6 degrees.
    const Quat r = actual.transform().rotation(), s = expected.transform().rotation();
    EXPECT_NEAR(std::abs(r.x * s.x + r.y * s.y + r.z * s.z + r.w * s.w), 1.0f, 1e-4f) << "rotation differs";
}

class PassengerScene : public testing::EngineTest, protected CarScene, protected ZoneMarks {
protected:
    GameObject* passengerObj = nullptr;
    Character_Animation* passenger = nullptr;
    SkinnedMeshRenderer* figure = nullptr;
    Animator* animator = nullptr;
    Image* fade = nullptr;
    GameObject* rig = nullptr;            // vhc_cam
    GameObject* drivingCamObj = nullptr;  // "VHC_MainCamera", car_cam_pos
    VehicleCamera* drivingCam = nullptr;
    GameObject *viewPos1 = nullptr, *viewPos2 = nullptr, *startMark = nullptr;
    GameObject *dropPos = nullptr, *walkTarget = nullptr;
    CarParking* zone = nullptr;
    // Expected back as the animator's MoveSpeed, not as the ground covered: the tests measure 0.4
    // units a second towards the car and 0.3 away from it.
    static constexpr float kWalkSpeed = 1.5f;

    /// The car faces +z with its right-hand (kerb-side) door spot
    /// `doorDistance` straight ahead (+z) of the waiting passenger.
    void build(float doorDistance) {
        Log::clear();
        engine.reset();  // a test may build the scene more than once
        engine = physicsEngine();
        // Door spot: 0.45 m out from the body's side, a little ahead of its middle.
        buildCarScene(*engine, {-(0.9f + 0.45f), 0, doorDistance - 2.1f * 0.15f});

        rig = at(engine->createObject("CameraRig"), {3, 4, -6}, 10);
        startMark = engine->createObject("CameraStart");
        drivingCamObj = at(engine->createObject("VHC_MainCamera"), {0, 2.4f, -5.8f}, 5);
        drivingCam = drivingCamObj->addComponent<VehicleCamera>();
        viewPos1 = at(engine->createObject("Pos1"), {-4, 1.7f, 2}, 120);
        viewPos2 = at(engine->createObject("Pos2"), {46, 1.7f, 8}, -60);
        dropPos = at(engine->createObject("DropPos"), {52, 0, 3}, 90);
        walkTarget = at(engine->createObject("WalkTo"), {62, 0, 3});

        fade = engine->createObject("Fade")->addComponent<Image>();
        fade->setEnabled(false);

        buildZoneMarks(*engine);
        markerRenderer->material().color = Color::green();
        at(dropArea, {50, 0, 1.5f}, 180);
        at(arrow1, {0, 3, 0});
        at(arrow2, {50, 3, 0}, 45);
        zone = engine->createObject("Pick_Drop_1")->addComponent<CarParking>();
        wire(*zone);

        passengerObj = at(engine->createObject("Passenger"), {0, 0, 0}, 30);
        animator = passengerObj->addComponent<Animator>();
        figure = engine->createObject("Body", &passengerObj->transform())->addComponent<SkinnedMeshRenderer>();
        passenger = passengerObj->addComponent<Character_Animation>();
        passenger->point = &walkTarget->transform();
        passenger->drop_pos = dropPos;
        passenger->vhc_cam = rig;
        passenger->pos1 = startMark;
        passenger->car_cam_pos = drivingCamObj;
        passenger->m_animator = animator;
        passenger->speed = kWalkSpeed;
        passenger->fadingImage = fade;
    }

    void TearDown() override { engine.reset(); }

    /// Where the walk to the car ends.
    Vec3 door() const { return car->transform().position() + Vec3{0.9f + 0.45f, 0, 2.1f * 0.15f}; }
    // door() adds its offset unrotated, so this distance is right only while the car faces +z.
    float distanceToDoor() const { return Vec3::distance(passengerObj->transform().position(), door()); }
};

}  // namespace curbside::test
