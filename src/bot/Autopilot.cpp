#include "bot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bot/OccupancyGrid.h"
#include "game/world/Water_collision.h"
#include "game/level/CarParking.h"
#include "game/level/G_manager.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/host/RunReport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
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
    Autopilot* owner_;
};

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 unit(Vec3 v) {
    const float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : Vec3{0, 0, 1};
}
Vec3 perpendicular(Vec3 dir) { return {dir.z, 0, -dir.x}; }  // the right-hand side of `dir`

double simTime() { return Engine::current().time(); }
double realTime() { return Engine::current().unscaledTime(); }

bool belongsTo(const GameObject* obj, const GameObject* car) {
    if (!obj || !car) return false;
    return obj == car || obj->transform().isChildOf(&car->transform());
}

}  // namespace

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
    if (gm != gm_.get() || G_manager::car.get() != car_.get()) resetForLevel(gm);

    switch (phase_) {
    case Phase::Menu:
    case Phase::WaitLevel:
        phase_ = Phase::ChooseSteering;
        phaseSince_ = realTime();
        [[fallthrough]];
    case Phase::ChooseSteering: stepChooseSteering(*gm); break;
    case Phase::WaitEngine:
        attachToCar();
        if (controller_ && controller_->engineRunning()) {
            if (planToGoal()) phase_ = Phase::Driving;
        }
        break;
    case Phase::Driving:
        attachToCar();
        if (GameObject* car = car_.get()) passVia(car->transform().position());
        if (gm->isAnimation) {
            // The gauge filled between two looks.
            zoneFull(*gm);
        } else if (bothBoxesOccupied()) {
            phase_ = Phase::Holding;
            holdLostFor_ = 0;
        } else if (replan_) {
            replan_ = false;
            planToGoal();
        }
        break;
    case Phase::Holding:
        if (gm->isAnimation) {
            zoneFull(*gm);
        } else if (!bothBoxesOccupied()) {
            // Rolled out of a box: creep back in.
            holdLostFor_ += engine.deltaTime();
            if (holdLostFor_ > 0.3f) {
                phase_ = Phase::Driving;
                planToGoal();
            }
        } else {
            holdLostFor_ = 0;
        }
        break;
    case Phase::Boarding:
        // The passenger is aboard once the car is ours again and the drop-off is next.
        if (gm->isDropOnce && !gm->isAnimation && controller_ && controller_->enabled()) {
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

// The level's route points still ahead on this leg: the markers under the
// level root that its file laid out, less those the car has come by.
std::vector<Vec3> Autopilot::viaAhead() {
    // Looked up once a leg: a search by name walks every object of the scene.
    if (legViaFor_ != zonesParked_) {
        legViaFor_ = zonesParked_;
        legVia_.clear();
        if (GameObject* leg =
                Engine::current().find(zonesParked_ == 0 ? "AutopilotRouteToPickup" : "AutopilotRouteToDropoff"))
            for (const Transform* t : leg->transform().children()) legVia_.push_back(flat(t->position()));
    }
    const size_t from = std::min(static_cast<size_t>(std::max(viaPassed_, 0)), legVia_.size());
    return {legVia_.begin() + static_cast<std::ptrdiff_t>(from), legVia_.end()};
}

// A route point counts as passed once the car has come within a few metres of it.
void Autopilot::passVia(Vec3 carAt) {
    const std::vector<Vec3> ahead = viaAhead();
    if (!ahead.empty() && Vec3::distance(ahead.front(), flat(carAt)) < 6.0f) ++viaPassed_;
}

void Autopilot::zoneFull(const G_manager& gm) {
    ++zonesParked_;
    viaPassed_ = 0;
    // With the passenger aboard, this was the drop-off: the level plays out by itself.
    const bool dropOff = gm.isDropOnce;
    Log::info(dropOff ? "autopilot: parked at the drop-off" : "autopilot: parked at the pick-up");
    phase_ = dropOff ? Phase::AwaitEnd : Phase::Boarding;
}

void Autopilot::resetForLevel(G_manager* gm) {
    gm_ = gm;
    car_ = G_manager::car.get();
    controller_ = nullptr;
    grid_.reset();
    extraObstacles_.clear();
    blockers_.clear();
    follower_.setPath({});
    zonesParked_ = 0;
    viaPassed_ = 0;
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
    if (nf > 0 && nr > 0) wheelbase_ = front / static_cast<float>(nf) - rear / static_cast<float>(nr);
}

void Autopilot::levelEnded(G_manager& gm) {
    endedRun_ = &gm;
    const std::string outcome = RunReport::outcome();
    const bool failed = outcome == "failed";
    Log::info("autopilot: level " + outcome + " after " + std::to_string(static_cast<int>(simTime())) + " s");
    if (failed) ++failures_, ++retries_;
    else ++completed_, retries_ = 0, nextLevel_ = RunReport::level() + 1;
    if (sessionLevels > 0) {
        RunReport::setField("session", "levels", sessionLevels);
        RunReport::setField("session", "completed", completed_);
        RunReport::setField("session", "failed_runs", failures_);
    }
    const bool goOn = sessionLevels > 0 && completed_ < sessionLevels && retries_ <= retriesPerLevel;
    if (goOn) {
        phase_ = Phase::Results;
        resultsSince_ = -1;
        return;
    }
    if (sessionLevels > 0) Log::info("autopilot: session over, " + std::to_string(completed_) + " levels completed");
    // A failure shows its panel a second later than a completion does.
    endAt_ = realTime() + quitDelay + (failed ? 1.0 : 0.0);
    phase_ = Phase::Finishing;
}

void Autopilot::stepResults() {
    Engine& engine = Engine::current();
    if (engine.activeSceneIndex() == 0) {
        phase_ = Phase::Menu;
        return;
    }
    UiSystem* ui = engine.system<UiSystem>();
    if (!ui) return;
    // An advertisement on screen is watched first (one held back for the results is not seen yet).
    if (AdService* ads = AdService::find(); ads && ads->showing() && !ads->showingWaits()) return;
    bool panel = false;
    for (const UiControlInfo& c : ui->listControls())
        if (c.active && c.interactable &&
            (c.name == "RateNo" || c.name == "NextButton" || c.name == "FailRestartButton"))
            panel = true;
    if (!panel) return;
    if (resultsSince_ < 0) resultsSince_ = realTime();
    if (realTime() - resultsSince_ < readResultsSeconds || realTime() - lastMenuClick_ < 0.5) return;
    // The rating prompt first ("not now"), then on: Next after a completion, retry after a failure.
    for (const char* name : {"RateNo", "NextButton", "FailRestartButton"}) {
        if (ui->clickByName(name)) {
            lastMenuClick_ = realTime();
            Log::info(std::string("autopilot: ") + name);
            return;
        }
    }
}

void Autopilot::stepMenu() {
    // One click at a time, as a person would, giving each screen time to open.
    if (!playMenu || realTime() - lastMenuClick_ < 0.5) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    if (!ui) return;
    if (AdService* ads = AdService::find(); ads && ads->showing()) return;
    const std::string level = "Level" + std::to_string(nextLevel_) + "Button";
    for (const char* name : {level.c_str(), "GarageSelectButton", "ClaimButton", "PlayButton"}) {
        if (ui->clickByName(name)) {
            lastMenuClick_ = realTime();
            return;
        }
    }
}

void Autopilot::stepChooseSteering(G_manager& gm) {
    if (gm.isgame) {
        phase_ = Phase::WaitEngine;
        attachToCar();
        return;
    }
    if (UiSystem* ui = Engine::current().system<UiSystem>()) {
        // The chooser's buttons say which mode they pick; we want the on-screen buttons.
        for (const UiControlInfo& c : ui->listControls())
            if (c.active && c.interactable && c.label == "ControlSelection(3)" && ui->clickByName(c.name)) return;
    }
    if (realTime() - phaseSince_ > 3.0) {
        // No chooser on screen: make the same choice its button would.
        Log::warning("autopilot: no steering chooser found, choosing buttons directly");
        gm.ControlSelection(3);
    }
}

void Autopilot::attachToCar() {
    GameObject* car = car_.get();
    if (!car) return;
    if (!controller_) controller_ = car->getComponent<VehicleController>();
    if (VehicleController* vc = controller_.get())
        if (vc->inputSource() != input_.get()) vc->setInputSource(input_.get());
}

// --------------------------------------------------------------------------- zones and planning

bool Autopilot::bothBoxesOccupied() const {
    GameObject* pick = Engine::current().findWithTag("pick");
    GameObject* drop = Engine::current().findWithTag("drop");
    if (!pick || !drop) return false;
    const CarParking* a = pick->getComponent<CarParking>();
    const CarParking* b = drop->getComponent<CarParking>();
    return a && b && a->park_1 && b->park_2;
}

bool Autopilot::findGoal(ParkingGoal& out) {
    GameObject* pick = Engine::current().findWithTag("pick");
    GameObject* drop = Engine::current().findWithTag("drop");
    if (!pick || !drop) return false;
    const Vec3 a = flat(pick->transform().position());
    const Vec3 b = flat(drop->transform().position());
    out.center = (a + b) * 0.5f;
    // Box 1 sits across the front of the bay, box 2 across its back.
    out.direction = unit(a - b);
    float halfDepth = 0.5f;
    if (auto* box = pick->getComponent<BoxCollider>())
        halfDepth = std::fabs(Vec3::dot(pick->transform().rotation() * Vec3::forward(), out.direction)) > 0.7f
            ? box->size.z * pick->transform().lossyScale().z * 0.5f
            : box->size.x * pick->transform().lossyScale().x * 0.5f;
    out.frontFace = std::max(0.0f, (a - out.center).length() - halfDepth);
    return true;
}

void Autopilot::buildGrid(Vec3 a, Vec3 b, const std::vector<Vec3>& via) {
    const float margin = 45.0f;
    Vec3 lo{std::min(a.x, b.x) - margin, 0, std::min(a.z, b.z) - margin};
    Vec3 hi{std::max(a.x, b.x) + margin, 0, std::max(a.z, b.z) + margin};
    for (Vec3 v : via) {
        lo = {std::min(lo.x, v.x - margin), 0, std::min(lo.z, v.z - margin)};
        hi = {std::max(hi.x, v.x + margin), 0, std::max(hi.z, v.z + margin)};
    }
    grid_ = std::make_unique<OccupancyGrid>(lo, hi, 0.5f);
    GameObject* car = car_.get();
    const float ground = car ? car->transform().position().y : 0.0f;
    // Anything between bumper and roof height blocks; the ground and kerb-high
    // markings do not.
    const float bandLo = ground + 0.2f, bandHi = ground + 2.2f;
    auto remembered = [&](const GameObject* o) {
        for (const Ref<GameObject>& b : blockers_)
            if (GameObject* g = b.get(); g && belongsTo(o, g)) return true;
        return false;
    };
    for (GameObject* o : Engine::current().allObjects()) {
        if (!o->activeInHierarchy() || belongsTo(o, car)) continue;
        // Water fails the level, whatever its height: its whole footprint is
        // off limits, with a car's length to spare so no corner is cut over it.
        if (o->getComponent<Water_collision>()) {
            for (BoxCollider* box : o->getComponents<BoxCollider>()) {
                if (!box->enabled()) continue;
                const Transform& t = o->transform();
                const Vec3 half = Vec3::scale(box->size, t.lossyScale()) * 0.5f;
                grid_->addRect(t.transformPoint(box->center), t.rotation() * Vec3::right(), half.x + 1.0f,
                               half.z + 1.0f);
            }
            continue;
        }
        for (Collider* c : o->getComponents<Collider>()) {
            // Moving bodies are left to the probes, unless one has already sat in our way.
            if (!c->enabled() || c->isTrigger || (c->attachedRigidbody() && !remembered(o))) continue;
            const Transform& t = o->transform();
            const Vec3 scale = t.lossyScale();
            const Quat rot = t.rotation();
            const Vec3 centre = t.transformPoint(c->center);
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                const Vec3 half = Vec3::scale(box->size, scale) * 0.5f;
                const Vec3 ax = rot * Vec3::right(), ay = rot * Vec3::up(), az = rot * Vec3::forward();
                const float ey = std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z;
                if (centre.y + ey < bandLo || centre.y - ey > bandHi) continue;
                if (std::fabs(ay.y) > 0.98f) {
                    grid_->addRect(centre, ax, half.x, half.z);
                } else {
                    // Tilted: its footprint's bounding box will do.
                    const float ex = std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z;
                    const float ez = std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z;
                    grid_->addRect(centre, Vec3::right(), ex, ez);
                }
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
                const float r = sphere->radius * std::max({scale.x, scale.y, scale.z});
                if (centre.y + r < bandLo || centre.y - r > bandHi) continue;
                grid_->addCircle(centre, r);
            } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
                const float r = cap->radius * std::max(scale.x, scale.z);
                const Vec3 axis = rot *
                    (cap->direction == 0       ? Vec3::right()
                         : cap->direction == 2 ? Vec3::forward()
                                               : Vec3::up());
                const float halfLen = std::max(0.0f, cap->height * 0.5f - cap->radius);
                const Vec3 p0 = centre - axis * halfLen, p1 = centre + axis * halfLen;
                if (std::max(p0.y, p1.y) + r < bandLo || std::min(p0.y, p1.y) - r > bandHi) continue;
                const Vec3 run = flat(p1 - p0);
                if (run.length() < 0.05f) grid_->addCircle(centre, r);
                else grid_->addRect(centre, unit(run), run.length() * 0.5f + r, r);
            }
            // Mesh colliders are left to the probes.
        }
    }
    for (Vec3 p : extraObstacles_) grid_->addCircle(p, 0.6f);
    // The surfaces cars drive on: lanes first, so open ground laid over them wins.
    const std::vector<NavSurface*> surfaces = Engine::current().findObjectsOfType<NavSurface>();
    for (bool lanes : {true, false})
        for (NavSurface* s : surfaces) {
            if (s->twoWay != lanes || !s->enabled() || s->shape != NavSurface::Shape::Box) continue;
            const Transform& t = s->transform();
            const Vec3 half = Vec3::scale(s->size, t.lossyScale()) * 0.5f;
            grid_->addRoad(t.transformPoint(s->center), t.rotation() * Vec3::forward(), half.x, half.z, lanes);
        }
    grid_->finish();
}

