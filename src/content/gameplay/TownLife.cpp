#include "content/gameplay/TownLife.h"

#include <cmath>
#include <string>

#include "content/gameplay/BusLine.h"
#include "content/gameplay/PondSplash.h"
#include "content/links/PavementPacing.h"
#include "game/world/BalloonPickup.h"
#include "game/camera/CameraFollow.h"
#include "game/world/CoinPickup.h"
#include "game/world/ColorChange.h"
#include "game/world/Move.h"
#include "game/world/Move_Path.h"
#include "game/world/Pedestrian_movement.h"
#include "game/world/Rotate_coin.h"
#include "game/world/Water_collision.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

// The pond fills the grass strip between car park 0's back trees and the
// north loop road's inner pavement (which starts at z = 37.6). Its south
// edge stays clear of where a passenger dropped in car park 0 walks to.
constexpr Vec3 kPondCentre{-22, 0, 34.1f};
constexpr float kPondWidth = 16.0f;  // along x
constexpr float kPondDepth = 5.2f;   // along z
constexpr float kPitDepth = 1.5f;    // water over the bed: a car goes under

constexpr Color kGrass = Color::rgb8(106, 170, 84);
constexpr Color kWater = Color(0.16f, 0.45f, 0.78f, 0.78f);
constexpr Color kPondBed = Color::rgb8(34, 70, 84);
constexpr Color kKerb = Color::rgb8(178, 174, 166);
constexpr Color kRail = Color::rgb8(60, 66, 74);
constexpr Color kGold = Color::rgb8(255, 196, 40);

Quat heading(float degrees) { return Quat::angleAxis(degrees, Vec3::up()); }

GameObject* part(const std::string& name, std::shared_ptr<Mesh> mesh, Color c, Transform* parent, Vec3 localPos,
                 bool shadows = true) {
    GameObject* o = MeshKit::createShape(name, std::move(mesh), c, parent);
    o->transform().setLocalPosition(localPos);
    o->getComponent<MeshRenderer>()->castShadows = shadows;
    return o;
}

// The kerb's lines round the pond, half a kerb out from the water.
constexpr float kPondKerbX = kPondWidth * 0.5f + 0.15f, kPondKerbZ = kPondDepth * 0.5f + 0.15f;

// A pit under a see-through surface: the ground has a hole here
// (buildGround), the bed is solid, and the walls are dark.
void pondPit(Transform* rt) {
    GameObject* bed = part("PondBed", MeshKit::plane(kPondWidth, kPondDepth), kPondBed, rt, {0, -kPitDepth, 0}, false);
    {
        auto* box = bed->addComponent<BoxCollider>();
        box->size = {kPondWidth, 1.0f, kPondDepth};
        box->center = {0, -0.5f, 0};
    }
    auto wallX = MeshKit::box({kPondWidth, kPitDepth, 0.05f});
    auto wallZ = MeshKit::box({0.05f, kPitDepth, kPondDepth});
    part("PondWallS", wallX, kPondBed, rt, {0, -kPitDepth * 0.5f, -kPondDepth * 0.5f}, false);
    part("PondWallN", wallX, kPondBed, rt, {0, -kPitDepth * 0.5f, kPondDepth * 0.5f}, false);
    part("PondWallW", wallZ, kPondBed, rt, {-kPondWidth * 0.5f, -kPitDepth * 0.5f, 0}, false);
    part("PondWallE", wallZ, kPondBed, rt, {kPondWidth * 0.5f, -kPitDepth * 0.5f, 0}, false);
    GameObject* surface =
        part("PondSurface", MeshKit::plane(kPondWidth, kPondDepth), kWater, rt, {0, 0.035f, 0}, false);
    {
        Material& m = surface->getComponent<MeshRenderer>()->material();
        m.specular = 0.9f;
        m.emission = Color(0.02f, 0.06f, 0.12f, 1);
    }
}

