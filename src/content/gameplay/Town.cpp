#include "content/gameplay/Town.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/gameplay/BayLights.h"
#include "content/gameplay/Districts.h"
#include "content/gameplay/TownParts.h"
#include "content/gameplay/LevelData.h"
#include "content/gameplay/ParkingFit.h"
#include "content/gameplay/TownDistricts.h"
#include "content/gameplay/TownLife.h"
#include "content/gameplay/Tunnel.h"
#include "content/gameplay/Traffic.h"
#include "game/level/CarParking.h"
#include "game/level/Character_Animation.h"
#include "game/world/Arrow_Updown.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

// --- town plan (metres) --------------------------------------------------------
constexpr float kRoadWidth = 10.0f;
constexpr float kLoop = 45.0f;  // centre lines of the loop roads at x, z = ±45
constexpr float kBayWidth = 3.2f;
constexpr float kBayLength = 5.6f;
constexpr float kBayDepth = 2.5f;  // bay centres sit this far in front of the car park's centre
constexpr Vec3 kLotSize{20, 0, 14};

struct Lot {
    Vec3 center;
    float heading;  // the way a car parked in its bays faces
};
// Four car parks inside the blocks, one beyond the south road, one beyond the north road.
constexpr std::array<Lot, 6> kLots{{
    {{-22, 0, 20}, 0},
    {{22, 0, -20}, 180},
    {{-22, 0, -20}, 180},
    {{22, 0, 20}, 0},
    {{0, 0, -62}, 180},
    {{0, 0, 62}, 0},
}};

constexpr Color kAsphalt = Color::rgb8(72, 76, 82);
constexpr Color kLotAsphalt = Color::rgb8(88, 92, 100);
constexpr Color kPavement = Color::rgb8(196, 192, 184);
constexpr Color kLine = Color::rgb8(240, 240, 235);
constexpr Color kMarker = Color(1.0f, 0.84f, 0.1f, 0.6f);
// Each zone's bay lines and beacon: amber where the passenger waits, cyan
// where they are going, so the drop-off stands out from the white paint.
constexpr Color kPickColour = Color(1.0f, 0.72f, 0.05f, 1);
constexpr Color kDropColour = Color(0.1f, 0.8f, 1.0f, 1);
constexpr Color kArrow = Color::rgb8(255, 120, 20);
constexpr Color kConeOrange = Color::rgb8(250, 110, 20);
constexpr Color kBarrierRed = Color::rgb8(210, 40, 40);
constexpr Color kGatePost = Color::rgb8(60, 64, 70);
constexpr Color kCrate = Color::rgb8(170, 120, 70);

constexpr std::array<Color, 8> kPaints{
    Color::rgb8(230, 230, 232), Color::rgb8(40, 44, 52),   Color::rgb8(170, 30, 40), Color::rgb8(60, 110, 190),
    Color::rgb8(150, 155, 160), Color::rgb8(240, 170, 40), Color::rgb8(70, 140, 90), Color::rgb8(120, 70, 150),
};
constexpr std::array<Color, 5> kShirts{
    Color::rgb8(230, 80, 140), Color::rgb8(60, 170, 220),  Color::rgb8(250, 170, 40),
    Color::rgb8(120, 200, 90), Color::rgb8(170, 100, 220),
};

Quat heading(float degrees) { return Quat::angleAxis(degrees, Vec3::up()); }

}  // namespace

