/*
 * Watches the player's car from the bay's own frame and shows its progress through the colour of
 * the painted lines. Each update first shows or hides the beacon by distance, then works out the
 * state from the two boxes and the car's position, and repaints when that state differs from the
 * last. addBayLights builds the meshes and fills in the references the behaviour works from.
 */
#include "content/gameplay/BayLights.h"

#include <cmath>

#include "content/gameplay/ParkingFit.h"
#include "game/level/CarParking.h"
#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

constexpr Color kEntering = Color(1.0f, 1.0f, 0.92f, 1);
constexpr Color kParked = Color(0.15f, 1.0f, 0.35f, 1);

MeshRenderer* glowing(GameObject* o, Color c) {
    auto* r = o->getComponent<MeshRenderer>();
    r->material().unlit = true;
    r->material().color = c;
    r->castShadows = false;
    return r;
}

}  // namespace

void BayLights::update() {
    int now = 0;
    GameObject* car = G_manager::car.get();
    // With no car the point lies a million metres off, so the beacon stays lit.
    const Vec3 p = car ? transform().inverseTransformPoint(car->transform().position()) : Vec3{1e6f, 0, 0};
    if (GameObject* b = beacon.get()) {
        const bool far = std::hypot(p.x, p.z) > beaconHidesWithin;
        if (b->activeSelf() != far) b->setActive(far);
    }
    // Tested before the entering case, because a parked car is over the bay as well and would
    // otherwise never turn the lines green.
    if (box1 && box2 && box1->park_1 && box2->park_2) {
        now = 2;
    } else if (car) {
        // Coming in: the car's middle is over the bay, or a bumper is in a box.
        const bool over = std::fabs(p.x) < width * 0.5f + 0.6f && std::fabs(p.z) < length * 0.5f + 1.5f;
        if (over || (box1 && box1->park_1) || (box2 && box2->park_2)) now = 1;
    }
    // state_ starts at -1, which matches no real state, so the first update always gets past this
    // and paints the lines.
    if (now == state_) return;
    state_ = now;
    const Color c = now == 2 ? kParked : now == 1 ? kEntering : idle;
    for (const Ref<MeshRenderer>& r : lines)
        if (MeshRenderer* m = r.get()) m->material().color = c;
}

BayLights* addBayLights(GameObject* zone, float width, float length, Color idle, CarParking* box1, CarParking* box2) {
    auto* b = zone->addComponent<BayLights>();
    b->width = width;
    b->length = length;
    b->idle = idle;
    b->box1 = box1;
    b->box2 = box2;
    Transform* t = &zone->transform();
    // Just above the car park's own paint, a touch wider so the glow shows round it.
    const float w = kBayLineWidth + 0.04f;
    auto side = MeshKit::box({w, 0.02f, length});
    for (float x : {-width * 0.5f, width * 0.5f}) {
        GameObject* l = MeshKit::createShape(x < 0 ? "BayLineLeft" : "BayLineRight", side, idle, t);
        l->transform().setLocalPosition({x, 0.05f, 0});
        b->lines.emplace_back(glowing(l, idle));
    }
    // The extra w carries the back line to the outer edges of both side lines, closing the
    // corners.
    GameObject* back = MeshKit::createShape("BayLineBack", MeshKit::box({width + w, 0.02f, w}), idle, t);
    back->transform().setLocalPosition({0, 0.05f, length * 0.5f});
    b->lines.emplace_back(glowing(back, idle));

    // A thin column of light over the bay's far end, clear of the car's roof.
    GameObject* beacon =
        MeshKit::createShape("BayBeacon", MeshKit::cylinder(0.22f, 9.0f, 12), Color(idle.r, idle.g, idle.b, 0.45f), t);
    beacon->transform().setLocalPosition({0, 4.5f, length * 0.5f + 0.35f});
    // glowing() sets the colour anew, so the beacon's alpha has to be given again here. The beacon
    // is not put in lines, so it keeps this colour in every state.
    glowing(beacon, Color(idle.r, idle.g, idle.b, 0.45f));
    b->beacon = beacon;
    return b;
}

}  // namespace curbside::content
