#include "game/level/CarParking.h"

#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {

// Parked vehicles come to rest under this drag.
constexpr float kParkedDrag = 500.0f;

Rigidbody* carBody() {
    GameObject* car = G_manager::car.get();
    return car ? car->getComponent<Rigidbody>() : nullptr;
}

// The level run manager that holds a drag saved by a parked vehicle. A drag is
// only put back once one has been saved in this run: a vehicle that merely
// brushes one box must keep its own drag rather than take a value that was
// never read from it.
Ref<G_manager> dragSavedIn;

bool isPlayer(const Collider& other) { return other.gameObject().compareTag("Player"); }

// Any collider of the player's vehicle, the tagged hull or a band riding on it.
bool onCar(const Collider& other, const Rigidbody* car) { return car && other.attachedRigidbody() == car; }

}  // namespace

void CarParking::awake() { instance = this; }

void CarParking::start() {
    findBoxes();
    if (park_image) park_image->setEnabled(false);
    park_1 = false;
    park_2 = false;
    rend = parkArea ? parkArea->getComponent<MeshRenderer>() : nullptr;
}

void CarParking::findBoxes() {
    coll_1 = findWithTag("pick");
    coll_2 = findWithTag("drop");
}

bool CarParking::bothOccupied() const {
    CarParking* box1 = coll_1 ? coll_1->getComponent<CarParking>() : nullptr;
    CarParking* box2 = coll_2 ? coll_2->getComponent<CarParking>() : nullptr;
    return box1 && box2 && box1->park_1 && box2->park_2;
}

void CarParking::onTriggerEnter(Collider& other) {
    findBoxes();
    const bool wasParked = bothOccupied();
    const std::string& name = gameObject().name;
    if (isPlayer(other) && name == "Pick_Drop_1") park_1 = true;
    else if (isPlayer(other) && name == "Pick_Drop_2") park_2 = true;

    if (!bothOccupied()) return;
    if (park_image) park_image->setEnabled(true);
    G_manager* gm = G_manager::Instance();
    if (Rigidbody* rb = carBody()) {
        // Only the vehicle's own drag is kept, taken as it parks. Anything
        // entering later (its further colliders, a traffic car, a passer-by)
        // would save the parking drag, and the car would crawl at drag 500
        // for the rest of the level once that value was put back.
        if (gm && !wasParked && onCar(other, rb)) {
            gm->drag = rb->drag;
            dragSavedIn = gm;
        }
        rb->drag = kParkedDrag;
    }
    Log::info("image");
}

void CarParking::onTriggerStay(Collider& other) {
    if (!bothOccupied() || !park_image || !park_image->enabled()) return;
    park_image->setFillAmount(park_image->fillAmount() + 0.01f);
    if (park_image->fillAmount() != 1.0f) return;

    if (rend) rend->material().color = Color::green();
    if (GameObject* car = G_manager::car.get())
        if (auto* controller = car->getComponent<VehicleController>()) controller->setEnabled(false);
    if (G_manager* gm = G_manager::Instance()) gm->isAnimation = true;
    if (istrue && droping_point) droping_point->setActive(true);
    if (CarParking* shared = Instance(); shared && shared->park_image) shared->park_image->setEnabled(false);
    park_image->setFillAmount(0);
    if (istrue && pickup_point) pickup_point->setActive(false);
}

void CarParking::onTriggerExit(Collider& other) {
    const std::string& name = gameObject().name;
    if (isPlayer(other) && name == "Pick_Drop_1") park_1 = false;
    if (isPlayer(other) && name == "Pick_Drop_2") park_2 = false;

    if (bothOccupied()) return;
    G_manager* gm = G_manager::Instance();
    if (gm) gm->isAnimation = false;
    if (park_image) {
        park_image->setFillAmount(0);
        park_image->setEnabled(false);
    }
    // Put back only when the vehicle itself drives out; a traffic car leaving
    // has nothing of the vehicle's to give back.
    if (Rigidbody* rb = carBody(); rb && gm && dragSavedIn == gm && onCar(other, rb)) rb->drag = gm->drag;
}

}  // namespace curbside