namespace town {
GameObject* shape(const std::string& name, std::shared_ptr<Mesh> mesh, Color c, Transform* parent, Vec3 pos,
                  float headingDegrees) {
    GameObject* o = MeshKit::createShape(name, std::move(mesh), c, parent);
    o->transform().setPosition(pos);
    o->transform().setRotation(heading(headingDegrees));
    return o;
}

void solid(GameObject* o, Vec3 size, Vec3 center) {
    auto* box = o->addComponent<BoxCollider>();
    box->size = size;
    box->center = center;
}

void road(const std::string& name, Vec3 center, float length, float headingDegrees) {
    GameObject* r = shape(name, MeshKit::roadStrip(length, kRoadWidth, 2), Color::white(), nullptr,
                          center + Vec3{0, 0.02f, 0}, headingDegrees);
    auto* nav = r->addComponent<NavSurface>();
    nav->size = {kRoadWidth, 0.2f, length};
    nav->twoWay = true;
    // Pavements either side; flat enough to drive over into the car parks.
    auto pavement = MeshKit::box({2.4f, 0.06f, length});
    for (float side : {-1.0f, 1.0f}) {
        GameObject* p =
            MeshKit::createShape(name + (side < 0 ? "PavementL" : "PavementR"), pavement, kPavement, &r->transform());
        p->transform().setLocalPosition({side * (kRoadWidth * 0.5f + 1.2f), 0.01f, 0});
        p->getComponent<MeshRenderer>()->castShadows = false;
    }
}

void junction(const std::string& name, Vec3 center) {
    GameObject* j = shape(name, MeshKit::plane(kRoadWidth, kRoadWidth), kAsphalt, nullptr, center + Vec3{0, 0.025f, 0});
    auto* nav = j->addComponent<NavSurface>();
    nav->size = {kRoadWidth, 0.2f, kRoadWidth};
}

// A short drive from a road into a car park, over the pavement.
void driveway(const std::string& name, Vec3 center, float length, float width, float headingDegrees) {
    GameObject* d =
        shape(name, MeshKit::plane(width, length), kAsphalt, nullptr, center + Vec3{0, 0.035f, 0}, headingDegrees);
    d->getComponent<MeshRenderer>()->castShadows = false;
    d->addComponent<NavSurface>()->size = {width, 0.2f, length};
}

// Walls in the colours of the district the building stands in.
void building(const std::string& name, Vec3 at, Vec3 size, int colour) {
    const int floors = std::max(2, static_cast<int>(size.y / 3.4f));
    const auto& walls = districtAt(at).walls;
    GameObject* b =
        shape(name, MeshKit::building(size, floors), walls[static_cast<size_t>(colour) % walls.size()], nullptr, at);
    solid(b, size, {0, size.y * 0.5f, 0});
}

void tree(const std::string& name, Vec3 at, float height, Transform* parent) {
    GameObject* t = shape(name, MeshKit::tree(height), Color::white(), parent, at);
    solid(t, {0.5f, height * 0.5f, 0.5f}, {0, height * 0.25f, 0});
}

}  // namespace town

