#pragma once
// How far and how fast the player's car went in this level run, for the run
// report's "player" section, so a scripted tap or roll can be measured from
// outside the game. Distance is the body's path over the ground (height left
// out, so the drop onto the road at spawn does not count); movements under
// `stepLength` are gathered until they add up, so a car settling on its
// springs reads as standing.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class PlayerOdometer : public Behaviour {
public:
    float stepLength = 0.005f;  ///< m the car must move from the last counted point before it counts

    double odometer() const { return odometer_; }        ///< m
    double maxSpeedKmh() const { return maxSpeedKmh_; }  ///< km/h, forward or backward

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

private:
    void publish() const;

    const void* car_ = nullptr;  // the car the anchor belongs to (a respawn starts a new path)
    Vec3 anchor_{};
    double odometer_ = 0;
    double maxSpeedKmh_ = 0;
};

}  // namespace curbside
