#include "game/level/Finishpoint.h"

#include "game/level/G_manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {

// The drag a full parking zone gives the car (CarParking): it comes to rest.
constexpr float kStandingDrag = 500;

// With the passenger aboard, crossing the line is arriving: the car is held
// as a full drop-off zone holds it, and the run manager's drop-off (fade,
// the passenger getting out, completion 3 s later) takes over from there.
void arrive(G_manager& gm) {
    if (gm.isAnimation) return;  // already arriving
    if (GameObject* car = G_manager::car.get()) {
        if (auto* vc = car->getComponent<VehicleController>()) vc->setEnabled(false);
        if (auto* rb = car->getComponent<Rigidbody>()) {
            gm.drag = rb->drag;
            rb->drag = kStandingDrag;
        }
    }
    gm.isAnimation = true;
}

}  // namespace

void Finishpoint::start() { playsound = getComponent<AudioSource>(); }

void Finishpoint::onTriggerEnter(Collider& other) {
    // Whatever entered counts: the finish point is placed where only the player reaches it.
    if (AudioSource* s = playsound.get()) s->play();
    if (G_manager* gm = G_manager::Instance()) {
        // A passenger riding along gets out before the level is complete.
        if (gm->isDropOnce) arrive(*gm);
        else gm->isComplete = true;
    }
    invoke(&Finishpoint::destroyfinishpoint, 2.0f, "destroyfinishpoint");
}

void Finishpoint::destroyfinishpoint() { destroy(&gameObject()); }

}  // namespace curbside
