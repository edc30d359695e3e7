/*
 * Adds up the distance the player's car covers on the ground plane, keeps its top speed, and
 * publishes both to the run report under "player". Height is ignored for both figures. Values are
 * written at the start, after each physics step that changes one, and on destruction.
 */
#include "game/level/PlayerOdometer.h"

#include <cmath>

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/host/RunReport.h"
#include "platform/physics/Rigidbody.h"

namespace curbside {

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
double rounded(double v, double scale) { return std::round(v * scale) / scale; }
}  // namespace

void PlayerOdometer::start() { publish(); }

void PlayerOdometer::fixedUpdate() {
    GameObject* car = G_manager::car.get();
    if (!car) return;
    const Vec3 at = flat(car->transform().position());
    // A newly seen car only sets the anchor, so the gap between two cars' positions is not counted
    // as driving.
    if (car != car_) {
        car_ = car;
        anchor_ = at;
    }
    bool changed = false;
    const float moved = Vec3::distance(anchor_, at);
    // Shorter moves leave the anchor in place: slow driving still adds up, while jitter of a
    // standing car below stepLength does not.
    if (moved >= stepLength) {
        odometer_ += moved;
        anchor_ = at;
        changed = true;
    }
    if (const Rigidbody* rb = car->getComponent<Rigidbody>()) {
        const double kmh = static_cast<double>(flat(rb->velocity()).length()) * 3.6;
        if (kmh > maxSpeedKmh_) maxSpeedKmh_ = kmh, changed = true;
    }
    // The report is as of the last step the car moved: a run may end at any frame.
    if (changed) publish();
}

void PlayerOdometer::onDestroy() { publish(); }

void PlayerOdometer::publish() const {
    RunReport::setField("player", "odometer_m", rounded(odometer_, 1000));
    RunReport::setField("player", "max_speed_kmh", rounded(maxSpeedKmh_, 10));
}

}  // namespace curbside
