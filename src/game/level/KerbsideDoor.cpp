/*
 * Reads the car's pose and body box once, at construction, and works in a flat frame fixed to the
 * car: x to its right, z forward, measured from the root. sideFor picks a side, door turns that
 * side into a point, and walk routes to a point round the body. The pose is not refreshed, so a
 * car that has moved needs a new object. The car must also outlive this one, because sideFree
 * compares ray hits with the stored pointer.
 */
#include "game/level/KerbsideDoor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace curbside {

namespace {
constexpr float kPersonRadius = 0.35f;  // what the door spot must leave free besides the gap
// Must not drop below kClearance, or the legs between neighbouring corners would count as crossing
// the body.
constexpr float kCornerOut = 0.5f;      // corners of the walk round the body, out from it
}  // namespace

KerbsideDoor::KerbsideDoor(const GameObject& car) : car_(&car) {
    const Transform& t = car.transform();
    pos_ = t.position();
    right_ = t.right();
    forward_ = t.forward();
    // A car on a slope has tilted axes; dropping y and normalizing again keeps local x and z as
    // distances on the ground.
    right_.y = forward_.y = 0;
    right_ = right_.normalized();
    forward_ = forward_.normalized();
    // Without a box collider the default half sizes from the class stay in use.
    if (const auto* box = car.getComponent<BoxCollider>()) {
        const Vec3 s = Vec3::scale(box->size, t.lossyScale());
        halfWidth_ = s.x * 0.5f;
        halfLength_ = s.z * 0.5f;
        centreZ_ = box->center.z * t.lossyScale().z;
    }
}

Vec3 KerbsideDoor::toLocal(Vec3 p) const {
    const Vec3 d = p - pos_;
    // The height stays the world height; only x and z are relative to the car.
    return {Vec3::dot(d, right_), p.y, Vec3::dot(d, forward_)};
}

Vec3 KerbsideDoor::toWorld(float x, float z, float y) const {
    Vec3 w = pos_ + right_ * x + forward_ * z;
    w.y = y;
    return w;
}

bool KerbsideDoor::overBody(Vec3 p, float margin) const {
    const Vec3 l = toLocal(p);
    return std::fabs(l.x) < halfWidth_ + margin && std::fabs(l.z - centreZ_) < halfLength_ + margin;
}

bool KerbsideDoor::sideFree(float side) const {
    // Out from the body at waist height: anything solid that is not the car
    // itself, within a person's width of the door spot, takes the side.
    const Vec3 from = pos_ + Vec3{0, 0.8f, 0} + forward_ * (centreZ_ + halfLength_ * 0.15f);
    // With the default half width this is 0.9 + 0.45 + 0.35 = 1.7 m from the car's centre line.
    const float reach = halfWidth_ + kDoorGap + kPersonRadius;
    for (const RaycastHit& hit : Physics::raycastAll(from, right_ * side, reach)) {
        const GameObject* o = hit.gameObject();
        if (!o) continue;
        // The ray starts inside the car's own body, so hits on the car and its children must not
        // count as obstacles.
        if (o == car_ || o->transform().isChildOf(&car_->transform())) continue;
        return false;
    }
    return true;
}

float KerbsideDoor::sideFor(Vec3 from) const {
    const float preferred = toLocal(from).x < 0 ? -1.0f : 1.0f;
    // The other side wins only if it is free; with both blocked the passenger's own side stands.
    if (!sideFree(preferred) && sideFree(-preferred)) return -preferred;
    return preferred;
}

Vec3 KerbsideDoor::door(float side, float y) const {
    return toWorld(side * (halfWidth_ + kDoorGap), centreZ_ + halfLength_ * 0.15f, y);
}

// Narrows the part t0 to t1 of the segment that lies inside both slabs; if nothing is left, the
// leg is clear. With the default body ex is 1.2, so a leg straight across from x = -3 to x = 3 at
// the centre is inside from t = 0.3 to 0.7 and is blocked. Merely touching the edge counts as
// clear.
bool KerbsideDoor::legClear(Vec3 a, Vec3 b) const {
    // Does segment a-b miss the body's footprint grown by the clearance? (slab clipping)
    const Vec3 la = toLocal(a), lb = toLocal(b);
    const float ex = halfWidth_ + kClearance, ez = halfLength_ + kClearance;
    float t0 = 0, t1 = 1;
    const std::array<std::array<float, 3>, 2> slabs{{{la.x, lb.x - la.x, ex}, {la.z - centreZ_, lb.z - la.z, ez}}};
    for (const auto& [start, delta, half] : slabs) {
        // A leg parallel to this slab would divide by almost zero: it is either outside for its
        // whole length or not limited by this axis.
        if (std::fabs(delta) < 1e-6f) {
            if (std::fabs(start) >= half) return true;
            continue;
        }
        float ta = (-half - start) / delta, tb = (half - start) / delta;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 >= t1) return true;
    }
    return false;
}

std::vector<Vec3> KerbsideDoor::walk(Vec3 from, Vec3 to) const {
    if (legClear(from, to)) return {to};
    // Shortest way round through the four corners just outside the body.
    const float cx = halfWidth_ + kCornerOut, cz = halfLength_ + kCornerOut;
    std::array<Vec3, 6> node{from,
                             toWorld(cx, centreZ_ + cz, from.y),
                             toWorld(-cx, centreZ_ + cz, from.y),
                             toWorld(-cx, centreZ_ - cz, from.y),
                             toWorld(cx, centreZ_ - cz, from.y),
                             to};
    // Dijkstra's search over six nodes: 0 is the start, 1 to 4 the corners, 5 the end. Two nodes
    // are joined only where legClear allows it.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::array<float, 6> best;
    best.fill(kInf);
    std::array<int, 6> prev;
    prev.fill(-1);
    std::array<bool, 6> done{};
    best[0] = 0;
    for (int round = 0; round < 6; ++round) {
        int u = -1;
        for (int i = 0; i < 6; ++i)
            if (!done[static_cast<size_t>(i)] && (u < 0 || best[static_cast<size_t>(i)] < best[static_cast<size_t>(u)]))
                u = i;
        if (u < 0 || best[static_cast<size_t>(u)] == kInf) break;
        done[static_cast<size_t>(u)] = true;
        for (int v = 0; v < 6; ++v) {
            if (done[static_cast<size_t>(v)] || !legClear(node[static_cast<size_t>(u)], node[static_cast<size_t>(v)]))
                continue;
            const float d = best[static_cast<size_t>(u)] +
                Vec3::distance(node[static_cast<size_t>(u)], node[static_cast<size_t>(v)]);
            if (d < best[static_cast<size_t>(v)]) {
                best[static_cast<size_t>(v)] = d;
                prev[static_cast<size_t>(v)] = u;
            }
        }
    }
    if (prev[5] < 0) return {to};  // boxed in: nothing better than straight there
    std::vector<Vec3> out;
    // Follows the predecessors back from the end and stops before node 0, so the result leaves out
    // the starting point and finishes with `to`.
    for (int i = 5; i > 0; i = prev[static_cast<size_t>(i)]) out.push_back(node[static_cast<size_t>(i)]);
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace curbside
