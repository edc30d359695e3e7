/*
 * Walks the passenger through two phases chosen by flags on the run manager. While isAnimation is
 * set without isDropAnim, update walks a planned path to the car door, then disables this
 * component and starts a fade that ends in Pickupdone. That call hides the passenger at the drop
 * mark, gives the car back to the player and sets isDropOnce. When the car is next held with
 * isAnimation set, the run manager plays its own fade, enables this component and sets isDropAnim.
 * lateUpdate then puts the passenger at the door, and update walks the rest and schedules
 * completion.
 */
#include "game/level/Character_Animation.h"

#include "game/level/CarParking.h"
#include "game/level/G_manager.h"
#include "game/level/KerbsideDoor.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

namespace {

constexpr float kBoardingSpeed = 0.4f;   // units/s toward the vehicle
constexpr float kAlightingSpeed = 0.3f;  // units/s away from it
constexpr float kBoardingReach = 0.5f;   // close enough to get in

void setDrivingCamera(GameObject* holder, bool on) {
    if (!holder) return;
    if (auto* cam = holder->getComponent<VehicleCamera>()) cam->setEnabled(on);
}

// Copies position and rotation; if either object is null nothing moves, so a viewpoint that was
// not found leaves the camera where it is.
void placeAt(GameObject* obj, GameObject* where) {
    if (!obj || !where) return;
    obj->transform().setPosition(where->transform().position());
    obj->transform().setRotation(where->transform().rotation());
}

}  // namespace

SkinnedMeshRenderer* Character_Animation::skinnedMeshRenderer() const {
    return gameObject().getComponentInChildren<SkinnedMeshRenderer>(true);
}

void Character_Animation::awake() { instance = this; }

void Character_Animation::start() {
    if (pos1 && vhc_cam) pos1->transform().setPosition(vhc_cam->transform().position());
    gameObject().setActive(true);
    m_isGrounded = true;
}

void Character_Animation::update() {
    G_manager* gm = G_manager::Instance();
    if (!gm) return;

    if (gm->isAnimation && !gm->isDropAnim) {
        setDrivingCamera(car_cam_pos.get(), false);
        campos = findObject("Pos1");
        placeAt(vhc_cam.get(), campos.get());
        if (m_animator) {
            m_animator->setBool("Grounded", m_isGrounded);
            m_animator->setFloat("MoveSpeed", speed);
        }
        GameObject* car = G_manager::car.get();
        if (!car) return;
        // To the door on the passenger's side, round the car's body rather
        // than through it; planned again if the car has moved meanwhile.
        if (!boardingPlanned_ || Vec3::distance(plannedFor_, car->transform().position()) > 0.25f) planBoarding(*car);
        stepAlong(kBoardingSpeed * Time::deltaTime());
        // Only the last leg counts, so passing near the door with a corner still ahead does not
        // board. stepAlong keeps the final point, so back() stays valid.
        if (path_.size() == 1 && Vec3::distance(transform().position(), path_.back()) < kBoardingReach) {
            // Staying disabled until Dropdone keeps the next parking, which sets isAnimation
            // before isDropAnim, from running the boarding walk again.
            setEnabled(false);
            if (m_animator) m_animator->setFloat("MoveSpeed", 0);
            if (fadingImage) fadingImage->setEnabled(true);
            if (!isdone) startRoutine(fadingeffect());
            isdone = true;
        }
    } else if (gm->isDropAnim) {
        setDrivingCamera(car_cam_pos.get(), false);
        campos = findObject("Pos2");
        placeAt(vhc_cam.get(), campos.get());
        if (m_animator) {
            m_animator->setBool("Grounded", m_isGrounded);
            m_animator->setFloat("MoveSpeed", speed);
        }
        if (point) {
            // Fallback for when lateUpdate planned no route, as with no car: a straight line to
            // the point.
            if (path_.empty()) path_ = {point->position()};
            stepAlong(kAlightingSpeed * Time::deltaTime());
        }
        // Scheduled again every frame: the first one lands 3 s after the passenger reappears.
        invoke(&Character_Animation::SetComplete, 3.0f, "SetComplete");
    }
}

