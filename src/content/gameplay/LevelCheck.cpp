/*
 * Checks that the level files can be played: they load, no two share a route, starts lie on the
 * road, bays are clear and reachable, and the time limits leave room to spare. checkLevelFiles
 * tests the loaded data first, then builds the town and levels in a headless engine and measures
 * each route on its navigation mesh. It stops at the first problem, and runLevelCheck turns the
 * result into printed rows and an exit code.
 */
#include "content/gameplay/LevelCheck.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "content/gameplay/Districts.h"
#include "content/gameplay/LevelData.h"
#include "content/gameplay/ParkingFit.h"
#include "content/gameplay/Town.h"
#include "platform/app/PlatformSystems.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"

namespace curbside::content {

namespace {

// A driver who keeps to town speed and loses a little at every corner covers
// about this much road a second, and needs about this long for the two bays,
// the boarding and the alighting; the whole must fit in this part of the
// limit, so that a player who is not perfect still makes it.
constexpr float kRouteSpeed = 7.0f;       // m/s
constexpr float kParkingSeconds = 30.0f;  // s
// With a 180 s limit, 126 s may be used; less 30 s for parking, that leaves 96 s, or 672 m of
// road.
constexpr float kLimitShare = 0.7f;
constexpr float kBayWidth = 3.2f, kBayLength = 5.6f;
constexpr Vec3 kOnMesh{3.0f, 2.0f, 3.0f};  // how far a bay or start may lie off the mesh (half box, m)

// A rectangle on the ground: centre, unit axes and half sizes.
struct Rect {
    // Half size a runs along u and b along v. Heights play no part in the overlap test.
    Vec3 c, u, v;
    float a = 0, b = 0;
};

// The trimmed half sizes come to 1.45 m across and 2.65 m along the bay's heading.
Rect bayRect(const Bay& bay) {
    const Quat q = Quat::angleAxis(bay.heading, Vec3::up());
    // The lines themselves may touch what stands beside them.
    return {bay.position, q * Vec3::right(), q * Vec3::forward(), kBayWidth * 0.5f - 0.15f, kBayLength * 0.5f - 0.15f};
}

// Half the length of the rectangle's shadow on the axis. A bay seen along a 45 degree diagonal
// gives (1.45 + 2.65) * 0.707, about 2.9 m.
float project(const Rect& r, Vec3 axis) {
    return r.a * std::fabs(r.u.x * axis.x + r.u.z * axis.z) + r.b * std::fabs(r.v.x * axis.x + r.v.z * axis.z);
}

// Two rectangles are apart exactly when a gap shows along one of their four edge directions, so
// one such axis settles it. Rectangles that just touch count as overlapping.
bool overlap(const Rect& p, const Rect& q) {
    const Vec3 d = q.c - p.c;
    for (Vec3 axis : {p.u, p.v, q.u, q.v}) {
        const float dist = std::fabs(d.x * axis.x + d.z * axis.z);
        if (dist > project(p, axis) + project(q, axis)) return false;
    }
    return true;
}

// The level root an object hangs under, or null; and whether everything
// between it and that root is switched on (a hidden gate stands nowhere yet).
GameObject* levelRootOf(GameObject* o, bool& shown) {
    shown = true;
    Transform* t = &o->transform();
    while (t->parent()) {
        // The test comes before the step up, so the topmost object's own switch is never read. A
        // level whose root is off can therefore still be checked.
        if (!t->gameObject().activeSelf()) shown = false;
        t = t->parent();
    }
    GameObject* top = &t->gameObject();
    const std::string& n = top->name;
    // A digit must follow the word: "Level3" is a level root, "LevelManager" is not. The size test
    // guards the read of the sixth character.
    return n.size() > 5 && n.rfind("Level", 0) == 0 && std::isdigit(static_cast<unsigned char>(n[5])) ? top : nullptr;
}

std::string where(const LevelSpec& l, const char* field) { return fieldPlace(l.file, field) + ": " + field + ": "; }

// Formats may use up to three floating-point conversions; spare arguments are ignored, and text
// beyond 159 characters is cut off.
std::string fmt(const char* f, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// The first solid thing standing in `bay`, by name, or empty.
std::string blockerOf(const Bay& bay, GameObject* root, const std::vector<BoxCollider*>& solids) {
    const Rect r = bayRect(bay);
    for (BoxCollider* box : solids) {
        bool shown = true;
        GameObject* owner = &box->gameObject();
        GameObject* levelRoot = levelRootOf(owner, shown);
        // Things of other levels are skipped, since each layout is judged with the town alone.
        // Within this level only the switches below the root count, while town objects must be
        // active all the way up.
        if (!shown || (levelRoot && levelRoot != root) || (!levelRoot && !owner->activeInHierarchy())) continue;
        const Transform& t = owner->transform();
        const Vec3 scale = t.lossyScale();
        // Collider sizes are in the object's own units, so the scale is applied to both size and
        // centre offset before comparing in metres.
        const Vec3 half{box->size.x * scale.x * 0.5f, box->size.y * scale.y * 0.5f, box->size.z * scale.z * 0.5f};
        const Vec3 centre = t.position() +
            t.rotation() * Vec3{box->center.x * scale.x, box->center.y * scale.y, box->center.z * scale.z};
        // Only what stands between the kerb and a car's roof is in the way.
        if (centre.y + half.y < 0.2f || centre.y - half.y > 1.8f) continue;
        const Rect s{centre, t.right(), t.forward(), half.x, half.z};
        if (overlap(r, s)) return owner->name;
    }
    return {};
}

bool sameRoute(const LevelSpec& a, const LevelSpec& b) {
    auto same = [](const BaySpec& p, const BaySpec& q) {
        // A negative lot means the bay is given by its own spot. If either side names a lot, both
        // lot and bay number must match, so a lot bay never equals a free spot.
        if (p.lot >= 0 || q.lot >= 0) return p.lot == q.lot && p.bay == q.bay;
        return Vec3::distance(p.spot.position, q.spot.position) < 1.0f;
    };
    // Points are compared pairwise in order, so the same points listed in reverse make a different
    // route.
    auto samePoints = [](const std::vector<Vec3>& p, const std::vector<Vec3>& q) {
        if (p.size() != q.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (Vec3::distance(p[i], q[i]) > 1.0f) return false;
        return true;
    };
    return same(a.pickup, b.pickup) && same(a.dropoff, b.dropoff) && samePoints(a.routeToPickup, b.routeToPickup) &&
        samePoints(a.routeToDropoff, b.routeToDropoff) && Vec3::distance(a.start.position, b.start.position) < 1.0f;
}

// Metres along the mesh through `points` in order, or a message.
std::string pathThrough(const NavMesh& mesh, const std::vector<Vec3>& points, float& metres) {
    // The total restarts here, and on failure holds only the stretches before the broken one. The
    // message names the two points between which no way was found.
    metres = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const std::optional<float> d = mesh.pathLength(points[i - 1], points[i], kOnMesh);
        if (!d)
            return fmt("no drivable way from (%.1f, %.1f)", points[i - 1].x, points[i - 1].z) +
                fmt(" to (%.1f, %.1f)", points[i].x, points[i].z);
        metres += *d;
    }
    return {};
}

}  // namespace

LevelCheckResult checkLevelFiles() {
    LevelCheckResult out;
    // Reads the files afresh, so the check does not rest on a catalogue loaded earlier.
    reloadLevelCatalogue();
    const LevelCatalogue& cat = levelCatalogue();
    // This has to pass before anything else, as the code below dereferences each level without
    // testing it again.
    for (const LevelLoad& l : cat.levels)
        if (!l.level) {
            out.error = l.error;
            return out;
        }
    if (!cat.limits.error.empty()) {
        out.error = cat.limits.error;
        return out;
    }
    for (size_t i = 0; i < cat.levels.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (sameRoute(*cat.levels[i].level, *cat.levels[j].level)) {
                out.error = where(*cat.levels[i].level, "pickup") + "level " + std::to_string(i + 1) +
                    " has the pick-up, drop-off and route of level " + std::to_string(j + 1);
                return out;
            }

    // The town and every level, built as the game builds them, never played.
    Engine engine;
    AppOptions headless;
    headless.headless = true;
    PlatformSystems sys = addPlatformSystems(engine, headless);
    // The scene's build step outlives this statement inside the engine, so it shares ownership of
    // the array it fills.
    auto roots = std::make_shared<std::array<LevelObjects, kLevelCount>>();
    engine.registerScene(0, {"LevelCheck", {[roots] {
                                 separateParkingLayers();
                                 buildTown();
                                 *roots = buildLevels();
                             }}});
    engine.loadSceneNow(0);
    // The mesh is made from what stands in the scene, so the scene must be loaded first.
    if (!sys.nav || !sys.nav->buildFromScene()) {
        out.error = "the town's navigation mesh cannot be built";
        return out;
    }
    const NavMesh& mesh = sys.nav->mesh();
    std::vector<BoxCollider*> solids;
    // Triggers do not stop a car, so they cannot block a bay. Whether a box is switched on is left
    // to blockerOf.
    for (BoxCollider* b : engine.findObjectsOfType<BoxCollider>(true))
        if (!b->isTrigger) solids.push_back(b);

    for (size_t i = 0; i < cat.levels.size(); ++i) {
        const LevelSpec& l = *cat.levels[i].level;
        GameObject* root = (*roots)[i].root;
        const Bay pick = levelBay(l.pickup), drop = levelBay(l.dropoff);
        // Tested before any path, so a misplaced start is reported as such and not as an
        // unreachable bay.
        if (!mesh.nearestPoint(l.start.position, kOnMesh)) {
            out.error = where(l, "start") + "the start is not on a road";
            return out;
        }
        for (auto [bay, field] : {std::pair{pick, "pickup"}, std::pair{drop, "dropoff"}}) {
            if (const std::string b = blockerOf(bay, root, solids); !b.empty()) {
                out.error = where(l, field) + "the bay is not clear: " + b + " stands in it";
                return out;
            }
        }
        float toPick = 0, toDrop = 0;
        // Each leg passes through the file's route points in order, so the length is that of the
        // intended route and not the shortest way. The second leg starts from the pick-up bay.
        std::vector<Vec3> leg1{l.start.position};
        leg1.insert(leg1.end(), l.routeToPickup.begin(), l.routeToPickup.end());
        leg1.push_back(pick.position);
        std::vector<Vec3> leg2{pick.position};
        leg2.insert(leg2.end(), l.routeToDropoff.begin(), l.routeToDropoff.end());
        leg2.push_back(drop.position);
        if (const std::string e = pathThrough(mesh, leg1, toPick); !e.empty()) {
            out.error = where(l, "pickup") + "the bay cannot be reached from the start: " + e;
            return out;
        }
        if (const std::string e = pathThrough(mesh, leg2, toDrop); !e.empty()) {
            out.error = where(l, "dropoff") + "the bay cannot be reached from the pick-up: " + e;
            return out;
        }
        LevelCheckRow row;
        row.level = l.number;
        row.district = findDistrict(l.district)->name;
        row.challenge = l.challenge;
        row.routeMetres = toPick + toDrop;
        row.estimateSeconds = row.routeMetres / kRouteSpeed + kParkingSeconds;
        row.limitSeconds = cat.limits.seconds[i];
        // A 630 m route is put at 630 / 7 + 30 = 120 s. A 180 s limit allows 126 s and passes; a
        // 170 s limit allows 119 s and fails.
        if (row.estimateSeconds > row.limitSeconds * kLimitShare) {
            out.error = where(l, "route") +
                fmt("a route of %.0f m needs about %.0f s, more than %.0f %% of the ", row.routeMetres,
                    row.estimateSeconds, kLimitShare * 100) +
                fmt("%.0f s limit", row.limitSeconds);
            return out;
        }
        // Added only once every test has passed, so after an error the rows hold just the levels
        // before the faulty one.
        out.rows.push_back(row);
    }
    return out;
}

int runLevelCheck(const AppOptions&) {
    const LevelCheckResult r = checkLevelFiles();
    // Rows are printed even when the check failed, showing how far it got; the error then goes to
    // stderr with exit code 1.
    for (const LevelCheckRow& row : r.rows)
        std::printf("level %2d  %-16s %4.0f m  about %3.0f s of %3.0f s  %s\n", row.level, row.district.c_str(),
                    row.routeMetres, row.estimateSeconds, row.limitSeconds, row.challenge.c_str());
    if (!r.error.empty()) {
        std::fprintf(stderr, "curbside: --check-levels: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("all %d levels check out\n", kLevelCount);
    return 0;
}

}  // namespace curbside::content
