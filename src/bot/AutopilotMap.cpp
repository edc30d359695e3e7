// The map a route is planned on: the scene's fixed colliders between bumper
// and roof height, water with room to spare, what the probes ran into, and
// the surfaces cars drive on.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bot/Autopilot.h"
#include "bot/AutopilotImpl.h"
#include "bot/OccupancyGrid.h"
#include "game/world/Water_collision.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace curbside::bot {

namespace {

/// The heights (world y) between which a collider blocks the car.
struct HeightBand {
    float lo, hi;
};

// Water fails the level, whatever its height: its whole footprint is
// off limits, with a car's length to spare so no corner is cut over it.
void mapWater(OccupancyGrid& grid, GameObject& o) {
    for (BoxCollider* box : o.getComponents<BoxCollider>()) {
        if (!box->enabled()) continue;
        const Transform& t = o.transform();
        const Vec3 half = Vec3::scale(box->size, t.lossyScale()) * 0.5f;
        grid.addRect(t.transformPoint(box->center), t.rotation() * Vec3::right(), half.x + 1.0f, half.z + 1.0f);
    }
}

void mapBox(OccupancyGrid& grid, const BoxCollider& box, const Transform& t, HeightBand band) {
    const Vec3 scale = t.lossyScale();
    const Quat rot = t.rotation();
    const Vec3 centre = t.transformPoint(box.center);
    const Vec3 half = Vec3::scale(box.size, scale) * 0.5f;
    const Vec3 ax = rot * Vec3::right(), ay = rot * Vec3::up(), az = rot * Vec3::forward();
    const float ey = std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z;
    if (centre.y + ey < band.lo || centre.y - ey > band.hi) return;
    if (std::fabs(ay.y) > 0.98f) {
        grid.addRect(centre, ax, half.x, half.z);
    } else {
        // Tilted: its footprint's bounding box will do.
        const float ex = std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z;
        const float ez = std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z;
        grid.addRect(centre, Vec3::right(), ex, ez);
    }
}

void mapSphere(OccupancyGrid& grid, const SphereCollider& sphere, const Transform& t, HeightBand band) {
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = t.transformPoint(sphere.center);
    const float r = sphere.radius * std::max({scale.x, scale.y, scale.z});
    if (centre.y + r < band.lo || centre.y - r > band.hi) return;
    grid.addCircle(centre, r);
}

void mapCapsule(OccupancyGrid& grid, const CapsuleCollider& cap, const Transform& t, HeightBand band) {
    const Vec3 scale = t.lossyScale();
    const Quat rot = t.rotation();
    const Vec3 centre = t.transformPoint(cap.center);
    const float r = cap.radius * std::max(scale.x, scale.z);
    const Vec3 axis = rot * (cap.direction == 0 ? Vec3::right() : cap.direction == 2 ? Vec3::forward() : Vec3::up());
    const float halfLen = std::max(0.0f, cap.height * 0.5f - cap.radius);
    const Vec3 p0 = centre - axis * halfLen, p1 = centre + axis * halfLen;
    if (std::max(p0.y, p1.y) + r < band.lo || std::min(p0.y, p1.y) - r > band.hi) return;
    const Vec3 run = flat(p1 - p0);
    if (run.length() < 0.05f) grid.addCircle(centre, r);
    else grid.addRect(centre, unit(run), run.length() * 0.5f + r, r);
}

void mapCollider(OccupancyGrid& grid, Collider& c, const Transform& t, HeightBand band) {
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) mapBox(grid, *box, t, band);
    else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) mapSphere(grid, *sphere, t, band);
    else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) mapCapsule(grid, *cap, t, band);
    // Mesh colliders are left to the probes.
}

// The surfaces cars drive on: lanes first, so open ground laid over them wins.
void mapSurfaces(OccupancyGrid& grid) {
    const std::vector<NavSurface*> surfaces = Engine::current().findObjectsOfType<NavSurface>();
    for (bool lanes : {true, false})
        for (NavSurface* s : surfaces) {
            if (s->twoWay != lanes || !s->enabled() || s->shape != NavSurface::Shape::Box) continue;
            const Transform& t = s->transform();
            const Vec3 half = Vec3::scale(s->size, t.lossyScale()) * 0.5f;
            grid.addRoad(t.transformPoint(s->center), t.rotation() * Vec3::forward(), half.x, half.z, lanes);
        }
}

}  // namespace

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
    const HeightBand band{ground + 0.2f, ground + 2.2f};
    auto remembered = [&](const GameObject* o) {
        for (const Ref<GameObject>& b : blockers_)
            if (GameObject* g = b.get(); g && belongsTo(o, g)) return true;
        return false;
    };
    for (GameObject* o : Engine::current().allObjects()) {
        if (!o->activeInHierarchy() || belongsTo(o, car)) continue;
        if (o->getComponent<Water_collision>()) {
            mapWater(*grid_, *o);
            continue;
        }
        for (Collider* c : o->getComponents<Collider>()) {
            // Moving bodies are left to the probes, unless one has already sat in our way.
            if (!c->enabled() || c->isTrigger || (c->attachedRigidbody() && !remembered(o))) continue;
            mapCollider(*grid_, *c, o->transform(), band);
        }
    }
    for (Vec3 p : extraObstacles_) grid_->addCircle(p, 0.6f);
    mapSurfaces(*grid_);
    grid_->finish();
}

}  // namespace curbside::bot
