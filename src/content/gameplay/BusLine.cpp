#include "content/gameplay/BusLine.h"

#include <string>
#include <vector>

#include "content/gameplay/Radar.h"
#include "content/gameplay/TownSounds.h"
#include "content/gameplay/Traffic.h"
#include "game/level/Character_walk.h"
#include "game/level/Gm.h"
#include "game/level/Idle_character.h"
#include "game/world/NavigationScript_1.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

constexpr float kStreetWidth = 8.0f;
constexpr float kLane = 2.0f;  // m right of the centre line
constexpr Color kPavement = Color::rgb8(196, 192, 184);
constexpr Color kShelterFrame = Color::rgb8(60, 90, 70);
constexpr Color kShelterGlass = Color(0.7f, 0.85f, 0.9f, 0.45f);
constexpr Color kBusGreen = Color::rgb8(40, 150, 90);

Quat heading(float degrees) { return Quat::angleAxis(degrees, Vec3::up()); }

void street() {
    const float length = kBusStreetHalfLength * 2;
    GameObject* r = MeshKit::createShape("BusStreet", MeshKit::roadStrip(length, kStreetWidth, 2), Color::white());
    r->transform().setPosition({kBusStreetX, 0.02f, 0});
    r->addComponent<NavSurface>()->size = {kStreetWidth, 0.2f, length};
    for (float side : {-1.0f, 1.0f}) {
        GameObject* p = MeshKit::createShape(side < 0 ? "BusStreetPavementW" : "BusStreetPavementE",
                                             MeshKit::box({2.4f, 0.06f, length}), kPavement, &r->transform());
        p->transform().setLocalPosition({side * (kStreetWidth * 0.5f + 1.2f), 0.01f, 0});
        p->getComponent<MeshRenderer>()->castShadows = false;
    }
}

// A shelter on the pavement, open to the street, with people waiting in it.
void stop(const std::string& name, Vec3 at, float facing, int firstShirt) {
    GameObject* s = createObject(name);
    s->transform().setPosition(at);
    s->transform().setRotation(heading(facing));
    Transform* st = &s->transform();
    auto part = [&](const char* n, Vec3 size, Vec3 pos, Color c) {
        GameObject* o = MeshKit::createShape(name + n, MeshKit::box(size), c, st);
        o->transform().setLocalPosition(pos);
        return o;
    };
    part("Roof", {3.6f, 0.12f, 1.6f}, {0, 2.5f, -0.2f}, kShelterFrame);
    part("Back", {3.6f, 2.4f, 0.06f}, {0, 1.25f, -0.95f}, kShelterGlass);
    part("PostL", {0.1f, 2.5f, 0.1f}, {-1.75f, 1.25f, 0.55f}, kShelterFrame);
    part("PostR", {0.1f, 2.5f, 0.1f}, {1.75f, 1.25f, 0.55f}, kShelterFrame);
    part("Sign", {0.5f, 0.5f, 0.06f}, {1.9f, 2.7f, 0.55f}, kBusGreen)->getComponent<MeshRenderer>()->material().unlit =
        true;
    s->addComponent<BoxCollider>()->size = {3.6f, 2.5f, 0.3f};  // the back wall: nothing drives through it
    s->getComponent<BoxCollider>()->center = {0, 1.25f, -0.95f};

    constexpr Color kShirts[] = {Color::rgb8(240, 120, 60), Color::rgb8(80, 160, 230), Color::rgb8(200, 80, 160),
                                 Color::rgb8(120, 190, 80)};
    const float spots[] = {-1.1f, 0.2f, 1.3f};
    for (int i = 0; i < 3; ++i) {
        GameObject* p = MeshKit::createPerson(name + "Waiting" + std::to_string(i), kShirts[(firstShirt + i) % 4], st);
        p->transform().setLocalPosition({spots[i], 0.02f, -0.3f + 0.25f * static_cast<float>(i % 2)});
        p->transform().setLocalRotation(heading(i == 1 ? 20.0f : -15.0f));  // looking out for the bus
        auto* idle = p->addComponent<Idle_character>();
        idle->Idle_Animation = p->getComponent<Animator>();
    }
}