// A low stone kerb all round: it shows the edge but stops nobody.
void pondKerb(Transform* rt) {
    part("PondKerbS", MeshKit::box({kPondWidth + 0.6f, 0.12f, 0.3f}), kKerb, rt, {0, 0.06f, -kPondKerbZ});
    part("PondKerbN", MeshKit::box({kPondWidth + 0.6f, 0.12f, 0.3f}), kKerb, rt, {0, 0.06f, kPondKerbZ});
    part("PondKerbW", MeshKit::box({0.3f, 0.12f, kPondDepth}), kKerb, rt, {-kPondKerbX, 0.06f, 0});
    part("PondKerbE", MeshKit::box({0.3f, 0.12f, kPondDepth}), kKerb, rt, {kPondKerbX, 0.06f, 0});
}

// A railing on the road side: a car leaving the north road has to go
// through it to reach the water.
void pondRailing(Transform* rt) {
    GameObject* railing = createObject("PondRailing", rt);
    railing->transform().setLocalPosition({0, 0, kPondKerbZ + 0.45f});
    {
        Transform* r = &railing->transform();
        const float len = kPondWidth + 1.6f;
        part("PondRailTop", MeshKit::box({len, 0.08f, 0.08f}), kRail, r, {0, 0.95f, 0});
        part("PondRailMid", MeshKit::box({len, 0.06f, 0.06f}), kRail, r, {0, 0.55f, 0});
        auto post = MeshKit::box({0.1f, 1.0f, 0.1f});
        for (int i = 0; i <= 8; ++i)
            part("PondRailPost", post, kRail, r, {-len * 0.5f + len * static_cast<float>(i) / 8.0f, 0.5f, 0});
        auto* box = railing->addComponent<BoxCollider>();
        box->size = {len, 1.0f, 0.2f};
        box->center = {0, 0.5f, 0};
    }
}

// The water volume: from the bed to just under the surface, so a car is
// in once its body goes into the water as it tips over the rim, not
// while it still stands on the grass with its nose over the edge.
void pondWater(Transform* rt) {
    GameObject* volume = createObject("PondWaterVolume", rt);
    volume->tag = "Water";
    const float top = -0.15f;
    volume->transform().setLocalPosition({0, (top - kPitDepth) * 0.5f, 0});
    auto* trigger = volume->addComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {kPondWidth, top + kPitDepth, kPondDepth};
    auto* splash = volume->addComponent<AudioSource>();
    splash->clip = AudioLibrary::get(AudioLibrary::kSplash);
    splash->spatialBlend = 1;
    splash->minDistance = 8;
    volume->addComponent<Water_collision>();
    volume->addComponent<PondSplash>()->surfaceY = kPondCentre.y + 0.035f;
}

// A toy boat going round the pond on its own rail (the rail object is the
// first node; the last node repeats it, so the loop closes without a jump).
void pondBoat(Transform* rt) {
    GameObject* rail = createObject("PondBoatRail", rt);
    constexpr int kNodes = 12;
    const float ax = kPondWidth * 0.5f - 1.6f, az = kPondDepth * 0.5f - 1.0f;
    auto nodeAt = [&](int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kNodes;
        return Vec3{kPondCentre.x + ax * std::sin(a), 0.06f, kPondCentre.z + az * std::cos(a)};
    };
    auto nodeHeading = [&](int i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kNodes;
        return Quat::lookRotation(Vec3{ax * std::cos(a), 0, -az * std::sin(a)});
    };
    rail->transform().setPosition(nodeAt(0));
    rail->transform().setRotation(nodeHeading(0));
    for (int i = 1; i <= kNodes; ++i) {
        GameObject* n = createObject("PondBoatNode" + std::to_string(i), &rail->transform());
        n->transform().setPosition(nodeAt(i % kNodes));
        n->transform().setRotation(nodeHeading(i % kNodes));
    }
    auto* path = rail->addComponent<Move_Path>();

    GameObject* boat = createObject("PondBoat");
    boat->transform().setPosition(nodeAt(0));
    Transform* bt = &boat->transform();
    part("PondBoatHull", MeshKit::box({0.5f, 0.22f, 1.1f}), Color::rgb8(200, 60, 50), bt, {0, 0.08f, 0});
    part("PondBoatBow", MeshKit::box({0.36f, 0.2f, 0.36f}), Color::rgb8(200, 60, 50), bt, {0, 0.08f, 0.6f})
        ->transform()
        .setLocalRotation(heading(45));
    part("PondBoatMast", MeshKit::cylinder(0.025f, 1.0f, 6), Color::rgb8(120, 90, 60), bt, {0, 0.65f, 0});
    part("PondBoatSail", MeshKit::box({0.03f, 0.75f, 0.5f}), Color::rgb8(245, 245, 240), bt, {0.03f, 0.7f, -0.22f});
    auto* mover = boat->addComponent<Move>();
    mover->rail = path;
    mover->speed = 0.9f;
    mover->islooping = true;
}