bool Autopilot::planToGoal() {
    GameObject* car = car_.get();
    if (!car) return false;
    ParkingGoal g;
    if (!findGoal(g)) return false;
    const Vec3 start = flat(car->transform().position());
    const std::vector<Vec3> via = viaAhead();
    buildGrid(start, g.center, via);

    // Come in nose first from whichever end of the bay has room for a
    // straight run; prefer the zone's own facing.
    const float need = halfWidth_ + 0.25f;
    auto freeRun = [&](Vec3 dir) {
        float d = 2.5f;
        while (d < 15.0f && grid_->segmentClear(g.center - dir * 2.5f, g.center - dir * (d + 0.5f), need) &&
               grid_->onRoad(g.center - dir * (d + 1.5f)))
            d += 0.5f;
        return d;
    };
    const float runFwd = freeRun(g.direction);
    const float runBack = freeRun(g.direction * -1.0f);
    if (runFwd < 6.0f && runBack > runFwd + 2.0f) g.direction = g.direction * -1.0f;
    const float run = std::max(std::min(std::max(runFwd, runBack), 14.0f), 5.0f);
    g.approach = g.center - g.direction * run;
    goal_ = g;

    std::vector<Vec3> pts;
    const Vec3 toCentre = g.center - start;
    const float along = Vec3::dot(toCentre, g.direction);
    const float across = std::fabs(Vec3::dot(toCentre, perpendicular(g.direction)));
    const Vec3 fwd = unit(flat(car->transform().forward()));
    if (along > 0 && along < run + 1.0f && across < 0.6f && Vec3::dot(fwd, g.direction) > 0.9f) {
        // Already on the line in: just go straight.
        pts = {start, g.center};
    } else {
        // Through the level's own route points in order, then to the bay.
        Vec3 from = start, heading = fwd;
        for (Vec3 v : via) {
            std::vector<Vec3> leg = grid_->findPath(from, v, halfWidth_ + 0.35f, 2.0f, heading);
            if (leg.size() < 2) continue;  // no way through this one: leave it out
            if (!pts.empty()) leg.erase(leg.begin());
            pts.insert(pts.end(), leg.begin(), leg.end());
            heading = unit(flat(pts.back() - pts[pts.size() - 2]));
            from = v;
        }
        std::vector<Vec3> last = grid_->findPath(from, g.approach, halfWidth_ + 0.35f, 2.0f, heading);
        if (!pts.empty() && !last.empty()) last.erase(last.begin());
        if (!pts.empty() && last.empty()) pts.clear();
        pts.insert(pts.end(), last.begin(), last.end());
        if (pts.empty()) {
            Log::warning("autopilot: no way through the map found, heading straight for the zone");
            pts = {start};
        }
        pts.push_back(g.center - g.direction * (run * 0.5f));
        pts.push_back(g.center);
    }
    follower_.setPath(pts);
    move_ = Move::Follow;
    // Nose in a bay and the way out behind us: back out first, as anyone would.
    const Vec3 ahead = follower_.lookahead(4.0f);
    CarPose here{start, fwd};
    if (std::fabs(bearingTo(here, ahead)) > 100.0f * kDeg2Rad && probeBehind(here, 4.0f) >= 4.0f) {
        move_ = Move::LeaveBay;
        moveFrom_ = start;
        moveFor_ = 0;
    }
    if (trace) {
        std::fprintf(stderr, "[bot] plan to (%.1f, %.1f) dir (%.2f, %.2f):", g.center.x, g.center.z, g.direction.x,
                     g.direction.z);
        for (Vec3 q : pts) std::fprintf(stderr, " (%.1f, %.1f)", q.x, q.z);
        std::fprintf(stderr, " move %d\n", static_cast<int>(move_));
    }
    stuckFor_ = blockedFor_ = 0;
    return true;
}

