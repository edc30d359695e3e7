/*
 * Runs the autopilot's phase machine once a frame, while the physics side asks for pedals and
 * steering separately through the adapter class, which forwards to decide(). The two halves share
 * phase_: decide() holds the brake in every phase but Driving, so a phase change here is what lets
 * the car move or stops it. Each frame deals with quitting, advertisements, a finished level and
 * the menu before it touches the car. A new level manager or car resets the per-level state, and
 * each parked zone then leads to boarding or to the wait for the end.
 */
#include "bot/Autopilot.h"

#include <memory>

#include "bot/AutopilotImpl.h"
#include "bot/OccupancyGrid.h"
#include "game/level/G_manager.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/RunReport.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/PersonInputSource.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside::bot {

/// Hands the car's controller the autopilot's decision at every physics step.
class AutopilotInput : public VehicleInputSource {
public:
    explicit AutopilotInput(Autopilot* owner) : owner_(owner) {}
    VehicleInput read(const VehicleState& state) override { return owner_->decide(state); }

private:
    // Not owned: the Autopilot owns this adapter through input_, so the pointer runs back to the
    // owner.
    Autopilot* owner_;
};

const char* Autopilot::phaseName(Phase p) {
    switch (p) {
    case Phase::Menu: return "menu";
    case Phase::WaitLevel: return "wait-level";
    case Phase::ChooseSteering: return "choose-steering";
    case Phase::WaitEngine: return "wait-engine";
    case Phase::Driving: return "driving";
    case Phase::Holding: return "holding";
    case Phase::Boarding: return "boarding";
    case Phase::AwaitEnd: return "await-end";
    case Phase::Results: return "results";
    case Phase::Finishing: return "finishing";
    case Phase::Done: return "done";
    }
    return "?";
}

void Autopilot::awake() {
    input_ = std::make_unique<AutopilotInput>(this);
    // Written as zero up front, so the report has the field even if the car is never driven.
    RunReport::setField("autopilot", "off_road_seconds", 0.0);
}

void Autopilot::onDestroy() {
    // Give the car back to a person rather than leave it pointing at us.
    if (VehicleController* vc = controller_.get())
        if (vc->inputSource() == input_.get()) vc->setInputSource(std::make_unique<PersonInputSource>());
}

// --------------------------------------------------------------------------- frame

void Autopilot::update() {
    Engine& engine = Engine::current();
    if (phase_ == Phase::Done) return;

    // Stays ahead of the scene and level checks below, which would otherwise overwrite the phase
    // and lose the countdown to endAt_.
    if (phase_ == Phase::Finishing) {
        if (realTime() >= endAt_) {
            phase_ = Phase::Done;
            if (quitWhenDone) engine.requestQuit();
        }
        return;
    }
    // In a window an advertisement stays up until someone closes it; close it once it has
    // run its length, as headless runs do by themselves, so watching the autopilot never stalls.
    if (AdService* ads = AdService::find(); ads && ads->showingWatched() && ads->closeButtonShown()) {
        if (UiSystem* ui = engine.system<UiSystem>()) ui->clickByName("AdCloseButton");
        return;
    }
    // A manager already held in endedRun_ is skipped, so an end that has been taken in is not
    // handled again on later frames.
    if (G_manager* ended = G_manager::Instance();
        ended && ended->started() && !RunReport::outcome().empty() && ended != endedRun_.get()) {
        levelEnded(*ended);
        return;
    }
    if (phase_ == Phase::Results) {
        stepResults();
        return;
    }

    if (engine.activeSceneIndex() == 0) {
        phase_ = Phase::Menu;
        stepMenu();
        return;
    }

    G_manager* gm = G_manager::Instance();
    if (!gm || !gm->started() || !G_manager::car) {
        phase_ = Phase::WaitLevel;
        return;
    }
    // Either pointer changing means a new run, even in the same scene; stale measurements and
    // paths must go before stepLevel() uses them.
    if (gm != gm_.get() || G_manager::car.get() != car_.get()) resetForLevel(gm);
    stepLevel(*gm);
}

void Autopilot::stepLevel(G_manager& gm) {
    switch (phase_) {
    case Phase::Menu:
    case Phase::WaitLevel:
        phase_ = Phase::ChooseSteering;
        phaseSince_ = realTime();
        [[fallthrough]];
    case Phase::ChooseSteering: stepChooseSteering(gm); break;
    case Phase::WaitEngine:
        attachToCar();
        if (controller_ && controller_->engineRunning()) {
            // A failed plan leaves the phase alone, so planning is tried again next frame with the
            // brake still held.
            if (planToGoal()) phase_ = Phase::Driving;
        }
        break;
    case Phase::Driving: stepDriving(gm); break;
    case Phase::Holding: stepHolding(gm); break;
    case Phase::Boarding:
        // The passenger is aboard once the car is ours again and the drop-off is next.
        if (gm.isDropOnce && !gm.isAnimation && controller_ && controller_->enabled()) {
            // What blocked the first leg is forgotten before the second is planned.
            extraObstacles_.clear();
            blockers_.clear();
            if (planToGoal()) phase_ = Phase::Driving;
        }
        break;
    case Phase::AwaitEnd:
    case Phase::Results:
    case Phase::Finishing:
    case Phase::Done: break;
    }
}

