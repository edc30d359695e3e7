#include "game/world/Car_Instantiate.h"

#include <algorithm>

#include "game/world/NavigationScript.h"
#include "game/world/TrafficDensity.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace curbside {

namespace {
constexpr const char* kCrossroadsTag = "Charye";
constexpr const char* kSchoolBusName = "SchoolBus";
constexpr int kFirstCandidate = 12;
constexpr int kCandidateStep = 4;
constexpr int kRouteAhead = 30;  // a route needs this many checkpoints ahead of its start
constexpr int kMaxForwardSteps = 31;
constexpr size_t kShortestForwardRoute = 15;
constexpr int kBackwardSteps = 11;
constexpr float kRemoveDistance = 60.0f;
constexpr float kReleaseDistance = 70.0f;
constexpr float kSpawnLift = 2.0f;
constexpr float kSpawnRoom = 5.0f;  // m from the checkpoint that must be free of other cars
// m from the checkpoint that must be free of the player's car: a bus put
// down in its lane beside the checkpoint reaches 4 m along and 3.5 m aside,
// and a car dropped onto the player's would throw it off the road.
constexpr float kPlayerRoom = 10.0f;
constexpr float kOutOfSight = 30.0f;  // m from the player, for cars that join once the level is under way
}  // namespace

void Car_Instantiate::start() {
    if (GameObject* p = findWithTag("Player")) playerCar = p;
    checkPoints.clear();
    if (GameObject* root = PathParent.get())
        for (Transform* t : root->transform().gatherChildren()) checkPoints.emplace_back(t);
    totalCars = TrafficDensity::carsFor(totalCars, TrafficDensity::cars(), spawnPlaces());
}

int Car_Instantiate::spawnPlaces() const {
    // A crossroads on a candidate ends every pass there, so the places after it are never reached.
    int places = 0;
    for (int i = kFirstCandidate; i < static_cast<int>(checkPoints.size()) && !isCrossroads(i); i += kCandidateStep)
        ++places;
    return places;
}

void Car_Instantiate::update() {
    // The level run manager spawns the vehicle in its own start, which may
    // come after ours; until it is there no car could ever be removed, so
    // nothing is spawned either.
    if (!playerCar)
        if (GameObject* p = findWithTag("Player")) playerCar = p;
    if (!playerCar) return;
    Destory_Cars();
    Genrate_Cars();
    remove_Car_Index();
}

