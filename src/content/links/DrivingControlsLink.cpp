#include "content/links/DrivingControlsLink.h"

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/PersonInputSource.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::content {

void DrivingControlsLink::update() {
    DrivingControls* c = controls.get();
    GameObject* car = G_manager::car.get();
    if (!c || !car) return;
    auto* vc = car->getComponent<VehicleController>();
    // Only a person-driven vehicle takes the controls; a script or the autopilot keeps its own input.
    if (auto* person = vc ? dynamic_cast<PersonInputSource*>(vc->inputSource()) : nullptr;
        person && person->controls() != &c->model())
        person->setControls(&c->model());
}

}  // namespace curbside::content
