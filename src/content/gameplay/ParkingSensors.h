#pragma once
// Parking sensors on the player's car: at parking speeds, rays from the
// bumper the car is moving toward feel for obstacles, and a beep repeats
// faster the closer the nearest one is, turning into one steady tone at a
// hand's breadth. Each beep comes from the corner of the bumper nearest the
// obstacle, so it is heard from that side. Off when the player mutes them in
// the settings.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class AudioSource;
class VehicleController;
}  // namespace curbside

namespace curbside::content {

class ParkingSensors : public Behaviour {
public:
    float length = 4.2f;        ///< m, bumper to bumper
    float width = 1.8f;         ///< m
    float range = 1.8f;         ///< m in front of the bumper where the beeping starts
    float steadyWithin = 0.3f;  ///< m: closer than this, the beeps run together
    float maxSpeed = 3.0f;      ///< m/s: faster than this is driving, not parking

    /// Nearest obstacle ahead of the bumper being watched (m); `range` or more when none.
    float nearest() const { return nearest_; }
    /// Time between beeps for an obstacle at `d` metres (s); 0 when out of range.
    float intervalFor(float d) const;
    int beeps() const { return beeps_; }
    static bool muted();
    static void setMuted(bool muted);

    void awake() override;
    void update() override;

private:
    /// Distance to the nearest obstacle ahead of the bumper; `side` gets
    /// where along the bumper it was felt (-1 left .. 1 right).
    float measure(bool forward, float& side) const;

    Ref<VehicleController> controller_;
    Ref<AudioSource> source_;
    float nearest_ = 1e9f;
    float side_ = 0;
    float sinceBeep_ = 1e9f;
    int beeps_ = 0;
};

}  // namespace curbside::content
