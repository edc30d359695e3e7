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

namespace curbside::test {

inline void expectPose(const GameObject& actual, const GameObject& expected) {
    const Vec3 p = actual.transform().position(), q = expected.transform().position();
    EXPECT_NEAR(p.x, q.x, 1e-4f);
    EXPECT_NEAR(p.y, q.y, 1e-4f);
    EXPECT_NEAR(p.z, q.z, 1e-4f);
    const Quat r = actual.transform().rotation(), s = expected.transform().rotation();
    EXPECT_NEAR(std::abs(r.x * s.x + r.y * s.y + r.z * s.z + r.w * s.w), 1.0f, 1e-4f) << "rotation differs";
}

class PassengerScene : public testing::EngineTest {
protected:
    G_manager* gm = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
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
    GameObject *marker = nullptr, *dropArea = nullptr, *arrow1 = nullptr, *arrow2 = nullptr;
    static constexpr float kWalkSpeed = 1.5f;

    static GameObject* at(GameObject* o, Vec3 p, float yaw = 0) {
        o->transform().setPosition(p);
        o->transform().setRotation(Quat::angleAxis(yaw, Vec3::up()));
        return o;
    }

    /// The car faces +z with its right-hand (kerb-side) door spot
    /// `doorDistance` straight ahead (+z) of the waiting passenger.
    void build(float doorDistance) {
        Log::clear();
        engine.reset();  // a test may build the scene more than once
        engine = std::make_unique<Engine>();
        engine->addSystem(std::make_unique<PhysicsSystem>());

        gm = engine->createObject("GameManager")->addComponent<G_manager>();
        gm->setEnabled(false);

        // Door spot: 0.45 m out from the body's side, a little ahead of its middle.
        car = at(engine->createObject("Car"), {-(0.9f + 0.45f), 0, doorDistance - 2.1f * 0.15f});
        car->tag = "Player";
        body = car->addComponent<Rigidbody>();
        body->useGravity = false;
        car->addComponent<BoxCollider>()->size = {1.8f, 1.0f, 4.2f};
        controller = car->addComponent<VehicleController>();
        G_manager::car = car;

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

        marker = engine->createObject("ParkArea");
        marker->addComponent<MeshRenderer>()->material().color = Color::green();
        dropArea = at(engine->createObject("DropArea"), {50, 0, 1.5f}, 180);
        arrow1 = at(engine->createObject("Arrow"), {0, 3, 0});
        arrow2 = at(engine->createObject("ArrowDrop"), {50, 3, 0}, 45);
        zone = engine->createObject("Pick_Drop_1")->addComponent<CarParking>();
        zone->parkArea = marker;
        zone->dropArea = dropArea;
        zone->pointingarrow1 = arrow1;
        zone->pointingarrow2 = arrow2;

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
    float distanceToDoor() const { return Vec3::distance(passengerObj->transform().position(), door()); }
};

}  // namespace curbside::test
