#pragma once
// How the four vehicles look: the garage's display models and the drivable
// templates of the level build from the same description, so vehicle i in the
// garage is the vehicle i the player then drives.
#include <string>
#include <string_view>

#include "game/GameFacts.h"
#include "platform/math/Math.h"
#include "platform/render/MeshKit.h"

namespace curbside::content {

struct VehicleLook {
    std::string_view name;  ///< shown in the garage
    CarShapeOptions shape;  ///< paint and dimensions for MeshKit::createCar
    Color cabinTint;        ///< roof/cabin colour (a taxi's sign, a sports car's dark roof)
};

using curbside::kVehicleCount;

/// The garage's vehicles in order: paint, length, width and height (m),
/// wheel radius and width (m); then the cabin's colour.
inline constexpr VehicleLook kVehicleLooks[kVehicleCount] = {
    // 0: small red hatchback (free)
    {"Hatch", {Color::rgb8(210, 44, 44), 3.7f, 1.7f, 1.48f, 0.32f, 0.26f}, Color::rgb8(60, 20, 20)},
    // 1: yellow taxi with a dark roof
    {"City Cab", {Color::rgb8(250, 196, 22), 4.6f, 1.82f, 1.5f, 0.35f, 0.26f}, Color::rgb8(40, 40, 40)},
    // 2: tall green pickup/SUV on big, wide wheels
    {"Ranger 4x4", {Color::rgb8(46, 120, 78), 4.9f, 2.0f, 1.9f, 0.44f, 0.32f}, Color::rgb8(30, 60, 40)},
    // 3: low, wide blue sports car
    {"Comet GT", {Color::rgb8(28, 92, 222), 4.5f, 1.96f, 1.18f, 0.36f, 0.3f}, Color::rgb8(20, 20, 30)},
};

/// Vehicle `index`'s look; an index out of range gets the free hatchback's.
inline VehicleLook vehicleLook(int index) { return kVehicleLooks[index > 0 && index < kVehicleCount ? index : 0]; }

/// Builds vehicle `index`'s body as a MeshKit car with its cabin colour and
/// trim (taxi roof sign, roof rails, rear wing). No physics: the caller adds
/// what it needs. The root faces +z with its origin on the ground.
CarShape createVehicleModel(int index, const std::string& name, Transform* parent = nullptr);

}  // namespace curbside::content
