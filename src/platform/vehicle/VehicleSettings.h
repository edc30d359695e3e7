#pragma once
// How the player steers, class-wide and read every frame: by the on-screen
// wheel, by tilting the device, or (both false) by on-screen left/right buttons.

namespace curbside {

class VehicleSettings {
public:
    static bool steerByWheel;
    static bool steerByAccelerometer;
};

}  // namespace curbside
