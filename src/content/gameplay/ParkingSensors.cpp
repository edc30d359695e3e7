/*
 * Each frame update() picks the bumper by gear, has measure() find the nearest obstacle from it,
 * turns that distance into a repeat time with intervalFor(), and beeps once sinceBeep_ has reached
 * it. The sound comes from a child object made in awake() and moved before each beep.
 */
#include "content/gameplay/ParkingSensors.h"

#include <algorithm>
#include <cmath>

#include "game/progress/PrefKeys.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::content {

bool ParkingSensors::muted() { return Prefs::getInt(PrefKeys::ParkSensorsOff) == 1; }
void ParkingSensors::setMuted(bool m) { Prefs::setInt(PrefKeys::ParkSensorsOff, m ? 1 : 0); }

void ParkingSensors::awake() {
    controller_ = getComponent<VehicleController>();
    // On a point of its own that moves to the bumper corner in question; it
    // pans but does not fade, since the view may hang well behind the car.
    auto* s = createObject("SensorBeep", &transform())->addComponent<AudioSource>();
    s->clip = AudioLibrary::get(AudioLibrary::kSensor);
    s->playOnAwake = false;
    s->volume = 0.6f;
    s->spatialBlend = 1;
    s->minDistance = 30;
    s->maxDistance = 60;
    source_ = s;
}

float ParkingSensors::intervalFor(float d) const {
    if (d >= range) return 0;
    if (d <= steadyWithin) return 0.075f;  // about the beep's own length: one tone
    return 0.1f + (d - steadyWithin) / (range - steadyWithin) * 0.55f;
}

// With nothing in reach it returns 1e9 and leaves sideOut as it was.
float ParkingSensors::measure(bool forward, float& sideOut) const {
    const Transform& t = transform();
    const Vec3 dir = forward ? t.forward() : t.forward() * -1.0f;
    // Rays start 5 cm inside the bumper's face, so a reading is 5 cm longer than the real gap.
    const Vec3 bumper = t.position() + dir * (length * 0.5f - 0.05f) + Vec3{0, 0.5f, 0};
    float best = 1e9f;
    for (float side : {-0.4f, 0.0f, 0.4f}) {
        const Vec3 from = bumper + t.right() * (side * width);
        for (const RaycastHit& h : Physics::raycastAll(from, dir, range)) {
            const GameObject* o = h.gameObject();
            if (!o || o == &gameObject() || o->transform().isChildOf(&t)) continue;
            if (h.distance < best) {
                best = h.distance;
                sideOut = side / 0.4f;
            }
            // The first hit that is not the car itself ends this ray, which relies on raycastAll
            // listing hits nearest first.
            break;
        }
    }
    return best;
}

void ParkingSensors::update() {
    VehicleController* vc = controller_.get();
    // Time builds up during silence too, so an obstacle coming into range after a pause beeps at
    // once.
    sinceBeep_ += Time::deltaTime();
    const bool watching = vc && vc->enabled() && vc->engineRunning() && std::fabs(vc->forwardSpeed()) < maxSpeed;
    const bool forward = vc && vc->gear() >= 0;
    nearest_ = watching ? measure(forward, side_) : 1e9f;
    const float every = intervalFor(nearest_);
    if (every <= 0 || muted()) return;
    if (sinceBeep_ >= every) {
        sinceBeep_ = 0;
        ++beeps_;
        if (AudioSource* s = source_.get()) {
            s->transform().setLocalPosition({side_ * width * 0.5f, 0.5f, (forward ? 0.5f : -0.5f) * length});
            s->playOneShot(s->clip);
        }
    }
}

}  // namespace curbside::content
