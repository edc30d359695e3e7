#include "content/gameplay/SensorBars.h"

#include "content/gameplay/ParkingSensors.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::content {

namespace {
// Far, nearer, nearest: the colours a car's own display uses.
constexpr Color kLit[3] = {Color::rgb8(120, 220, 90), Color::rgb8(255, 200, 40), Color::rgb8(235, 60, 50)};
constexpr Color kUnlit = Color(1, 1, 1, 0.18f);
}  // namespace

int SensorBars::barsFor(float d, float range) {
    if (d >= range) return 0;
    const float share = d / range;  // 1 at the edge of range, 0 touching
    return share > 2.0f / 3 ? 1 : share > 1.0f / 3 ? 2 : 3;
}

void SensorBars::update() {
    sinceLook_ += Time::unscaledDeltaTime();
    // The player's car comes after the HUD: look for its sensors now and then until they are there.
    if (!sensors_ && sinceLook_ >= 0.5f) {
        sinceLook_ = 0;
        sensors_ = Engine::current().findObjectOfType<ParkingSensors>();
    }
    const ParkingSensors* s = sensors_.get();
    const VehicleController* vc = s ? s->getComponent<VehicleController>() : nullptr;
    const int lit = s ? barsFor(s->nearest(), s->range) : 0;
    if (GameObject* o = shown.get(); o && o->activeSelf() != (lit > 0)) o->setActive(lit > 0);
    if (lit == 0) return;
    const bool forward = !vc || vc->gear() >= 0;
    for (int i = 0; i < 3; ++i) {
        // Bars light from the outermost in, as the obstacle comes closer.
        const bool on = 3 - i <= lit;
        if (Image* b = (forward ? front : back)[size_t(i)].get()) b->color = on ? kLit[2 - i] : kUnlit;
        if (Image* b = (forward ? back : front)[size_t(i)].get()) b->color = kUnlit;
    }
}

}  // namespace curbside::content
