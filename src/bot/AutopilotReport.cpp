// The time the autopilot's car spends with its centre off every drivable
// surface: the run report's autopilot.off_road_seconds.
#include <cmath>
#include <cstdio>

#include "bot/Autopilot.h"
#include "bot/AutopilotImpl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/RunReport.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationSystem.h"

namespace curbside::bot {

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

}  // namespace curbside::bot
