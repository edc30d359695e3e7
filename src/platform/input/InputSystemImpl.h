#pragma once
// The input system's private parts, shared by its files:
//   InputSystem.cpp  set-up, the frame's order, what `Input` reads, the other sources, the bindings' files
//   InputEvents.cpp  the platform's events, a family at a time, into held keys, the mouse, fingers, pads, the sensor
//   InputUpdate.cpp  those, once a frame, into the named axes and buttons, the pointer and the tilt
// Only those files include this header: it brings in SDL, which the public header keeps out.
#include <SDL2/SDL.h>

#include <cmath>
#include <map>
#include <vector>

#include "platform/input/InputSystem.h"

namespace curbside {

struct InputSystem::Platform {
    std::vector<SDL_Event> queue;
    bool subsystemsOpen = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::map<SDL_SensorID, SDL_Sensor*> accelerometers;
};

/// Whichever of the two is further from 0.
inline float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace curbside
