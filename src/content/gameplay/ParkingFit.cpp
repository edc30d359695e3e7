#include "content/gameplay/ParkingFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace curbside::content {

namespace {

constexpr float kBoxHeight = 2.0f;  // from the ground to above any bonnet

// Where a bumper probe's centre may be, along the bay (z), for the nose's box
// and for the tail's: the nose's face short of the back line's inner edge, the
// tail's face past the side lines' open ends.
struct Window {
    float lo, hi;
};
Window frontWindow(float bayLength) {
    const float face = bayLength * 0.5f - kBayLineWidth * 0.5f;
    return {face - kBumperWindow - kProbeInset, face - kProbeInset};
}
Window rearWindow(float bayLength) {
    const float face = -bayLength * 0.5f;
    return {face + kProbeInset, face + kBumperWindow + kProbeInset};
}

// The box that a probe cube overlaps exactly when its centre is in the window.
BayBox boxFor(Window w, float slack) {
    const float half = kProbeSize * 0.5f;
    return {{0, kBoxHeight * 0.5f, (w.lo + w.hi) * 0.5f}, {2 * (slack - half), kBoxHeight, (w.hi - w.lo) - 2 * half}};
}

void probe(GameObject* vehicle, const char* name, float z) {
    GameObject* p = createObject(name, &vehicle->transform());
    p->tag = "Player";
    p->transform().setLocalPosition({0, kProbeHeight, z});
    auto* box = p->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {kProbeSize, kProbeSize, kProbeSize};
    box->layer = kParkProbeLayer;
}

// How far a probe is from its window: 0 on the centre line, 1 at the side
// edge, beyond 1 once it is out (sideways, or along the bay by a unit a
// couple of metres long).
float miss(Vec3 p, Window w, float slack) {
    const float across = std::fabs(p.x) / slack;
    const float along = std::max({0.0f, w.lo - p.z, p.z - w.hi});
    return along > 0 ? std::max(across, 1.0f + along * 0.5f) : across;
}

}  // namespace

float parkSlack(float bayWidth) {
    const float room = (bayWidth - kBayLineWidth - kWidestVehicle) * 0.5f;
    return std::clamp(room, kProbeSize, kParkSlack);
}

BayBox frontZoneBox(float bayWidth, float bayLength) { return boxFor(frontWindow(bayLength), parkSlack(bayWidth)); }
BayBox rearZoneBox(float bayWidth, float bayLength) { return boxFor(rearWindow(bayLength), parkSlack(bayWidth)); }

void separateParkingLayers() {
    for (int layer = 0; layer < 32; ++layer) {
        if (layer != kParkProbeLayer) Physics::ignoreLayerCollision(kParkZoneLayer, layer);
        if (layer != kParkZoneLayer) Physics::ignoreLayerCollision(kParkProbeLayer, layer);
    }
}

void addBumperProbes(GameObject* vehicle, float length) {
    probe(vehicle, kProbeFrontName, length * 0.5f - kProbeInset);
    probe(vehicle, kProbeRearName, -(length * 0.5f - kProbeInset));
}

ParkFit parkFit(Vec3 bayCentre, Quat bayRotation, Vec3 frontWorld, Vec3 rearWorld, float bayWidth, float bayLength) {
    const float slack = parkSlack(bayWidth);
    const Quat toBay = bayRotation.inverse();
    const Vec3 f = toBay * (frontWorld - bayCentre);
    const Vec3 r = toBay * (rearWorld - bayCentre);
    const Window fw = frontWindow(bayLength), rw = rearWindow(bayLength);
    // Nose in (the front probe in box 1) or backed in (the rear probe there).
    const bool noseIn = f.z >= r.z;
    const Vec3 deep = noseIn ? f : r;     // the probe at the back line's end
    const Vec3 shallow = noseIn ? r : f;  // the one at the open end
    const float e = std::max(miss(deep, fw, slack), miss(shallow, rw, slack));

    ParkFit out;
    out.inside = e <= 1.0f;
    const float pct = e <= 1.0f ? 100.0f - 25.0f * e : 75.0f - 37.5f * (e - 1.0f);
    out.percent = static_cast<int>(std::lround(std::clamp(pct, 0.0f, 100.0f)));
    // Accepted: the gauge is filling, and a nudge now would only empty it.
    if (out.inside) return out;

    // The one correction that helps most, in the driver's own terms: the
    // furthest the car is out, along the bay or across it. A car a whole bay
    // to the side is told to move over, not further into the wrong bay.
    const float shortBy = std::max(fw.lo - deep.z, rw.lo - shallow.z);  // further into the bay
    const float overBy = std::max(deep.z - fw.hi, shallow.z - rw.hi);   // too far in
    const float sign = noseIn ? 1.0f : -1.0f;                           // bay +z as the car's forward
    const float centre = (deep.x + shallow.x) * 0.5f;
    const float skew = (deep.x - shallow.x) * 0.5f;
    const float along = std::max(shortBy, overBy);
    const float aside = std::fabs(centre) - slack;  // the car's middle past what still counts
    if (along > 0 && along >= aside) {
        out.hint = (shortBy >= overBy) == noseIn ? ParkFit::Hint::Forward : ParkFit::Hint::Back;
    } else if (std::fabs(skew) > std::fabs(centre)) {
        out.hint = ParkFit::Hint::Straighten;
    } else {
        // The bay's centre line lies to the car's right when the car stands to its left.
        out.hint = centre * sign < 0 ? ParkFit::Hint::Right : ParkFit::Hint::Left;
    }
    return out;
}

}  // namespace curbside::content