void pond() {
    GameObject* root = createObject("Pond");
    root->transform().setPosition(kPondCentre);
    Transform* rt = &root->transform();
    pondPit(rt);
    pondKerb(rt);
    pondRailing(rt);
    pondWater(rt);
    pondBoat(rt);
}

// Lit signs over the shops' car park fronts that change colour as they please.
void signs() {
    auto sign = [](const char* name, Vec3 at) {
        GameObject* s = MeshKit::createShape(name, MeshKit::box({7.0f, 1.1f, 0.2f}), Color::rgb8(255, 90, 160));
        s->transform().setPosition(at);
        auto* r = s->getComponent<MeshRenderer>();
        r->material().unlit = true;
        r->castShadows = false;
        s->addComponent<ColorChange>();
    };
    sign("ShopSignWest", {-22, 5.4f, 5.15f});
    sign("ShopSignEast", {22, 6.2f, -5.15f});
}

// People pacing the outer pavements of the west and east roads, between the
// junctions. Nothing drives there and nothing else walks there.
void pedestrians() {
    constexpr Color kShirts[] = {Color::rgb8(220, 70, 60),  Color::rgb8(70, 120, 220), Color::rgb8(250, 200, 60),
                                 Color::rgb8(90, 180, 110), Color::rgb8(160, 90, 200), Color::rgb8(240, 140, 60)};
    struct Walk {
        float x, z, toZ;
    };
    // The two directions keep half a metre apart, so people pass rather than meet.
    constexpr Walk kWalks[] = {
        {-51.5f, -30, 37}, {-50.9f, 22, -37}, {-51.5f, 5, 37}, {51.5f, 30, -37}, {50.9f, -18, 37}, {51.5f, -2, -37},
    };
    int n = 0;
    for (const Walk& w : kWalks) {
        GameObject* p = MeshKit::createPerson("Pedestrian" + std::to_string(n), kShirts[n % 6]);
        p->transform().setPosition({w.x, 0.02f, w.z});
        p->transform().setRotation(heading(w.toZ > w.z ? 0.0f : 180.0f));
        if (auto* anim = p->getComponent<Animator>()) {
            anim->setBool("Grounded", true);
            anim->setFloat("MoveSpeed", 0.9f);
        }
        p->addComponent<Pedestrian_movement>();
        auto* pace = p->addComponent<PavementPacing>();
        pace->from = {w.x, 0, w.toZ > w.z ? -37.0f : 37.0f};
        pace->to = {w.x, 0, w.toZ};
        ++n;
    }
}

// A balloon drifting round high over the town, on a closed rail.
// The balloon's round: a loop over the town, rising and falling a little.
constexpr int kBalloonNodes = 10;
Vec3 balloonNode(int i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kBalloonNodes;
    return Vec3{34.0f * std::sin(a), 19.0f + 3.0f * std::sin(2.0f * a), 30.0f * std::cos(a)};
}

// Its rail is the first node; the last repeats it, so the loop closes.
Move_Path* balloonRail() {
    GameObject* rail = createObject("BalloonRail");
    rail->transform().setPosition(balloonNode(0));
    for (int i = 1; i <= kBalloonNodes; ++i)
        createObject("BalloonNode" + std::to_string(i), &rail->transform())
            ->transform()
            .setPosition(balloonNode(i % kBalloonNodes));
    return rail->addComponent<Move_Path>();
}

