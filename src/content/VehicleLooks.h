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

/// Vehicle 0: small red hatchback (free). 1: yellow taxi. 2: green pickup/SUV.
/// 3: low blue sports car.
inline VehicleLook vehicleLook(int index) {
    switch (index) {
    case 1: {
        CarShapeOptions o;
        o.paint = Color::rgb8(250, 196, 22);
        o.length = 4.6f;
        o.width = 1.82f;
        o.height = 1.5f;
        o.wheelRadius = 0.35f;
        return {"City Cab", o, Color::rgb8(40, 40, 40)};
    }
    case 2: {
        CarShapeOptions o;
        o.paint = Color::rgb8(46, 120, 78);
        o.length = 4.9f;
        o.width = 2.0f;
        o.height = 1.9f;
        o.wheelRadius = 0.44f;
        o.wheelWidth = 0.32f;
        return {"Ranger 4x4", o, Color::rgb8(30, 60, 40)};
    }
    case 3: {
        CarShapeOptions o;
        o.paint = Color::rgb8(28, 92, 222);
        o.length = 4.5f;
        o.width = 1.96f;
        o.height = 1.18f;
        o.wheelRadius = 0.36f;
        o.wheelWidth = 0.3f;
        return {"Comet GT", o, Color::rgb8(20, 20, 30)};
    }
    default: {
        CarShapeOptions o;
        o.paint = Color::rgb8(210, 44, 44);
        o.length = 3.7f;
        o.width = 1.7f;
        o.height = 1.48f;
        o.wheelRadius = 0.32f;
        return {"Hatch", o, Color::rgb8(60, 20, 20)};
    }
    }
}

/// Builds vehicle `index`'s body as a MeshKit car with its cabin colour and
/// trim (taxi roof sign, roof rails, rear wing). No physics: the caller adds
/// what it needs. The root faces +z with its origin on the ground.
CarShape createVehicleModel(int index, const std::string& name, Transform* parent = nullptr);

}  // namespace curbside::content
