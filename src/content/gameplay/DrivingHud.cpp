/*
 * Each frame the HUD re-reads the level manager, the player's car and the saved cash, and writes
 * the result into widgets it reaches through handles. An empty handle just leaves its widget out,
 * so a partly wired HUD still runs. The guide arrow and the fit read-out hang on one test, the
 * flat distance to the zone against nearZone, so at most one of them shows. The only state of its
 * own it changes between frames is touchShown_, which remembers whether touch or keys came last.
 */
#include "content/gameplay/DrivingHud.h"

#include <cmath>
#include <string>

#include "content/Strings.h"
#include "content/gameplay/BayLights.h"
#include "content/gameplay/ParkingFit.h"
#include "game/level/G_manager.h"
#include "game/progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::content {

namespace {

// Calls setActive only on a real change, so the per-frame callers do not switch an object that
// already stands right.
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}

// The active zone's root (its frame is the bay's), or null while none is to be driven to.
GameObject* activeZone(const G_manager& gm) {
    // During a cut-scene or once the level has ended there is no zone, which makes showGuide hide
    // both the arrow and the read-out.
    if (gm.isAnimation || gm.isDropAnim || gm.isComplete || gm.islevel_failed) return nullptr;
    GameObject* box = findWithTag("pick");
    Transform* zone = box ? box->transform().parent() : nullptr;
    return zone ? &zone->gameObject() : nullptr;
}

// Height is left out: a zone 3 m across, 4 m ahead and on another floor still reads 5 m.
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

const std::string& hintText(ParkFit::Hint h) {
    switch (h) {
    case ParkFit::Hint::Left: return tr("ParkFitMoveLeft");
    case ParkFit::Hint::Right: return tr("ParkFitMoveRight");
    case ParkFit::Hint::Forward: return tr("ParkFitFurtherIn");
    case ParkFit::Hint::Back: return tr("ParkFitBackALittle");
    case ParkFit::Hint::Straighten: return tr("ParkFitStraighten");
    case ParkFit::Hint::None: break;
    }
    return tr("ParkFitHold");
}

// Screen direction of the hint arrow (degrees clockwise from up), or a
// negative value for none.
float hintArrow(ParkFit::Hint h) {
    // Zero is a real direction (Forward), so "none" has to be negative; showGuide tests for dir >=
    // 0.
    switch (h) {
    case ParkFit::Hint::Left: return 270;
    case ParkFit::Hint::Right: return 90;
    case ParkFit::Hint::Forward: return 0;
    case ParkFit::Hint::Back: return 180;
    default: return -1;
    }
}

}  // namespace

void DrivingHud::update() {
    showCash();
    showEngine();
    showGuide();
    showGauge();
    pickControls();
}

void DrivingHud::showCash() {
    // What the player holds, kept current as it changes (a coin's bonus).
    if (Text* t = cashText.get()) t->text = std::to_string(Prefs::getInt(PrefKeys::Cash));
}

void DrivingHud::showEngine() {
    GameObject* car = G_manager::car.get();
    auto* vc = car ? car->getComponent<VehicleController>() : nullptr;
    show(engineSign, vc && vc->engineStarting());
}

void DrivingHud::showGuide() {
    G_manager* gm = G_manager::Instance();
    GameObject* car = G_manager::car.get();
    GameObject* zone = gm && car && gm->isgame ? activeZone(*gm) : nullptr;
    if (!zone) {
        show(guide, false);
        show(fit, false);
        return;
    }
    const Vec3 at = car->transform().position();
    const Vec3 target = zone->transform().position();
    const float distance = flatDistance(at, target);
    const bool near = distance < nearZone;

    show(guide, !near);
    if (!near) {
        // Bearing to the zone against the way the camera looks, so "up" on
        // the screen is straight ahead in whatever view is on.
        const Transform* eye = view.get() ? view.get() : &car->transform();
        const Vec3 look = eye->forward();
        // x goes before z in both atan2 calls, so +z is 0 degrees and +x is 90. Mixing the orders
        // would spoil the difference taken below.
        const float viewYaw = std::atan2(look.x, look.z);
        const float toZone = std::atan2(target.x - at.x, target.z - at.z);
        if (Image* a = guideArrow.get()) a->rotation = maths::deltaAngle(viewYaw * kRad2Deg, toZone * kRad2Deg);
        if (Text* t = guideDistance.get())
            t->text = trFill("GuideDistance", {std::to_string(static_cast<int>(std::lround(distance)))});
    }

    show(fit, near);
    if (!near) return;
    GameObject* front = nullptr;
    GameObject* rear = nullptr;
    for (Transform* c : car->transform().children()) {
        if (c->gameObject().name == kProbeFrontName) front = &c->gameObject();
        if (c->gameObject().name == kProbeRearName) rear = &c->gameObject();
    }
    const BayLights* bay = zone->getComponent<BayLights>();
    // The fit needs both probes, which are looked for among the car's direct children only, and
    // the bay's size. If one is missing, the read-out switched on above goes off again.
    if (!front || !rear || !bay) {
        show(fit, false);
        return;
    }
    const ParkFit f = parkFit(zone->transform().position(), zone->transform().rotation(), front->transform().position(),
                              rear->transform().position(), bay->width, bay->length);
    // Being inside wins over the percentage: inside is green at any figure, otherwise 50 and up is
    // amber and 49 is red.
    const Color tone = f.inside ? Color(0.3f, 1.0f, 0.45f, 1)
        : f.percent >= 50       ? Color(1, 0.8f, 0.2f, 1)
                                : Color(1, 0.45f, 0.35f, 1);
    if (Text* t = fitText.get()) {
        t->text = trFill("ParkFitAligned", {std::to_string(f.percent)});
        t->color = tone;
    }
    if (Text* t = fitHint.get()) t->text = hintText(f.hint);
    if (Image* a = fitArrow.get()) {
        const float dir = hintArrow(f.hint);
        a->setEnabled(dir >= 0);
        a->rotation = dir;
        a->color = tone;
    }
}

void DrivingHud::showGauge() {
    Image* g = parkGauge.get();
    const bool on = g && g->enabled();
    show(gaugeLabel, on);
    // The cast cuts the fraction off, so 0.999 reads 99% and 100% appears only with a full ring.
    if (on)
        if (Text* t = gaugePercent.get()) t->text = std::to_string(static_cast<int>(g->fillAmount() * 100)) + "%";
}

void DrivingHud::pickControls() {
    // Keys or a stick in use: the on-screen controls only hide the view.
    const bool keys = Input::getAxisRaw("Vertical") != 0 || Input::getAxisRaw("Horizontal") != 0 ||
        std::fabs(Input::getAxis("Vertical")) > 0.3f || std::fabs(Input::getAxis("Horizontal")) > 0.3f ||
        Input::getButton("Jump");
    // The pointer is tested first, so a touch in the same frame as a key shows the controls. With
    // neither, the last choice stands.
    if (Input::pointerDown()) touchShown_ = true;
    else if (keys) touchShown_ = false;
    G_manager* gm = G_manager::Instance();
    // A cut-scene hides the controls without changing touchShown_, so the earlier choice is back
    // when it ends.
    const bool cutScene = gm && (gm->isAnimation || gm->isDropAnim);
    show(touchControls, touchShown_ && !cutScene);
    show(viewButton, !cutScene);
}

}  // namespace curbside::content
