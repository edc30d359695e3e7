#pragma once
// What the parking sensors hear, seen: a small car from above with three bars at the end it is moving
// toward, lit nearer the closer the obstacle, for players who play muted or cannot hear the beeps.
// Shown only while the sensors watch (at parking speeds, with something in range), beeps muted or not.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"

namespace curbside::content {

class ParkingSensors;

class SensorBars : public Behaviour {
public:
    Ref<GameObject> shown;                  ///< the whole sign, hidden while nothing is near
    std::array<Ref<Image>, 3> front, back;  ///< nearest the car first

    /// Bars lit for an obstacle `d` metres off when the sensors reach `range`: 1 far off, 3 nearly touching.
    static int barsFor(float d, float range);

    void update() override;

private:
    Ref<ParkingSensors> sensors_;
    float sinceLook_ = 1e9f;
};

}  // namespace curbside::content