// --------------------------------------------------------------------------- driving

CarPose Autopilot::pose() const {
    CarPose p;
    if (GameObject* car = car_.get()) {
        p.position = flat(car->transform().position());
        p.forward = unit(flat(car->transform().forward()));
    }
    return p;
}

float Autopilot::steerLimit(float speed) const {
    const VehicleController* vc = controller_.get();
    if (!vc) return 35.0f;
    return std::max(1.0f, vc->steerLimitAt(speed));
}

float Autopilot::probeAhead(const CarPose& p, float range, float steerDeg, bool& hitStatic, Vec3& hitPoint,
                            GameObject** hitBody) {
    GameObject* car = car_.get();
    hitStatic = false;
    *hitBody = nullptr;
    float nearest = range;
    const float y = (car ? car->transform().position().y : 0.0f) + 0.6f;
    const Vec3 nose = p.position + p.forward * (halfLength_ + 0.1f);
    // Straight ahead, along the turn, and the two front corners.
    const float bend = std::clamp(steerDeg * 0.6f, -30.0f, 30.0f);
    struct Ray {
        Vec3 from;
        float angle;
    };
    const Vec3 side = p.right() * (halfWidth_ - 0.15f);
    const Ray rays[] = {{nose, 0}, {nose, bend}, {nose + side, bend * 0.5f + 4}, {nose - side, bend * 0.5f - 4}};
    for (const Ray& r : rays) {
        const Vec3 dir = Quat::angleAxis(r.angle, Vec3::up()) * p.forward;
        for (const RaycastHit& h : Physics::raycastAll(Vec3{r.from.x, y, r.from.z}, dir, range)) {
            if (belongsTo(h.gameObject(), car)) continue;
            if (h.distance < nearest) {
                nearest = h.distance;
                hitStatic = h.rigidbody == nullptr;
                hitPoint = h.point;
                *hitBody = h.rigidbody ? &h.rigidbody->gameObject() : nullptr;
            }
            break;
        }
    }
    return nearest;
}