void Character_Animation::planBoarding(const GameObject& car) {
    const KerbsideDoor door(car);
    const Vec3 from = transform().position();
    path_ = door.walk(from, door.door(door.sideFor(from), from.y));
    plannedFor_ = car.transform().position();
    boardingPlanned_ = true;
}

// Spends maxStep across corners. With 0.5 to go, a corner 0.2 away and the end 1.0 beyond it, the
// corner is dropped and the walk ends 0.3 past it.
void Character_Animation::stepAlong(float maxStep) {
    // Corners are passed exactly; the last point is walked toward without overshooting.
    Transform& self = transform();
    Vec3 p = self.position();
    while (!path_.empty()) {
        const float d = Vec3::distance(p, path_.front());
        if (path_.size() == 1 || d > maxStep) {
            p = Vec3::moveTowards(p, path_.front(), maxStep);
            break;
        }
        maxStep -= d;
        p = path_.front();
        path_.erase(path_.begin());
    }
    self.setPosition(p);
}

void Character_Animation::lateUpdate() {
    // Shown again for the drop-off (the run manager does that among its
    // delayed calls, before this frame is drawn): step out at the car's
    // kerb-side door, clear of any car alongside, rather than wherever the
    // drop mark happens to be, and walk off round the car.
    G_manager* gm = G_manager::Instance();
    if (!gm || !gm->isDropAnim || outAtDoor_) return;
    // Set before the car check, so the placement is tried once and later frames do not pull the
    // passenger back to the door.
    outAtDoor_ = true;
    GameObject* car = G_manager::car.get();
    if (!car) return;
    const KerbsideDoor door(*car);
    const Vec3 from = transform().position();
    const Vec3 at = door.door(door.sideFor(from), from.y);
    transform().setPosition(at);
    if (point) path_ = door.walk(at, point->position());
}

Routine Character_Animation::fadingeffect() {
    float a = 0;
    for (;;) {
        if (fadingImage) fadingImage->color = Color::black(a);
        co_await nextFrame();
        a += Time::deltaTime() + 0.04f;
        // At 60 frames/s a grows by about 0.057 a frame, so the loop ends on the 18th step with
        // about 0.96 as the last alpha drawn.
        if (!(a <= 1.0f)) break;
    }
    invoke(&Character_Animation::Pickupdone, 2.0f, "Pickupdone");
}

void Character_Animation::SetComplete() {
    // Runs repeatedly, as update schedules it each frame; the run manager's isCompleteOnce keeps
    // completion from starting twice.
    if (G_manager* gm = G_manager::Instance()) gm->isComplete = true;
}

void Character_Animation::Pickupdone() {
    CarParking* zone = CarParking::Instance();
    GameObject* car = G_manager::car.get();
    G_manager* gm = G_manager::Instance();

    if (zone) placeAt(zone->pointingarrow1.get(), zone->pointingarrow2.get());
    if (fadingImage) fadingImage->setEnabled(false);
    setDrivingCamera(car_cam_pos.get(), true);
    campos = findObject("VHC_MainCamera");
    if (car)
        if (auto* controller = car->getComponent<VehicleController>()) controller->setEnabled(true);
    placeAt(vhc_cam.get(), campos.get());
    if (gm) {
        // Must be cleared as isDropOnce is set: the run manager takes both together as the arrival
        // and would start the drop-off fade at once.
        gm->isAnimation = false;
        gm->isDropOnce = true;
    }
    if (fadingImage) fadingImage->color = Color(1, 1, 1, 0);
    if (zone && zone->parkArea) {
        placeAt(zone->parkArea.get(), zone->dropArea.get());
        // CarParking turned the marker green when the gauge filled; white readies it for the
        // drop-off.
        if (auto* marker = zone->parkArea->getComponent<MeshRenderer>()) marker->material().color = Color::white();
    }
    if (SkinnedMeshRenderer* body = skinnedMeshRenderer()) body->setEnabled(false);
    // lateUpdate later picks the car side and the height from this spot.
    placeAt(&gameObject(), drop_pos.get());
    path_.clear();
    // Enabling the controller is not enough: the car still has the parking drag of 500 until the
    // saved value returns.
    if (car && gm)
        if (auto* rb = car->getComponent<Rigidbody>()) rb->drag = gm->drag;
}

}  // namespace curbside
