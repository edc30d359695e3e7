#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace curbside {

namespace {
float headingOf(const Transform& t) {
    Vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0;
    return std::atan2(f.x, f.z) * kRad2Deg;
}
// Fraction of the way to close in `dt` at `sharpness` per second, frame-rate independent.
float approach(float sharpness, float dt) { return 1.0f - std::exp(-sharpness * dt); }
}  // namespace

void VehicleCamera::NextCameraMode() { mode_ = static_cast<Mode>((static_cast<int>(mode_) + 1) % kModeCount); }

void VehicleCamera::setCameraMode(Mode m) { mode_ = m; }

void VehicleCamera::onEnable() {
    // Pick up from wherever the camera was left; only the heading starts fresh.
    if (Transform* t = target.get()) heading_ = headingOf(*t);
    placed_ = true;
    anchored_ = false;
}

void VehicleCamera::snap() {
    if (Transform* t = target.get()) heading_ = headingOf(*t);
    place(0, true);
}

void VehicleCamera::lateUpdate() {
    // On a desktop the C key does what the on-screen view button does.
    if (Input::getButtonDown("View")) NextCameraMode();
    place(Time::deltaTime(), !placed_);
}

void VehicleCamera::place(float dt, bool immediate) {
    Transform* t = target.get();
    if (!t) return;
    placed_ = true;
    Transform& self = transform();
    const Vec3 carPos = t->position();
    const float carHeading = headingOf(*t);
    // Ordinary turns keep a gentle lag; a sudden spin (a crash, a knock from
    // traffic) would leave the view off to one side, drifting round for a
    // second, so past headingLag the view closes in the faster the further off.
    const float off = maths::deltaAngle(heading_, carHeading);
    const float boost = headingLag > 0 ? 1.0f + std::max(0.0f, std::fabs(off) - headingLag) / headingLag : 1.0f;
    heading_ = immediate ? carHeading : heading_ + off * approach(headingSharpness * boost, dt);
    const float k = immediate ? 1.0f : approach(positionSharpness, dt);

    switch (mode_) {
    case Mode::Chase:
    case Mode::FarChase: {
        Vec3 offset = mode_ == Mode::Chase ? chaseOffset : farChaseOffset;
        Quat frame = Quat::angleAxis(heading_, Vec3::up());
        // The camera hangs off a point that trails the car's travel and
        // swings round it by heading_ alone: a spin is followed along an arc
        // at the heading's pace, not across a chord at the position's.
        if (!anchored_) anchor_ = self.position() - frame * offset;
        anchored_ = true;
        anchor_ = Vec3::lerp(anchor_, carPos, k);
        Vec3 pos = anchor_ + frame * offset;
        Vec3 aim = carPos + frame * Vec3{0, 1.0f, lookAhead};
        self.setPosition(pos);
        if ((aim - pos).sqrLength() > 1e-6f) self.setRotation(Quat::lookRotation(aim - pos));
        break;
    }
    case Mode::TopDown: {
        anchored_ = false;
        // Straight down over the car, north (+z) up the screen: a parking
        // view that neither lags nor turns, so the car stays in the middle
        // and the bay's lines keep still while it is steered in.
        self.setPosition(carPos + Vec3{0, topDownHeight, 0});
        self.setRotation(Quat::angleAxis(90.0f, Vec3::right()));
        break;
    }
    case Mode::Hood:
        anchored_ = false;
        // Bolted to the car: no lag.
        self.setPosition(t->transformPoint(hoodOffset));
        self.setRotation(t->rotation());
        break;
    }
}

}  // namespace curbside