float Autopilot::probeBehind(const CarPose& p, float range) {
    GameObject* car = car_.get();
    const float y = (car ? car->transform().position().y : 0.0f) + 0.6f;
    const Vec3 tail = p.position - p.forward * (halfLength_ + 0.1f);
    float nearest = range;
    for (const RaycastHit& h : Physics::raycastAll(Vec3{tail.x, y, tail.z}, p.forward * -1.0f, range)) {
        if (belongsTo(h.gameObject(), car)) continue;
        nearest = std::min(nearest, h.distance);
        break;
    }
    return nearest;
}

VehicleInput Autopilot::pedals(float want, float v, bool reverse) const {
    VehicleInput in;
    in.reverse = reverse;
    // Work in the direction of travel we want.
    const float s = reverse ? -v : v;
    if (want <= 0.01f) {
        in.brake = 1;
        return in;
    }
    if (s < -0.3f) {
        // Rolling the wrong way: stop first.
        in.brake = 1;
        return in;
    }
    const float err = want - s;
    if (err > 0) {
        in.throttle = std::clamp(0.22f + 0.3f * err + 0.02f * want, 0.0f, 1.0f);
    } else if (err < -0.25f) {
        in.brake = std::clamp(-err * 0.3f, 0.0f, 1.0f);
    }
    return in;
}