void Car_Instantiate::Destory_Cars() {
    const Vec3 player = playerCar->transform().position();
    for (size_t k = 0; k < Instantiated_Cars.size();) {
        GameObject* car = Instantiated_Cars[k].get();
        if (!car) {
            Instantiated_Cars.erase(Instantiated_Cars.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // Queued cars are gone at the end of this frame; a later pass drops their entry.
        if (!car->destroyPending() && Vec3::distance(player, car->transform().position()) >= kRemoveDistance) {
            destroy(car);
            --j;
        }
        ++k;
    }
}

bool Car_Instantiate::isCrossroads(int index) const {
    const Transform* t = checkPoints[static_cast<size_t>(index)].get();
    return t && t->gameObject().compareTag(kCrossroadsTag);
}

std::vector<Ref<Transform>> Car_Instantiate::routeFrom(int i) const {
    const int n = static_cast<int>(checkPoints.size());
    std::vector<Ref<Transform>> route;
    if (i + kRouteAhead >= n) return route;
    int p = i;
    for (int step = 0; step < kMaxForwardSteps; ++step) {
        if (p + 1 >= n) break;
        if (!isCrossroads(p + 1)) {
            route.push_back(checkPoints[static_cast<size_t>(p)]);
            ++p;
            continue;
        }
        if (route.size() >= kShortestForwardRoute) break;
        // Too little road before the crossroads: drive the stretch behind instead.
        route.clear();
        for (int m = i; m > i - kBackwardSteps; --m) {
            if (m - 1 <= 0) break;
            route.push_back(checkPoints[static_cast<size_t>(m)]);
        }
        break;
    }
    return route;
}

bool Car_Instantiate::roomAt(int i) const {
    const Vec3 at = checkPoints[static_cast<size_t>(i)]->position();
    const Vec3 player = playerCar->transform().position();
    // A car placed 60 m or more away would be removed by the next pass: the
    // far checkpoints would fill and empty frame after frame, one car
    // flickering in and out at each.
    // The margin covers the car being put down in its lane beside the checkpoint.
    if (Vec3::distance(at, player) >= kRemoveDistance - kSpawnRoom) return false;
    // Never on top of the player or of a car already there (a chain that runs
    // round a circuit more than once has several indices at one spot).
    if (Vec3::distance(at, player) < (filled_ ? kOutOfSight : kPlayerRoom)) return false;
    // Later cars join heading toward the player, or they would be gone again
    // within a second, past 60 m.
    if (filled_ && static_cast<size_t>(i) + 1 < checkPoints.size())
        if (const Transform* next = checkPoints[static_cast<size_t>(i) + 1].get())
            if (Vec3::distance(next->position(), player) >= Vec3::distance(at, player)) return false;
    for (const Ref<GameObject>& c : Instantiated_Cars)
        if (const GameObject* car = c.get();
            car && !car->destroyPending() && Vec3::distance(car->transform().position(), at) < kSpawnRoom)
            return false;
    return true;
}

void Car_Instantiate::Genrate_Cars() {
    const int n = static_cast<int>(checkPoints.size());
    if (Car.empty()) return;
    for (int i = kFirstCandidate; i < n; i += kCandidateStep) {
        if (j >= totalCars) continue;
        if (std::find(Car_Generated_At_Index.begin(), Car_Generated_At_Index.end(), i) != Car_Generated_At_Index.end())
            continue;
        const int b = Random::range(0, static_cast<int>(Car.size()));
        const CarTemplate& tpl = Car[static_cast<size_t>(b)];
        if (!tpl) return;
        Transform* cp = checkPoints[static_cast<size_t>(i)].get();
        if (!cp) return;
        const Vec3 at = cp->position();
        // School buses stay on the ground-level roads; the pass ends and the next frame draws again.
        if (tpl.name == kSchoolBusName && at.y > 1.0f) return;
        if (cp->gameObject().compareTag(kCrossroadsTag)) return;
        if (!roomAt(i)) continue;

        GameObject* car = instantiate(keptFor(b), at, cp->rotation());
        if (!car) return;
        car->transform().setPosition({at.x, at.y + kSpawnLift, at.z});
        Instantiated_Cars.emplace_back(car);
        Car_Generated_At_Index.push_back(i);
        spotCars_.emplace_back(i, car);
        ++j;
        navScript = car->getComponent<NavigationScript>();
        if (NavigationScript* nav = navScript.get()) {
            std::vector<Ref<Transform>> route = routeFrom(i);
            nav->checkPoints.insert(nav->checkPoints.end(), route.begin(), route.end());
        }
    }
}

KeptTemplate& Car_Instantiate::keptFor(int b) {
    const auto slot = static_cast<size_t>(b);
    if (kept_.size() < Car.size()) kept_.resize(Car.size());
    if (!kept_[slot]) kept_[slot] = std::make_unique<KeptTemplate>(Car[slot].build);
    return *kept_[slot];
}

void Car_Instantiate::remove_Car_Index() {
    const Vec3 player = playerCar->transform().position();
    // A checkpoint is free again far from the player, or once the car placed
    // on it is gone: holding it until the player left the district emptied
    // the streets around a player who stayed, one removed car at a time.
    auto carGone = [&](int index) {
        for (const auto& [i, car] : spotCars_)
            if (i == index) return !car || car->destroyPending();
        return false;
    };
    std::erase_if(Car_Generated_At_Index, [&](int index) {
        const Transform* cp = checkPoints[static_cast<size_t>(index)].get();
        return (cp && Vec3::distance(cp->position(), player) > kReleaseDistance) || carGone(index);
    });
    std::erase_if(spotCars_, [&](const auto& entry) {
        return std::find(Car_Generated_At_Index.begin(), Car_Generated_At_Index.end(), entry.first) ==
            Car_Generated_At_Index.end();
    });
    // The first cars fill the streets before the player sets off; later ones join out of sight.
    if (j > 0) filled_ = true;
}

}  // namespace curbside