namespace {

using namespace town;

Vec3 lotPoint(int lot, Vec3 local) {
    const Lot& l = kLots[static_cast<size_t>(lot)];
    return l.center + heading(l.heading) * local;
}

// A point in a bay's own frame: x to the car's right, z ahead of it.
Vec3 bayPoint(const Bay& b, Vec3 local) { return b.position + heading(b.heading) * local; }

// A blue "P" board on a post at the car park's corner, on the side away
// from its way in from the middle street.
void parkingSign(int index, const std::string& n, Transform* rt) {
    const Lot& l = kLots[static_cast<size_t>(index)];
    const float toMiddle = (l.center.x < 0) == (l.heading == 0) ? 1.0f : -1.0f;  // local x toward x = 0
    const float postX = index < 4 ? -toMiddle * (kLotSize.x * 0.5f - 0.4f) : -kLotSize.x * 0.5f + 0.4f;
    GameObject* post =
        MeshKit::createShape(n + "SignPost", MeshKit::cylinder(0.07f, 3.0f, 8), Color::rgb8(90, 90, 95), rt);
    post->transform().setLocalPosition({postX, 1.5f, -kLotSize.z * 0.5f + 0.4f});
    GameObject* board =
        MeshKit::createShape(n + "SignBoard", MeshKit::box({0.9f, 0.9f, 0.08f}), Color::rgb8(30, 90, 200), rt);
    board->transform().setLocalPosition({postX, 3.0f, -kLotSize.z * 0.5f + 0.36f});
    auto stroke = [&](const char* part, Vec3 size, Vec3 at) {
        GameObject* p = MeshKit::createShape(n + part, MeshKit::box(size), Color::white(), rt);
        p->transform().setLocalPosition(Vec3{postX, 3.0f, -kLotSize.z * 0.5f + 0.31f} + at);
    };
    stroke("SignP1", {0.12f, 0.6f, 0.02f}, {-0.15f, 0, 0});
    stroke("SignP2", {0.3f, 0.1f, 0.02f}, {0.0f, 0.25f, 0});
    stroke("SignP3", {0.3f, 0.1f, 0.02f}, {0.0f, 0.02f, 0});
    stroke("SignP4", {0.1f, 0.33f, 0.02f}, {0.15f, 0.135f, 0});
}

void carPark(int index) {
    const Lot& l = kLots[static_cast<size_t>(index)];
    const std::string n = "CarPark" + std::to_string(index);
    GameObject* root = createObject(n);
    root->transform().setPosition(l.center);
    root->transform().setRotation(heading(l.heading));
    Transform* rt = &root->transform();
    GameObject* ground = MeshKit::createShape(n + "Surface", MeshKit::plane(kLotSize.x, kLotSize.z), kLotAsphalt, rt);
    ground->transform().setLocalPosition({0, 0.015f, 0});
    root->addComponent<NavSurface>()->size = {kLotSize.x, 0.2f, kLotSize.z};

    auto line = MeshKit::box({kBayLineWidth, 0.02f, kBayLength});
    for (int i = 0; i <= 5; ++i) {
        GameObject* s = MeshKit::createShape(n + "Line" + std::to_string(i), line, kLine, rt);
        s->transform().setLocalPosition({(i - 2.5f) * kBayWidth, 0.03f, kBayDepth});
    }
    GameObject* back =
        MeshKit::createShape(n + "BackLine", MeshKit::box({kBayWidth * 5, 0.02f, kBayLineWidth}), kLine, rt);
    back->transform().setLocalPosition({0, 0.03f, kBayDepth + kBayLength * 0.5f});
    parkingSign(index, n, rt);

    // Trees behind the bays, clear of the way in.
    tree(n + "TreeA", lotPoint(index, {-kLotSize.x * 0.5f + 1.0f, 0, kLotSize.z * 0.5f + 1.5f}), 5.0f);
    tree(n + "TreeB", lotPoint(index, {kLotSize.x * 0.5f - 1.0f, 0, kLotSize.z * 0.5f + 1.5f}), 5.5f);
}

GameObject* parkedCar(const std::string& name, const Bay& bay, int colour, Transform* parent) {
    CarShapeOptions o;
    o.paint = kPaints[static_cast<size_t>(colour) % kPaints.size()];
    o.length = 4.0f + 0.2f * static_cast<float>(colour % 4);
    o.height = colour % 3 == 0 ? 1.7f : 1.45f;
    CarShape car = MeshKit::createCar(name, o, parent);
    car.root->transform().setPosition(bay.position);
    car.root->transform().setRotation(heading(bay.heading));
    solid(car.root, {o.width, o.height * 0.8f, o.length}, {0, o.height * 0.5f, 0});
    return car.root;
}

// The floating arrow over the bay to park in: a shaft and a downward chevron.
// It slides down and springs back up (Arrow_Updown), which works in fixed
// world heights of 1.19 to 2.2 m; the parts sit 1.3 m above the arrow's own
// origin so the tip stays clear of the roof of a car in the bay.
GameObject* pointingArrow(Transform* parent, Vec3 at) {
    GameObject* a = createObject("PointingArrow", parent);
    a->transform().setPosition(at);
    a->addComponent<Arrow_Updown>();
    Transform* t = &a->transform();
    // The chevron is drawn twice, crossed at right angles, so that it reads
    // as an arrow from every side instead of as a bar seen edge-on.
    auto part = [&](const std::string& n, Vec3 size, Vec3 pos, float roll, float yaw) {
        GameObject* p = MeshKit::createShape(n, MeshKit::box(size), kArrow, t);
        const Quat turn = Quat::angleAxis(yaw, Vec3::up());
        p->transform().setLocalPosition(turn * pos);
        p->transform().setLocalRotation(turn * Quat::angleAxis(roll, Vec3::forward()));
        auto* r = p->getComponent<MeshRenderer>();
        r->material().emission = Color(0.45f, 0.18f, 0.0f, 1);
        r->castShadows = false;
    };
    constexpr float lift = 1.3f;
    part("ArrowShaft", {0.34f, 1.1f, 0.34f}, {0, 0.95f + lift, 0}, 0, 0);
    for (float yaw : {0.0f, 90.0f}) {
        const std::string side = yaw == 0 ? "" : "Across";
        part("ArrowLeft" + side, {0.34f, 0.95f, 0.34f}, {-0.27f, 0.3f + lift, 0}, 42, yaw);
        part("ArrowRight" + side, {0.34f, 0.95f, 0.34f}, {0.27f, 0.3f + lift, 0}, -42, yaw);
    }
    return a;
}

CarParking* parkingBox(const char* name, const char* tag, Transform* zone, const BayBox& where) {
    GameObject* b = createObject(name, zone);
    b->tag = tag;
    b->transform().setLocalPosition(where.center);
    auto* box = b->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = where.size;
    box->layer = kParkZoneLayer;
    return b->addComponent<CarParking>();
}

// One zone: box 1 ("Pick_Drop_1", tagged "pick") at the back line, where the
// nose's bumper must stop, box 2 ("Pick_Drop_2", tagged "drop") at the open
// end, where the tail's must (ParkingFit.h). A car is in both only when it
// stands inside the lines.
GameObject* zone(const char* name, const Bay& bay, Color colour, Transform* parent, std::vector<CarParking*>& boxes) {
    GameObject* z = createObject(name, parent);
    z->transform().setPosition(bay.position);
    z->transform().setRotation(heading(bay.heading));
    CarParking* front = parkingBox("Pick_Drop_1", "pick", &z->transform(), frontZoneBox(kBayWidth, kBayLength));
    CarParking* rear = parkingBox("Pick_Drop_2", "drop", &z->transform(), rearZoneBox(kBayWidth, kBayLength));
    boxes.push_back(front);
    boxes.push_back(rear);
    addBayLights(z, kBayWidth, kBayLength, colour, front, rear);
    return z;
}

GameObject* marker(const std::string& name, Transform* parent, Vec3 pos, float headingDegrees) {
    GameObject* m = createObject(name, parent);
    m->transform().setPosition(pos);
    m->transform().setRotation(heading(headingDegrees));
    return m;
}

// The zones of the pick-up and the drop-off with what marks them: the
// painted area, the drop-off's place, the floating arrow and its drop-off
// place; every box of both zones knows them all.
void levelZones(LevelObjects& out, const Bay& pick, const Bay& drop) {
    Transform* rt = &out.root->transform();
    GameObject* pickup = zone("PickupZone", pick, kPickColour, rt, out.boxes);
    GameObject* dropoff = zone("DropZone", drop, kDropColour, rt, out.boxes);
    dropoff->setActive(false);

    GameObject* area =
        MeshKit::createShape("ParkArea", MeshKit::plane(kBayWidth - 0.3f, kBayLength - 0.3f), kMarker, rt);
    area->transform().setPosition(pick.position + Vec3{0, 0.045f, 0});
    area->transform().setRotation(heading(pick.heading));
    {
        auto* r = area->getComponent<MeshRenderer>();
        r->material().unlit = true;
        r->castShadows = false;
    }
    GameObject* dropArea = marker("DropArea", rt, drop.position + Vec3{0, 0.045f, 0}, drop.heading);
    GameObject* arrow = pointingArrow(rt, pick.position + Vec3{0, 2.2f, 0});
    GameObject* arrowDrop = marker("ArrowDropPlace", rt, drop.position + Vec3{0, 2.2f, 0}, 0);

    for (size_t i = 0; i < out.boxes.size(); ++i) {
        CarParking* c = out.boxes[i];
        c->pickup_point = pickup;
        c->droping_point = dropoff;
        c->istrue = i < 2;
        c->parkArea = area;
        c->dropArea = dropArea;
        c->pointingarrow1 = arrow;
        c->pointingarrow2 = arrowDrop;
    }
}

// The passenger waits beside the pick-up bay, facing it; the bay on that
// side stays free so the walk is short and clear.
Character_Animation* levelPassenger(Transform* rt, int number, const LevelSpec& p, const Bay& pick, const Bay& drop) {
    GameObject* person = MeshKit::createPerson("Passenger", kShirts[static_cast<size_t>(number) % kShirts.size()], rt);
    person->transform().setPosition(bayPoint(pick, {2.3f, 0, 0.4f}));
    person->transform().setRotation(heading(pick.heading - 90));
    auto* passenger = person->addComponent<Character_Animation>();
    passenger->speed = 0.5f;
    passenger->m_animator = person->getComponent<Animator>();
    GameObject* dropPos = marker("PassengerDropPlace", rt, bayPoint(drop, {1.9f, 0, 0.3f}), drop.heading);
    GameObject* walkTo = marker("PassengerWalkTo", rt, bayPoint(drop, {1.9f, 0, 7.0f}), drop.heading);
    passenger->drop_pos = dropPos;
    passenger->point = &walkTo->transform();
    passenger->pos1 = marker("CameraStart", rt, p.start.position + Vec3{0, 3, 0}, p.start.heading);
    return passenger;
}

// Viewpoints for boarding and alighting: behind and to the passenger's side.
void levelViewpoints(Transform* rt, const Bay& pick, const Bay& drop) {
    GameObject* pos1 = marker("Pos1", rt, bayPoint(pick, {7.5f, 4.2f, -7.5f}), 0);
    pos1->transform().lookAt(bayPoint(pick, {1.2f, 0.9f, 0.3f}));
    GameObject* pos2 = marker("Pos2", rt, bayPoint(drop, {7.5f, 4.2f, -6.0f}), 0);
    pos2->transform().lookAt(bayPoint(drop, {1.5f, 0.9f, 2.0f}));
}

// Parked cars: two in each car park. In the level's own two, they keep
// clear of the zone on the passenger's side; from the level's `tightFrom`
// on, one stands in the bay on the zone's other side, so the gap is tighter.
void levelParkedCars(Transform* rt, const LevelSpec& p) {
    const int number = p.number;
    int colour = number * 3;
    const bool tightLevel = p.parkedTightFrom > 0 && number >= p.parkedTightFrom;
    for (int lot = 0; lot < static_cast<int>(kLots.size()); ++lot) {
        int a = (number + lot) % 5, b = (number + lot + 2) % 5;
        const bool zoneLot = lot == p.pickup.lot || lot == p.dropoff.lot;
        const BaySpec& zoneSpec = lot == p.pickup.lot ? p.pickup : p.dropoff;
        const int zoneBay = zoneSpec.bay;
        const bool tight = tightLevel && zoneSpec.kind != BayKind::Wide;
        if (zoneLot) {
            a = (zoneBay + 2) % 5;
            b = (zoneBay + (tight ? 4 : 3)) % 5;  // bay - 1, or two bays off
        }
        parkedCar("ParkedCar", parkingBay(lot, a), colour++, rt);
        parkedCar("ParkedCar", parkingBay(lot, b), colour++, rt);
    }
}

// What a level puts round its bays: cones and barriers to thread between,
// parked cars to park between, gate posts, crates. Every one is solid.
void buildLevelProps(Transform* rt, const LevelSpec& p) {
    int n = 0;
    for (const PropSpec& prop : p.props) {
        const std::string name = "Prop" + std::to_string(n++);
        const Bay at{prop.spot.position, prop.spot.heading};
        if (prop.type == "parked-car") {
            parkedCar("ParkedCar", at, prop.colour, rt);
        } else if (prop.type == "cone") {
            GameObject* c = shape(name + "Cone", MeshKit::cylinder(0.22f, 0.75f, 10), kConeOrange, rt,
                                  at.position + Vec3{0, 0.375f, 0}, at.heading);
            solid(c, {0.44f, 0.75f, 0.44f}, {0, 0, 0});
            GameObject* band = MeshKit::createShape(name + "ConeBand", MeshKit::cylinder(0.2f, 0.14f, 10),
                                                    Color::white(), &c->transform());
            band->transform().setLocalPosition({0, 0.12f, 0});
        } else if (prop.type == "barrier") {
            GameObject* b = shape(name + "Barrier", MeshKit::box({2.4f, 0.9f, 0.4f}), kBarrierRed, rt,
                                  at.position + Vec3{0, 0.45f, 0}, at.heading);
            solid(b, {2.4f, 0.9f, 0.4f}, {0, 0, 0});
            for (float x : {-0.8f, 0.0f, 0.8f}) {
                GameObject* s = MeshKit::createShape(name + "BarrierStripe", MeshKit::box({0.3f, 0.5f, 0.42f}),
                                                     Color::white(), &b->transform());
                s->transform().setLocalPosition({x, 0, 0});
            }
        } else if (prop.type == "gate-post") {
            GameObject* g = shape(name + "GatePost", MeshKit::box({0.4f, 2.2f, 0.4f}), kGatePost, rt,
                                  at.position + Vec3{0, 1.1f, 0}, at.heading);
            solid(g, {0.4f, 2.2f, 0.4f}, {0, 0, 0});
        } else {
            GameObject* c = shape(name + "Crate", MeshKit::box({1.2f, 1.2f, 1.2f}), kCrate, rt,
                                  at.position + Vec3{0, 0.6f, 0}, at.heading);
            solid(c, {1.2f, 1.2f, 1.2f}, {0, 0, 0});
        }
    }
}

// The way the autopilot is to take, as markers under the level root
// ("AutopilotRouteToPickup" and "AutopilotRouteToDropoff", one child a point
// in order): the bot reads them, the game does not.
void buildAutopilotRoute(Transform* rt, const LevelSpec& p) {
    auto leg = [&](const char* name, const std::vector<Vec3>& points) {
        if (points.empty()) return;
        GameObject* r = createObject(name, rt);
        for (size_t i = 0; i < points.size(); ++i)
            createObject("Via" + std::to_string(i), &r->transform())->transform().setPosition(points[i]);
    };
    leg("AutopilotRouteToPickup", p.routeToPickup);
    leg("AutopilotRouteToDropoff", p.routeToDropoff);
}

LevelObjects level(const LevelSpec& p) {
    const int number = p.number;
    LevelObjects out;
    out.root = createObject("Level" + std::to_string(number));
    Transform* rt = &out.root->transform();

    GameObject* spawn = marker("SpawnPoint", rt, p.start.position + Vec3{0, 0.15f, 0}, p.start.heading);
    spawn->tag = "Inst_point";

    const Bay pick = levelBay(p.pickup);
    const Bay drop = levelBay(p.dropoff);
    levelZones(out, pick, drop);
    out.passenger = levelPassenger(rt, number, p, pick, drop);
    levelViewpoints(rt, pick, drop);
    levelParkedCars(rt, p);
    buildLevelProps(rt, p);
    buildAutopilotRoute(rt, p);
    int coin = 0;
    for (const CoinLine& c : p.coins) buildCoinLine(rt, c.from, c.to, c.count, coin);

    // Traffic goes round the part of town the level is played in, as busy as the level says.
    std::vector<Car_Instantiate::CarTemplate> kinds;
    for (int k : p.trafficKinds) kinds.push_back(trafficCarTemplate(k));
    buildTraffic(rt, trafficCircuit(p.trafficCircuit), p.start.position, p.trafficCars, std::move(kinds));

    out.root->setActive(false);
    return out;
}

// A level whose file could not be read: an empty root keeps the level
// numbers in step, and the menu offers the level as unavailable.
LevelObjects unavailableLevel(int number) {
    LevelObjects out;
    out.root = createObject("Level" + std::to_string(number));
    out.root->setActive(false);
    return out;
}

// --- the town itself ----------------------------------------------------------
// The loop, the middle street and their junctions.
void buildRoads() {
    const float inner = kLoop - kRoadWidth * 0.5f;  // 40: where the straight pieces end
    road("RoadWest", {-kLoop, 0, 0}, inner * 2, 0);
    road("RoadEast", {kLoop, 0, 0}, inner * 2, 0);
    road("RoadMiddle", {0, 0, 0}, inner * 2, 0);
    const float half = (inner - kRoadWidth * 0.5f) * 0.5f;  // 17.5
    for (float z : {-kLoop, kLoop}) {
        const std::string side = z < 0 ? "South" : "North";
        road("Road" + side + "W", {-(kRoadWidth * 0.5f + half), 0, z}, half * 2, 90);
        road("Road" + side + "E", {kRoadWidth * 0.5f + half, 0, z}, half * 2, 90);
        for (float x : {-kLoop, 0.0f, kLoop})
            junction("Junction" + side + std::to_string(static_cast<int>(x)), {x, 0, z});
    }
}

// The aisle of a block car park runs along its side away from the bays.
float aisleZ(const Lot& l) { return l.center.z + (l.heading == 0 ? -1.0f : 1.0f) * 3.65f; }

// The block car parks' ways in, from the middle street into their aisle.
void blockDriveways() {
    for (int i = 0; i < 4; ++i) {
        const Lot& l = kLots[static_cast<size_t>(i)];
        const float fromX = kRoadWidth * 0.5f, toX = std::fabs(l.center.x) - kLotSize.x * 0.5f + 0.5f;
        const float side = l.center.x < 0 ? -1.0f : 1.0f;
        driveway("Driveway" + std::to_string(i), {side * (fromX + toX) * 0.5f, 0, aisleZ(l)}, toX - fromX, 6.6f, 90);
    }
}

// Rounded-off kerbs where two roads or a road and a driveway meet, so a
// car turning from its lane has room for its turn.
void kerbCorners() {
    int corner = 0;
    auto fillet = [&](Vec3 at) { driveway("KerbCorner" + std::to_string(corner++), at, 4.0f, 4.0f, 45); };
    const float edge = kLoop - kRoadWidth * 0.5f;  // 40
    for (float z : {-edge, edge})
        for (float x : {-edge, -kRoadWidth * 0.5f, kRoadWidth * 0.5f, edge}) fillet({x, 0, z});
    for (int i = 0; i < 4; ++i) {
        const Lot& l = kLots[static_cast<size_t>(i)];
        const float x = (l.center.x < 0 ? -1.0f : 1.0f) * kRoadWidth * 0.5f;
        fillet({x, 0, aisleZ(l) - 3.3f});
        fillet({x, 0, aisleZ(l) + 3.3f});
    }
}

// The outer car parks' ways in, across from the middle street's end.
void outerForecourts() {
    for (int i = 4; i < 6; ++i) {
        const Lot& l = kLots[static_cast<size_t>(i)];
        const float side = l.center.z < 0 ? -1.0f : 1.0f;
        const float from = kLoop + kRoadWidth * 0.5f, to = std::fabs(l.center.z) - kLotSize.z * 0.5f + 0.5f;
        // A forecourt nearly the car park's width: a car backing out of any bay stays on it.
        driveway("Driveway" + std::to_string(i), {0, 0, side * (from + to) * 0.5f}, to - from, kLotSize.x - 2.0f, 0);
    }
}

// Shops and flats round the outside of the loop, leaving room for the
// south and north car parks, and a shop in the middle of each block,
// between its two car parks.
void buildBuildings() {
    int n = 0;
    for (float z = -56; z <= 56; z += 14) {
        building("BuildingW" + std::to_string(n), {-66, 0, z}, {14, 9.0f + (n * 5 % 4) * 3.5f, 12}, n);
        building("BuildingE" + std::to_string(n), {66, 0, z}, {14, 8.0f + (n * 3 % 5) * 3.0f, 12}, n + 3);
        ++n;
    }
    for (float x = -42; x <= 42; x += 14) {
        if (x > -18 && x < 18) continue;
        // The close runs north from the west road's corner; the decks stand in for the south-east pair.
        if (x != -42) building("BuildingN" + std::to_string(n), {x, 0, 66}, {12, 10.0f + (n * 7 % 4) * 3.0f, 14}, n);
        if (x < 28) building("BuildingS" + std::to_string(n), {x, 0, -66}, {12, 8.0f + (n * 5 % 3) * 4.0f, 14}, n + 5);
        ++n;
    }
    building("ShopWest", {-22, 0, 0}, {16, 7, 10}, 6);
    building("ShopEast", {22, 0, 0}, {16, 8, 10}, 1);
}

// Trees along the inside of the loop and the middle street.
void buildStreetTrees() {
    int t = 0;
    for (float z = -36; z <= 36; z += 8) {
        if (z > -8 && z < 8) continue;
        for (float x : {-37.5f, -7.5f, 7.5f, 37.5f}) {
            // The middle street's sides stay open where the car parks are entered.
            if ((x == -7.5f || x == 7.5f) && z > -30 && z < 30) continue;
            tree("Tree" + std::to_string(t), {x, 0, z}, 4.5f + static_cast<float>(t % 3) * 0.8f);
            ++t;
        }
    }
    for (float x : {-16.0f, 16.0f}) {
        tree("Tree" + std::to_string(t++), {x, 0, -58}, 5.0f);
        tree("Tree" + std::to_string(t++), {x, 0, 58}, 5.0f);
    }
}

}  // namespace