VehicleInput Autopilot::decide(const VehicleState& st) {
    countOffRoad(st.dt > 0 ? st.dt : 0.02f);
    if (phase_ != Phase::Driving || !car_ || !st.engineRunning) {
        VehicleInput hold;
        hold.brake = 1;
        return hold;
    }
    const CarPose p = pose();
    if (trace && simTime() - lastTrace_ >= 0.5) {
        lastTrace_ = simTime();
        const Vec3 rel = p.position - goal_.center;
        std::fprintf(stderr,
                     "[bot %6.1f] %s move %d pos (%.1f, %.1f) fwd (%.2f, %.2f) v %.1f goal (%.1f, %.1f) toGo %.1f lat "
                     "%.2f left %.1f drag %.2f/%.2f\n",
                     simTime(), phaseName(phase_), static_cast<int>(move_), p.position.x, p.position.z, p.forward.x,
                     p.forward.z, st.forwardSpeed, goal_.center.x, goal_.center.z, -Vec3::dot(rel, goal_.direction),
                     Vec3::dot(rel, perpendicular(goal_.direction)), follower_.remaining(),
                     controller_ && controller_->body() ? controller_->body()->drag : -1.0f, gm_ ? gm_->drag : -1.0f);
    }
    switch (move_) {
    case Move::Recover: return recover(st, p);
    case Move::BackOut: return backOut(st, p);
    case Move::LeaveBay: return leaveBay(st, p);
    case Move::Follow: break;
    }
    return follow(st, p);
}

