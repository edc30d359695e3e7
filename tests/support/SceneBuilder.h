#pragma once
// The pieces the game-logic fixtures build their small scenes from, on an
// engine of the test's own: an engine with physics, placed objects, the
// player's car, the level run manager as a mere holder of flags and the
// marks a parking zone points the player with. One
// place, so a change to what the player's car is reaches every fixture.
#include <memory>
#include <string>

#include "game/level/CarParking.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::test {

/// A fresh engine with a physics world; any engine before it must be gone
/// already, since one engine runs at a time.
inline std::unique_ptr<Engine> physicsEngine() {
    auto engine = std::make_unique<Engine>();
    engine->addSystem(std::make_unique<PhysicsSystem>());
    return engine;
}

/// Puts `o` at `p`, turned `yaw` degrees about the vertical; returns `o`.
inline GameObject* at(GameObject* o, Vec3 p, float yaw = 0) {
    o->transform().setPosition(p);
    o->transform().setRotation(Quat::angleAxis(yaw, Vec3::up()));
    return o;
}

/// An object tagged "Player" at `p`: what followers, the radar and the
/// minimap look for. No body: for tests where the car is only a position.
inline GameObject* playerObject(Engine& engine, std::string name, Vec3 p) {
    GameObject* o = engine.createObject(std::move(name));
    o->tag = "Player";
    o->transform().setPosition(p);
    return o;
}

/// The level run manager as a holder of flags only ("GameManager",
/// disabled): its per-frame work is tested elsewhere.
inline G_manager* idleRunManager(Engine& engine) {
    G_manager* gm = engine.createObject("GameManager")->addComponent<G_manager>();
    gm->setEnabled(false);
    return gm;
}

/// What a parking or boarding fixture shares: the idle run manager and the
/// player's car with a body, a hull and a controller, registered as the
/// run's car. Fixtures take it on as a base and reach the members by name.
struct CarScene {
    /// The hull of the player's car: 1.8 m wide, 1 m high, 4.2 m long.
    static constexpr Vec3 kHull{1.8f, 1.0f, 4.2f};

    G_manager* gm = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;

    /// The run manager, then the car ("Car") at `p` facing `yaw`, floating:
    /// gravity off, so a test moves it where it wants it.
    void buildCarScene(Engine& engine, Vec3 p, float yaw = 0) {
        gm = idleRunManager(engine);
        car = at(engine.createObject("Car"), p, yaw);
        car->tag = "Player";
        body = car->addComponent<Rigidbody>();
        body->useGravity = false;
        car->addComponent<BoxCollider>()->size = kHull;
        controller = car->addComponent<VehicleController>();
        G_manager::car = car;
    }
};

/// The zone-wide references every parking box holds, made at the origin
/// for the fixture to place: the bay marker with the renderer whose colour
/// shows the parking state, the drop-off area and the two guiding arrows.
struct ZoneMarks {
    GameObject* marker = nullptr;  // "ParkArea"
    MeshRenderer* markerRenderer = nullptr;
    GameObject* dropArea = nullptr;  // "DropArea"
    GameObject* arrow1 = nullptr;    // "Arrow", to the pick-up
    GameObject* arrow2 = nullptr;    // "ArrowDrop", to the drop-off

    void buildZoneMarks(Engine& engine) {
        marker = engine.createObject("ParkArea");
        markerRenderer = marker->addComponent<MeshRenderer>();
        dropArea = engine.createObject("DropArea");
        arrow1 = engine.createObject("Arrow");
        arrow2 = engine.createObject("ArrowDrop");
    }
    /// Hands the marks to `box`.
    void wire(CarParking& box) const {
        box.parkArea = marker;
        box.dropArea = dropArea;
        box.pointingarrow1 = arrow1;
        box.pointingarrow2 = arrow2;
    }
};

}  // namespace curbside::test