TrafficCircuit trafficCircuit(const std::string& circuit) {
    const int district = circuit == "west" ? 1 : circuit == "east" ? 2 : 0;
    switch (district) {
    case 1: return {{{-kLoop, 0, kLoop}, {-kLoop, 0, -kLoop}, {0, 0, -kLoop}, {0, 0, kLoop}}};  // round the west block
    case 2: return {{{0, 0, kLoop}, {0, 0, -kLoop}, {kLoop, 0, -kLoop}, {kLoop, 0, kLoop}}};    // round the east block
    default: return {{{-kLoop, 0, kLoop}, {-kLoop, 0, -kLoop}, {kLoop, 0, -kLoop}, {kLoop, 0, kLoop}}};  // the loop
    }
}

Bay levelBay(const BaySpec& b) {
    if (b.lot >= 0) return parkingBay(b.lot, b.bay);
    return {b.spot.position, b.spot.heading};
}

Bay parkingBay(int lot, int bay) {
    const Lot& l = kLots[static_cast<size_t>(lot)];
    return {lotPoint(lot, {(bay - 2) * kBayWidth, 0, kBayDepth}), l.heading};
}

void buildTown() {
    GameObject* sun = createObject("Sun");
    sun->addComponent<Light>();
    sun->transform().setEulerAngles({52, -35, 0});

    buildGround(420);
    buildRoads();
    for (int i = 0; i < static_cast<int>(kLots.size()); ++i) carPark(i);
    blockDriveways();
    kerbCorners();
    outerForecourts();
    buildBuildings();
    buildStreetTrees();
    buildTownLife();
    buildTunnel();
    buildDistricts();
}

std::array<LevelObjects, kLevelCount> buildLevels() {
    std::array<LevelObjects, kLevelCount> out;
    const LevelCatalogue& c = levelCatalogue();
    for (int i = 0; i < kLevelCount; ++i) {
        const LevelLoad& l = c.levels[static_cast<size_t>(i)];
        out[static_cast<size_t>(i)] = l.level ? level(*l.level) : unavailableLevel(i + 1);
    }
    return out;
}

}  // namespace curbside::content