VehicleInput Autopilot::follow(const VehicleState& st, const CarPose& p) {
    const float v = st.forwardSpeed;
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    if (follower_.empty()) {
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    follower_.advance(p.position);

    // Where the bay is, measured along and across its line.
    const Vec3 rel = p.position - goal_.center;
    const float toGo = -Vec3::dot(rel, goal_.direction);  // metres still to go along the bay
    const float lateral = Vec3::dot(rel, perpendicular(goal_.direction));
    const float headingErr = std::acos(std::clamp(Vec3::dot(p.forward, goal_.direction), -1.0f, 1.0f)) * kRad2Deg;
    const bool finalRun = follower_.remaining() < (goal_.center - goal_.approach).length() + 1.0f;

    const float ld = std::clamp(2.5f + 0.55f * std::fabs(v), 3.0f, 9.0f);
    const Vec3 target = follower_.lookahead(ld);
    const float steerDeg = pursuitSteerDegrees(p, target, wheelbase_);
    VehicleInput in;

    float want = follower_.speedLimit(cruiseSpeed, brakingDecel, false);
    if (finalRun) {
        // Creep over the last metre before the nose reaches the far box: the
        // zone stops the car with its own drag as soon as the body is in both
        // boxes, and it must find us there at walking pace, one collider at a
        // time, or it takes its parking drag for the car's own.
        const float touch = halfLength_ - goal_.frontFace;  // toGo at which the nose enters
        const float ease = std::sqrt(2.0f * 1.2f * std::max(0.0f, toGo - touch - 1.0f)) + creepSpeed;
        want = std::min(want, toGo > 0.15f ? ease : 0.0f);
        if (toGo < 0.3f && std::fabs(v) < 0.2f) {
            shortFor_ += dt;
            if (shortFor_ > 1.5f) {
                // On the mark but not counted as parked: go out and come in again.
                shortFor_ = 0;
                startBackOut(8.0f);
                return backOut(st, p);
            }
        } else {
            shortFor_ = 0;
        }
        if (toGo < 3.0f && (std::fabs(lateral) > 0.9f || headingErr > 25.0f)) {
            startBackOut(8.0f);
            return backOut(st, p);
        }
        if (toGo < -0.7f && std::fabs(v) < 0.4f) {
            // Went past: back up to the line.
            startBackOut(0.8f);
            return backOut(st, p);
        }
    }

    // Probes: slow for whatever is in the way, within the run we still need.
    bool hitStatic = false;
    Vec3 hitPoint;
    GameObject* hitBody = nullptr;
    float range = 3.0f + v * v / (2.0f * brakingDecel) + 3.0f;
    if (finalRun) range = std::min(range, std::max(0.0f, toGo) + 1.0f);
    const float clear = range > 0.3f ? probeAhead(p, range, steerDeg, hitStatic, hitPoint, &hitBody) : range;
    if (clear < range) {
        const float cap = std::sqrt(2.0f * brakingDecel * std::max(0.0f, clear - 1.2f));
        want = std::min(want, cap < 0.6f ? 0.0f : cap);
    }

    if (!finalRun && mustGiveWay(p, std::max(v, 3.0f))) want = 0;

    in = pedals(want, v, false);
    in.steer = std::clamp(steerDeg / steerLimit(v), -1.0f, 1.0f);
    lastSteer_ = in.steer;

    // Blocked by something the map did not know: remember it, back off and go round.
    if (want <= 0.01f && clear < range && !(finalRun && toGo < 0.3f)) {
        blockedFor_ += dt;
        if (blockedFor_ > (hitStatic ? 1.0f : 4.0f)) {
            if (hitBody) blockers_.emplace_back(hitBody);
            else extraObstacles_.push_back(hitPoint);
            startRecover(in.steer);
        }
    } else {
        blockedFor_ = 0;
    }
    // Pushing and going nowhere (a kerb, a wheel against a post): back off and try again.
    if (in.throttle > 0.15f && std::fabs(v) < 0.25f) {
        stuckFor_ += dt;
        if (stuckFor_ > stuckSeconds) startRecover(in.steer);
    } else {
        stuckFor_ = 0;
    }
    return in;
}

bool Autopilot::mustGiveWay(const CarPose& p, float goSpeed) {
    // Who is about: traffic within reach, looked up four times a second.
    if (simTime() - trafficLookedAt_ >= 0.25) {
        trafficLookedAt_ = simTime();
        traffic_.clear();
        for (GameObject* o : Engine::current().findObjectsWithTag("Traffic_Car"))
            if (Vec3::distance(flat(o->transform().position()), p.position) < 35.0f)
                if (NavAgent* a = o->getComponent<NavAgent>()) traffic_.emplace_back(a);
    }
    // Would we meet one within the next seconds, going on at `goSpeed`, or
    // standing here? Give way when going on meets it and waiting does not.
    auto meets = [&](const NavAgent& a, float speed) {
        const Vec3 them = flat(a.transform().position()), vel = flat(a.velocity());
        for (float t = 0; t <= 3.0f; t += 0.25f) {
            const Vec3 us = p.position + p.forward * (speed * t);
            if ((us - (them + vel * t)).length() < 3.6f) return true;
        }
        return false;
    };
    for (const Ref<NavAgent>& ref : traffic_) {
        const NavAgent* a = ref.get();
        if (!a || flat(a->velocity()).length() < 1.0f) continue;
        if (meets(*a, goSpeed) && !meets(*a, 0.0f)) return true;
    }
    return false;
}

void Autopilot::startBackOut(float depth) {
    move_ = Move::BackOut;
    backOutDepth_ = depth;
    moveFor_ = 0;
    stuckFor_ = 0;
}

void Autopilot::startRecover(float lastSteer) {
    move_ = Move::Recover;
    lastSteer_ = lastSteer;
    moveFor_ = 0;
    stuckFor_ = 0;
    blockedFor_ = 0;
}

VehicleInput Autopilot::backOut(const VehicleState& st, const CarPose& p) {
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    moveFor_ += dt;
    const Vec3 rel = p.position - goal_.center;
    const float toGo = -Vec3::dot(rel, goal_.direction);
    const bool done = toGo >= backOutDepth_ - 0.2f;
    const bool wallBehind = probeBehind(p, 1.5f) < 1.2f;
    if (done || wallBehind || moveFor_ > 12.0f) {
        // Lined up again (or as far as we can go): drive in from here.
        move_ = Move::Follow;
        follower_.setPath({p.position, goal_.center});
        stuckFor_ = 0;
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    // Aim the tail at a point on the bay's line a little further out.
    const Vec3 aim = goal_.center - goal_.direction * (std::max(toGo, 0.0f) + 3.0f);
    const float steerDeg = reverseSteerDegrees(p, aim, wheelbase_);
    const float remaining = backOutDepth_ - toGo;
    const float want = std::clamp(std::sqrt(2.0f * 1.0f * std::max(remaining, 0.0f)), 0.8f, 2.5f);
    VehicleInput in = pedals(want, st.forwardSpeed, true);
    in.steer = std::clamp(steerDeg / steerLimit(st.forwardSpeed), -1.0f, 1.0f);
    return in;
}

VehicleInput Autopilot::recover(const VehicleState& st, const CarPose& p) {
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    moveFor_ += dt;
    const bool wallBehind = probeBehind(p, 1.5f) < 1.0f;
    if (moveFor_ > 1.8f || wallBehind) {
        move_ = Move::Follow;
        stuckFor_ = 0;
        replan_ = true;  // from where we are now
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    // Back up with the wheels the other way, so the nose swings toward where we were turning.
    VehicleInput in = pedals(1.8f, st.forwardSpeed, true);
    in.steer = -lastSteer_;
    return in;
}

VehicleInput Autopilot::leaveBay(const VehicleState& st, const CarPose& p) {
    const float dt = st.dt > 0 ? st.dt : 0.02f;
    moveFor_ += dt;
    const float backed = (p.position - moveFrom_).length();
    const Vec3 ahead = follower_.lookahead(4.0f);
    const float bearing = bearingTo(p, ahead);
    const bool wallBehind = probeBehind(p, 1.5f) < 1.0f;
    // The way ahead is judged only once the swing has begun: backing straight
    // down the path, its first points pass beside the car and would seem to
    // lie ahead of it.
    const bool swung = backed > halfLength_ + 1.8f;
    if (backed > 6.5f || (swung && std::fabs(bearing) < 60.0f * kDeg2Rad) || wallBehind || moveFor_ > 8.0f) {
        move_ = Move::Follow;
        stuckFor_ = 0;
        replan_ = true;
        VehicleInput stop;
        stop.brake = 1;
        return stop;
    }
    // Straight back until clear of the cars beside us, then swing the nose
    // round toward the way we are going.
    VehicleInput in = pedals(2.0f, st.forwardSpeed, true);
    in.steer = backed < halfLength_ + 0.8f ? 0.0f : (bearing > 0 ? -0.8f : 0.8f);
    return in;
}

bool Autopilot::onRoadSurface(Vec3 p) {
    if (surfaces_.empty())
        for (NavSurface* s : Engine::current().findObjectsOfType<NavSurface>()) surfaces_.emplace_back(s);
    bool meshes = false;
    for (const Ref<NavSurface>& ref : surfaces_) {
        const NavSurface* s = ref.get();
        if (!s || !s->enabled() || !s->gameObject().activeInHierarchy()) continue;
        if (s->shape != NavSurface::Shape::Box) {
            meshes = true;
            continue;
        }
        const Vec3 local = s->transform().inverseTransformPoint(p) - s->center;
        if (std::fabs(local.x) <= s->size.x * 0.5f && std::fabs(local.z) <= s->size.z * 0.5f) return true;
    }
    // Shaped surfaces are asked of the navigation mesh built over them.
    NavigationSystem* nav = Engine::current().system<NavigationSystem>();
    return meshes && nav && nav->onSurface(p);
}

void Autopilot::countOffRoad(float dt) {
    GameObject* car = car_.get();
    if (!car) return;
    if (!onRoadSurface(car->transform().position())) {
        offRoadSeconds_ += dt;
        if (trace)
            std::fprintf(stderr, "[bot] OFFROAD (%.1f, %.1f)\n", car->transform().position().x,
                         car->transform().position().z);
        // Rounded so the report reads well; the total keeps full precision.
        RunReport::setField("autopilot", "off_road_seconds", std::round(offRoadSeconds_ * 100.0) / 100.0);
    }
}

// --------------------------------------------------------------------------- entry

Autopilot* attachAutopilot(Engine& engine) {
    for (GameObject* o : engine.allObjects())
        if (auto* a = o->getComponent<Autopilot>()) return a;
    GameObject* obj = engine.createObject("Autopilot");
    engine.keepAcrossSceneLoads(obj);
    return obj->addComponent<Autopilot>();
}

}  // namespace curbside::bot
