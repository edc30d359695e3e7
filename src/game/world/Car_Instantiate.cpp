#include "game/world/Car_Instantiate.h"

#include <algorithm>

#include "game/world/NavigationScript.h"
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
constexpr int kRouteAhead = 30;        // a route needs this many checkpoints ahead of its start
constexpr int kMaxForwardSteps = 31;
constexpr size_t kShortestForwardRoute = 15;
constexpr int kBackwardSteps = 11;
constexpr float kRemoveDistance = 60.0f;
constexpr float kReleaseDistance = 70.0f;
constexpr float kSpawnLift = 2.0f;
} // namespace

void Car_Instantiate::start() {
    if (GameObject* p = findWithTag("Player")) playerCar = p;
    checkPoints.clear();
    if (GameObject* root = PathParent.get())
        for (Transform* t : root->transform().gatherChildren()) checkPoints.emplace_back(t);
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

        GameObject* car = instantiate(tpl.build, at, cp->rotation());
        if (!car) return;
        car->transform().setPosition({at.x, at.y + kSpawnLift, at.z});
        Instantiated_Cars.emplace_back(car);
        Car_Generated_At_Index.push_back(i);
        ++j;
        navScript = car->getComponent<NavigationScript>();
        if (NavigationScript* nav = navScript.get()) {
            std::vector<Ref<Transform>> route = routeFrom(i);
            nav->checkPoints.insert(nav->checkPoints.end(), route.begin(), route.end());
        }
    }
}

void Car_Instantiate::remove_Car_Index() {
    const Vec3 player = playerCar->transform().position();
    std::erase_if(Car_Generated_At_Index, [&](int index) {
        const Transform* cp = checkPoints[static_cast<size_t>(index)].get();
        return cp && Vec3::distance(cp->position(), player) > kReleaseDistance;
    });
}

} // namespace curbside
