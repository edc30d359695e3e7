/*
 * Turns one entry of the look table into a car: MeshKit builds the body from the entry's
 * dimensions, the cabin gets its tint, and the trim that belongs to the index is hung on the root.
 * Most trim is placed from those same dimensions, so it follows when they change.
 */
#include "content/VehicleLooks.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

CarShape createVehicleModel(int index, const std::string& name, Transform* parent) {
    const VehicleLook look = vehicleLook(index);
    const CarShapeOptions& o = look.shape;
    CarShape car = MeshKit::createCar(name, o, parent);
    if (car.cabin)
        if (auto* r = car.cabin->getComponent<MeshRenderer>()) r->setMaterial(MeshKit::sharedMaterial(look.cabinTint));

    Transform* root = &car.root->transform();
    const float bodyBottom = o.wheelRadius * 0.55f;
    // Halfway between the underside and the roof. For the Comet GT the underside is 0.36 * 0.55 =
    // 0.198 and this is 0.198 + (1.18 - 0.198) / 2 = 0.689, the height the wing stands on.
    const float bodyTop = bodyBottom + (o.height - bodyBottom) * 0.5f;
    const float roofZ = -o.length * 0.08f;
    auto part = [&](const char* partName, Vec3 size, Vec3 at, Color c) {
        GameObject* g = MeshKit::createShape(partName, MeshKit::box(size), c, root);
        g->transform().setLocalPosition(at);
        return g;
    };
    // An index out of range has the hatchback's look by now and falls to default, so it gets no
    // trim, just like index 0.
    switch (index) {
    case 1:  // roof sign
        part("TaxiSign", {0.62f, 0.2f, 0.26f}, {0, o.height + 0.1f, roofZ}, Color::rgb8(255, 245, 200));
        break;
    case 2:  // roof rails
        part("RoofRailLeft", {0.06f, 0.08f, o.length * 0.3f}, {-o.width * 0.3f, o.height + 0.04f, roofZ},
             Color::rgb8(30, 30, 30));
        part("RoofRailRight", {0.06f, 0.08f, o.length * 0.3f}, {o.width * 0.3f, o.height + 0.04f, roofZ},
             Color::rgb8(30, 30, 30));
        break;
    case 3:  // rear wing on two posts
        part("Wing", {o.width * 0.9f, 0.05f, 0.34f}, {0, bodyTop + 0.2f, -o.length * 0.45f}, look.cabinTint);
        part("WingPostLeft", {0.06f, 0.2f, 0.1f}, {-o.width * 0.3f, bodyTop + 0.09f, -o.length * 0.45f},
             look.cabinTint);
        part("WingPostRight", {0.06f, 0.2f, 0.1f}, {o.width * 0.3f, bodyTop + 0.09f, -o.length * 0.45f},
             look.cabinTint);
        break;
    default: break;
    }
    return car;
}

}  // namespace curbside::content