Transform* balloonCraft(Move_Path* path) {
    GameObject* b = createObject("Balloon");
    b->transform().setPosition(balloonNode(0));
    Transform* bt = &b->transform();
    part("BalloonEnvelope", MeshKit::capsule(2.3f, 5.4f, 16), Color::rgb8(225, 60, 50), bt, {0, 3.6f, 0}, false);
    part("BalloonBand", MeshKit::cylinder(2.34f, 0.9f, 16), Color::rgb8(250, 210, 60), bt, {0, 3.8f, 0}, false);
    part("BalloonBasket", MeshKit::box({0.9f, 0.7f, 0.9f}), Color::rgb8(140, 100, 60), bt, {0, -0.35f, 0}, false);
    auto rope = MeshKit::cylinder(0.02f, 1.4f, 4);
    for (float sx : {-0.4f, 0.4f})
        for (float sz : {-0.4f, 0.4f}) part("BalloonRope", rope, kRail, bt, {sx, 0.7f, sz}, false);
    auto* mover = b->addComponent<Move>();
    mover->rail = path;
    mover->speed = 2.5f;
    mover->islooping = true;
    return bt;
}

// Its shadow on the ground, where the sun throws it: a soft dark patch
// that trails the balloon across the ground and never leaves it.
void balloonShadow(Transform* bt) {
    const Vec3 start = balloonNode(0);
    const float along = start.y / std::tan(52.0f * kDeg2Rad);  // the sun stands 52 degrees up
    GameObject* shadow = part("BalloonShadow", MeshKit::cylinder(2.6f, 0.02f, 20), Color(0.05f, 0.08f, 0.04f, 0.35f),
                              nullptr, {}, false);
    shadow->transform().setPosition(start + Vec3{std::sin(-35.0f * kDeg2Rad), 0, std::cos(-35.0f * kDeg2Rad)} * along +
                                    Vec3{0, 0.06f - start.y, 0});
    shadow->getComponent<MeshRenderer>()->material().unlit = true;
    shadow->addComponent<CameraFollow>()->target = bt;
    shadow->addComponent<BalloonPickup>();
}

void balloon() { balloonShadow(balloonCraft(balloonRail())); }

}  // namespace

void buildGround(float size) {
    // Grass all round, in four pieces about the pond's pit so a car that
    // drives in goes down instead of rolling across the water.
    const float h = size * 0.5f;
    const float x0 = kPondCentre.x - kPondWidth * 0.5f, x1 = kPondCentre.x + kPondWidth * 0.5f;
    const float z0 = kPondCentre.z - kPondDepth * 0.5f, z1 = kPondCentre.z + kPondDepth * 0.5f;
    struct Piece {
        const char* name;
        float ax, az, bx, bz;
    };
    const Piece pieces[] = {
        {"Ground", -h, -h, h, z0},  // everything south of the pond
        {"GroundNorth", -h, z1, h, h},
        {"GroundWest", -h, z0, x0, z1},
        {"GroundEast", x1, z0, h, z1},
    };
    for (const Piece& p : pieces) {
        const float w = p.bx - p.ax, d = p.bz - p.az;
        GameObject* g =
            part(p.name, MeshKit::plane(w, d), kGrass, nullptr, {(p.ax + p.bx) * 0.5f, 0, (p.az + p.bz) * 0.5f}, false);
        auto* box = g->addComponent<BoxCollider>();
        box->size = {w, 3, d};  // deep enough that nothing slips under the pit's rim
        box->center = {0, -1.5f, 0};
    }
}

void buildCoinLine(Transform* parent, Vec3 from, Vec3 to, int count, int& n) {
    const auto face = MeshKit::cylinder(0.34f, 0.07f, 20);
    for (int i = 0; i < count; ++i) {
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        GameObject* coin = createObject("Coin" + std::to_string(n), parent);
        coin->transform().setPosition(from + (to - from) * t + Vec3{0, 1.1f, 0});
        // Each starts at its own angle so the row does not turn in step.
        coin->transform().setRotation(heading(static_cast<float>(n * 37 % 180)));
        GameObject* disc = part("CoinFace", face, kGold, &coin->transform(), {0, 0, 0});
        disc->transform().setLocalRotation(Quat::angleAxis(90, Vec3::right()));
        Material& m = disc->getComponent<MeshRenderer>()->material();
        m.emission = Color(0.3f, 0.2f, 0.0f, 1);
        m.specular = 0.9f;
        coin->addComponent<Rotate_coin>()->smooth = 3;
        coin->addComponent<CoinPickup>();
        ++n;
    }
}

void buildTownLife() {
    pond();
    signs();
    pedestrians();
    balloon();
    buildBusLine();
}

}  // namespace curbside::content
