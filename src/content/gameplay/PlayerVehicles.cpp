#include "content/gameplay/PlayerVehicles.h"

#include <string>

#include "content/VehicleHandling.h"
#include "content/VehicleLooks.h"
#include "content/gameplay/ParkingFit.h"
#include "content/gameplay/ParkingSensors.h"
#include "content/links/WheelVisual.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::content {

namespace {

GameObject* band(const char* name, Transform* parent, Vec3 size, Vec3 center) {
    GameObject* o = createObject(name, parent);
    o->tag = name;
    auto* box = o->addComponent<BoxCollider>();
    box->size = size;
    box->center = center;
    return o;
}

GameObject* buildVehicle(int index) {
    const VehicleLook look = vehicleLook(index);
    const CarShapeOptions& o = look.shape;
    const VehicleHandling& h = vehicleHandling(index);
    CarShape shape = createVehicleModel(index, "PlayerVehicle" + std::to_string(index));
    GameObject* root = shape.root;
    root->tag = "Player";
    Transform* rt = &root->transform();

    auto* rb = root->addComponent<Rigidbody>();
    rb->mass = h.massKg;
    rb->drag = h.drag;
    rb->angularDrag = 0.5f;
    // A knock sends the car back a little instead of stopping it dead.
    rb->bounciness = 0.12f;
    // Low and a touch forward: stable in turns, no tipping over the kerb.
    rb->centerOfMass = {0, o.wheelRadius + 0.05f, 0.1f};

    const float hullBottom = o.wheelRadius * 0.9f;
    const float hullTop = o.height * 0.82f;
    auto* hull = root->addComponent<BoxCollider>();
    hull->size = {o.width, hullTop - hullBottom, o.length};
    hull->center = {0, (hullBottom + hullTop) * 0.5f, 0};

    const float split = hullBottom + (hullTop - hullBottom) * 0.45f;
    // What traffic probes for: it must stand proud of the hull all round and
    // reach down below it, or a probe meets the (untagged) hull first and the
    // car drives on into the player's side.
    const float bandBottom = o.wheelRadius * 0.6f;
    band(kSecondColliderName, rt, {o.width + 0.1f, split - bandBottom, o.length + 0.1f},
         {0, (bandBottom + split) * 0.5f, 0});
    band(kPlayerBodyName, rt, {o.width + 0.06f, hullTop - split, o.length * 0.9f}, {0, (split + hullTop) * 0.5f, 0});
    // What the parking zones feel for: the middle of each bumper.
    addBumperProbes(root, o.length);

    // Each wheel collider on an object of its own at the top of its travel;
    // the mesh follows its pose every frame.
    constexpr float kTravel = 0.25f;
    const char* names[4] = {"WheelCollider_FL", "WheelCollider_FR", "WheelCollider_RL", "WheelCollider_RR"};
    for (size_t i = 0; i < 4; ++i) {
        GameObject* meshObj = shape.wheels[i];
        if (!meshObj) continue;
        Vec3 at = meshObj->transform().localPosition();
        GameObject* wo = createObject(names[i], rt);
        wo->transform().setLocalPosition({at.x, at.y + kTravel * 0.7f, at.z});
        auto* w = wo->addComponent<WheelCollider>();
        w->radius = o.wheelRadius;
        w->suspensionDistance = kTravel;
        w->frictionSlip = h.tyreGrip;
        auto* vis = wo->addComponent<WheelVisual>();
        vis->wheel = w;
        vis->mesh = &meshObj->transform();
    }

    auto* vc = root->addComponent<VehicleController>();
    vc->tuning = h.drive;
    auto* sensors = root->addComponent<ParkingSensors>();
    sensors->length = o.length;
    sensors->width = o.width;
    return root;
}

}  // namespace

Template playerVehicleTemplate(int index) {
    return [index] { return buildVehicle(index); };
}

}  // namespace curbside::content
