#pragma once
// What each garage vehicle really does, measured by driving its template on
// flat ground with the keys, as a player would. The garage shows the kept
// figures (kHandlingFigures in the .cpp); a test measures them again, so a
// change of tuning that is not re-measured fails the suite.
#include <memory>

#include "platform/math/Math.h"

namespace curbside {
class Engine;
class GameObject;
class InputSystem;
class Rigidbody;
class VehicleController;
}  // namespace curbside

namespace curbside::content {

struct HandlingFigures {
    float topSpeed = 0;       ///< m/s after 40 s flat out
    float zeroTo50 = 0;       ///< s from a standstill to 50 km/h
    float turningCircle = 0;  ///< m, diameter the body centre sweeps at full lock and about 8 km/h
};

/// The figures kept for garage vehicle `index` (clamped to 0..3).
const HandlingFigures& keptHandlingFigures(int index);

/// Measures them afresh (about a minute of simulated driving, headless).
HandlingFigures measureHandlingFigures(int index);

/// One vehicle on an endless flat ground in an engine of its own, engine
/// started, driven by key presses through the input system (the keys, not
/// the wheel or tilt, for as long as it lives).
class HandlingTrack {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// `wall`: a wall square across the way 40 m ahead.
    explicit HandlingTrack(int vehicle, bool wall = false);
    ~HandlingTrack();

    void key(const char* name, bool down);
    void run(float seconds);
    float speed() const;    ///< m/s forward
    float heading() const;  ///< degrees
    Vec3 position() const;
    Rigidbody* body() const;
    /// Holds gas until `mps`, then lets go of it.
    void reach(float mps);

private:
    std::unique_ptr<Engine> engine_;
    InputSystem* input_ = nullptr;
    GameObject* car_ = nullptr;
    VehicleController* vc_ = nullptr;
    bool wheel_, tilt_;  // the steering settings to put back
};

}  // namespace curbside::content