void Autopilot::stepDriving(G_manager& gm) {
    attachToCar();
    if (GameObject* car = car_.get()) passVia(car->transform().position());
    if (gm.isAnimation) {
        // The gauge filled between two looks.
        zoneFull(gm);
    } else if (bothBoxesOccupied()) {
        phase_ = Phase::Holding;
        holdLostFor_ = 0;
    } else if (replan_) {
        replan_ = false;
        planToGoal();
    }
}

void Autopilot::stepHolding(G_manager& gm) {
    if (gm.isAnimation) {
        zoneFull(gm);
    } else if (!bothBoxesOccupied()) {
        // Rolled out of a box: creep back in.
        holdLostFor_ += Engine::current().deltaTime();
        // Short losses are forgiven: at 0.04 s a frame, seven frames out of the boxes (0.28 s)
        // change nothing, and the eighth (0.32 s) goes back to Driving, the only phase in which
        // decide() releases the brake.
        if (holdLostFor_ > 0.3f) {
            phase_ = Phase::Driving;
            planToGoal();
        }
    } else {
        holdLostFor_ = 0;
    }
}

void Autopilot::zoneFull(const G_manager& gm) {
    ++zonesParked_;
    // Route points are counted per leg, so the next leg starts from its first one.
    viaPassed_ = 0;
    // With the passenger aboard, this was the drop-off: the level plays out by itself.
    const bool dropOff = gm.isDropOnce;
    Log::info(dropOff ? "autopilot: parked at the drop-off" : "autopilot: parked at the pick-up");
    phase_ = dropOff ? Phase::AwaitEnd : Phase::Boarding;
}

void Autopilot::resetForLevel(G_manager* gm) {
    gm_ = gm;
    car_ = G_manager::car.get();
    // Cleared so that attachToCar() looks the controller up on the new car.
    controller_ = nullptr;
    grid_.reset();
    extraObstacles_.clear();
    blockers_.clear();
    follower_.setPath({});
    zonesParked_ = 0;
    viaPassed_ = 0;
    // Legs are numbered by zones parked, from 0, so -1 matches none and the cached points cannot
    // pass for the new level's.
    legViaFor_ = -1;
    surfaces_.clear();
    move_ = Move::Follow;
    stuckFor_ = blockedFor_ = moveFor_ = 0;
    replan_ = false;
    phase_ = Phase::ChooseSteering;
    phaseSince_ = realTime();

    GameObject* car = car_.get();
    if (!car) return;
    if (auto* hull = car->getComponent<BoxCollider>()) {
        // The collider size is in local units, hence the scale. A hull 1.8 wide and 4.2 long at
        // scale 1 gives halves of 0.9 and 2.1.
        Vec3 s = Vec3::scale(hull->size, car->transform().lossyScale());
        halfLength_ = s.z * 0.5f;
        halfWidth_ = s.x * 0.5f;
    }
    float front = 0, rear = 0;
    int nf = 0, nr = 0;
    for (WheelCollider* w : car->getComponentsInChildren<WheelCollider>(true)) {
        const float z = car->transform().inverseTransformPoint(w->transform().position()).z;
        if (z > 0) front += z, ++nf;
        else rear += z, ++nr;
    }
    // Mean front z minus mean rear z: wheels at 1.4 and -1.2 give 2.6. Without wheels at both ends
    // the previous value stays, which also avoids dividing by zero.
    if (nf > 0 && nr > 0) wheelbase_ = front / static_cast<float>(nf) - rear / static_cast<float>(nr);
}

void Autopilot::attachToCar() {
    GameObject* car = car_.get();
    if (!car) return;
    if (!controller_) controller_ = car->getComponent<VehicleController>();
    // Called every frame while waiting for the engine and driving, so the car is taken back if
    // another source was installed meanwhile; input_ keeps ownership.
    if (VehicleController* vc = controller_.get())
        if (vc->inputSource() != input_.get()) vc->setInputSource(input_.get());
}

// --------------------------------------------------------------------------- entry

Autopilot* attachAutopilot(Engine& engine) {
    // An autopilot already present is returned as it is, so repeated calls do not add a second
    // one.
    for (GameObject* o : engine.allObjects())
        if (auto* a = o->getComponent<Autopilot>()) return a;
    GameObject* obj = engine.createObject("Autopilot");
    engine.keepAcrossSceneLoads(obj);
    return obj->addComponent<Autopilot>();
}

}  // namespace curbside::bot
