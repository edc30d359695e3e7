#pragma once
// A parking zone's own bay: its size (what the read-out measures against)
// and painted lines over the car park's that light up as the car comes in,
// white while it is entering and green once it stands in both boxes, plus a
// column of light over the bay so the zone is seen from down the street.
// They live on the zone's root, so they show only while that zone is the
// active one.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include <vector>

#include "platform/math/Math.h"

namespace curbside {
class CarParking;
class GameObject;
class MeshRenderer;
}  // namespace curbside

namespace curbside::content {

class BayLights : public Behaviour {
public:
    float width = 3.2f;   ///< m between the side lines' centres
    float length = 5.6f;  ///< m from the open end to the back line
    Color idle;           ///< the zone's own colour
    Ref<CarParking> box1, box2;
    std::vector<Ref<MeshRenderer>> lines;
    Ref<GameObject> beacon;
    float beaconHidesWithin = 14.0f;  ///< m: close up the column would only stand in the way of the view

    /// 0 idle, 1 the car is coming into the bay, 2 it is in both boxes.
    int state() const { return state_; }

    void update() override;

private:
    int state_ = -1;
};

/// Adds the lines, the beacon and the behaviour to the zone root `zone`
/// (its frame is the bay's: x to the parked car's right, z ahead).
BayLights* addBayLights(GameObject* zone, float width, float length, Color idle, CarParking* box1, CarParking* box2);

}  // namespace curbside::content