// People walking out along an alley between the east buildings to the bus
// street (the walk runs along x from 65 to 80 and starts over at 65, in the
// alley's shade between the buildings).
void walkers() {
    struct Walk {
        float z, startX;
        int shirt;
    };
    constexpr Walk kWalks[] = {{-7.0f, 66, 0}, {-7.3f, 73, 1}, {21.0f, 69, 2}, {20.7f, 77, 3}};
    constexpr Color kShirts[] = {Color::rgb8(230, 200, 60), Color::rgb8(90, 120, 200), Color::rgb8(220, 90, 90),
                                 Color::rgb8(150, 100, 200)};
    int n = 0;
    for (const Walk& w : kWalks) {
        GameObject* p = MeshKit::createPerson("AlleyWalker" + std::to_string(n++), kShirts[w.shirt]);
        p->transform().setPosition({w.startX, 0.02f, w.z});
        p->transform().setRotation(heading(90));  // along +x, toward the bus street
        if (auto* anim = p->getComponent<Animator>()) anim->setFloat("MoveSpeed", 0.5f);
        auto* walk = p->addComponent<Character_walk>();
        walk->walk_Animation = p->getComponent<Animator>();
    }
}

CarShapeOptions busShape() {
    CarShapeOptions o;
    o.paint = kBusGreen;
    o.bus = true;
    o.length = 9.0f;
    o.width = 2.4f;
    o.height = 3.0f;
    o.wheelRadius = 0.5f;
    o.wheelWidth = 0.34f;
    return o;
}

// The bus at the line's south end, driven by its agent.
GameObject* busBody(const CarShapeOptions& o, float southEnd) {
    CarShape shape = MeshKit::createCar("CityBus", o);
    GameObject* root = shape.root;
    // Not tagged as traffic: the spawners count and remove only their own cars.
    root->transform().setPosition({kBusStreetX + kLane, 0, southEnd});

    auto* agent = root->addComponent<NavAgent>();
    agent->speed = 4;
    agent->acceleration = 2.5f;
    agent->angularSpeed = 90;
    agent->laneOffset = kLane;  // keeps right both ways along the line
    agent->stoppingDistance = 0;
    agent->radius = 1.2f;
    agent->height = o.height;
    agent->baseOffset = -0.15f;
    addAgentDrivenBody(root, o, 11000);
    return root;
}

// The line: end to end along the centre line, the agent keeping to the right-hand lane.
std::vector<Ref<Transform>> busRoute(float southEnd) {
    GameObject* line = createObject("BusRoute");
    std::vector<Ref<Transform>> route;
    for (float z = southEnd; z <= kBusStreetHalfLength - 8 + 0.1f; z += 16) {
        GameObject* cp = createObject("BusStop" + std::to_string(route.size()), &line->transform());
        cp->transform().setPosition({kBusStreetX, 0, z});
        route.emplace_back(&cp->transform());
    }
    return route;
}

void bus() {
    const CarShapeOptions o = busShape();
    const float southEnd = -kBusStreetHalfLength + 8;
    GameObject* root = busBody(o, southEnd);
    // The probe looks out of the driver's side, at the height of a car's cabin.
    GameObject* probe = createObject("RayCast_Point", &root->transform());
    probe->transform().setLocalPosition({-o.width * 0.5f - 0.05f, 1.0f, o.length * 0.3f});
    const std::vector<Ref<Transform>> route = busRoute(southEnd);
    auto* nav = root->addComponent<NavigationScript_1>();
    nav->checkPoints = route;
    nav->raycastPoint = &probe->transform();
    auto* hum = root->addComponent<TrafficHum>();
    hum->idlePitch = 0.4f;
    hum->maxPitch = 0.9f;
    hum->volume = 0.75f;
    hum->maxDistance = 55;
    trackOnRadar(root, RadarBlip::Traffic);
}

}  // namespace

void buildBusLine() {
    street();
    const float pave = kStreetWidth * 0.5f + 1.2f;
    // Northbound buses stop on the east side, southbound on the west.
    stop("BusShelterNorth", {kBusStreetX + pave + 0.6f, 0, kBusStreetHalfLength - 14}, 270, 0);
    stop("BusShelterSouth", {kBusStreetX - pave - 0.6f, 0, -kBusStreetHalfLength + 14}, 90, 2);
    walkers();
    bus();
    createObject("DropFade")->addComponent<Gm>();
}

}  // namespace curbside::content
