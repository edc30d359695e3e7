#include "content/gameplay/TownDistricts.h"

#include <string>

#include "content/gameplay/TownParts.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

using namespace town;

namespace {

constexpr Color kConcrete = Color::rgb8(150, 150, 146);
constexpr Color kYardGround = Color::rgb8(122, 124, 120);
constexpr Color kWall = Color::rgb8(176, 168, 150);
constexpr Color kCraneYellow = Color::rgb8(240, 190, 30);
constexpr Color kHazardBlack = Color::rgb8(30, 30, 34);
constexpr Color kWater = Color::rgb8(40, 100, 150);
constexpr Color kHedge = Color::rgb8(60, 120, 60);
constexpr Color kRoofTiles = Color::rgb8(150, 70, 56);
constexpr Color kDrive = Color::rgb8(104, 100, 96);
constexpr std::array<Color, 5> kContainers{Color::rgb8(190, 50, 40), Color::rgb8(40, 90, 170), Color::rgb8(50, 140, 80),
                                           Color::rgb8(230, 130, 30), Color::rgb8(120, 120, 130)};

GameObject* block(const std::string& name, Vec3 size, Color c, Vec3 at, float headingDegrees = 0, bool isSolid = true) {
    GameObject* o = shape(name, MeshKit::box(size), c, nullptr, at + Vec3{0, size.y * 0.5f, 0}, headingDegrees);
    if (isSolid) solid(o, size, {0, 0, 0});
    return o;
}

GameObject* ground(const std::string& name, float width, float depth, Color c, Vec3 at) {
    GameObject* g = shape(name, MeshKit::plane(width, depth), c, nullptr, at + Vec3{0, 0.018f, 0});
    g->getComponent<MeshRenderer>()->castShadows = false;
    g->addComponent<NavSurface>()->size = {width, 0.2f, depth};
    return g;
}

// --- Harbour Yards ---------------------------------------------------------------------
// South of the bus street's end: a road down from the loop's south-east
// corner, then east along the quay to the yard's gate.
constexpr float kHarbourRoadFrom = 50, kHarbourRoadTo = kYardGateX;
constexpr float kYardX0 = kYardGateX, kYardX1 = 134, kYardHalfZ = 15;

void harbourRoad() {
    road("HarbourLane", {45, 0, (-50.0f + kHarbourZ + 5) * 0.5f}, -50.0f - (kHarbourZ + 5), 0);
    junction("JunctionHarbour", {45, 0, kHarbourZ});
    road("HarbourRoad", {(kHarbourRoadFrom + kHarbourRoadTo) * 0.5f, 0, kHarbourZ}, kHarbourRoadTo - kHarbourRoadFrom,
         90);
    // Round the corners off, as at every other junction.
    driveway("KerbCornerHarbour", {50, 0, kHarbourZ + 5}, 4.0f, 4.0f, 45);
    // The lay-by: a parking strip along the kerb of the eastbound lane.
    driveway("HarbourLayBy", {kLayByX, 0, kHarbourZ + kLayByZ}, 32.0f, 3.4f, 90);
    // Bollards at the lay-by's ends keep it a lay-by.
    for (float x : {kLayByX - 16.4f, kLayByX + 16.4f})
        block("LayByBollard", {0.3f, 0.9f, 0.3f}, kHazardBlack, {x, 0, kHarbourZ + kLayByZ - 1.2f});
    // Sheds along the road.
    building("HarbourShedA", {64, 0, kHarbourZ + 14.5f}, {16, 7, 12}, 0);
    building("HarbourShedB", {84, 0, kHarbourZ + 14.5f}, {18, 9, 12}, 3);
    building("HarbourShedC", {64, 0, kHarbourZ - 17}, {16, 8, 12}, 2);
    building("HarbourShedD", {30, 0, kHarbourZ - 4}, {12, 6, 14}, 1);
}

// A slot between two container stacks, in the slot's frame (x to the right
// of a car parked in it, z ahead): the passenger's side has a walkway.
void yardSlot(int index, Vec3 centre, float headingDegrees) {
    const Quat q = Quat::angleAxis(headingDegrees, Vec3::up());
    for (auto [side, offset] : {std::pair{0, -3.0f}, std::pair{1, 4.3f}}) {
        const Color c = kContainers[static_cast<size_t>(index * 2 + side) % kContainers.size()];
        const Vec3 at = centre + q * Vec3{offset, 0, 0.5f};
        block("Container" + std::to_string(index * 2 + side), {2.5f, 2.6f, 6.0f}, c, at, headingDegrees);
        // A second box stacked on some, for the yard's skyline.
        if ((index + side) % 2 == 0)
            block("ContainerTop", {2.5f, 2.6f, 6.0f},
                  kContainers[static_cast<size_t>(index + side + 2) % kContainers.size()], at + Vec3{0, 2.6f, 0},
                  headingDegrees, false);
    }
}

void harbourYard() {
    const float midX = (kYardX0 + kYardX1) * 0.5f, z0 = kHarbourZ;
    ground("HarbourYard", kYardX1 - kYardX0, kYardHalfZ * 2, kYardGround, {midX, 0, z0});
    // The wall round it, open only at the gate.
    const float wallH = 2.2f;
    block("YardWallNorth", {kYardX1 - kYardX0, wallH, 0.4f}, kWall, {midX, 0, z0 + kYardHalfZ + 0.2f});
    block("YardWallSouth", {kYardX1 - kYardX0, wallH, 0.4f}, kWall, {midX, 0, z0 - kYardHalfZ - 0.2f});
    block("YardWallEast", {0.4f, wallH, kYardHalfZ * 2 + 0.8f}, kWall, {kYardX1 + 0.2f, 0, z0});
    const float side = kYardHalfZ - kYardGateHalf;
    for (float s : {-1.0f, 1.0f}) {
        block(s < 0 ? "YardWallGateS" : "YardWallGateN", {0.4f, wallH, side}, kWall,
              {kYardX0 - 0.2f, 0, z0 + s * (kYardGateHalf + side * 0.5f)});
        block(s < 0 ? "YardGatePostS" : "YardGatePostN", {0.6f, 3.2f, 0.6f}, kHazardBlack,
              {kYardX0 - 0.2f, 0, z0 + s * (kYardGateHalf + 0.3f)});
    }
    // The raised boom over the gate, striped.
    for (int i = 0; i < 6; ++i)
        block("YardGateBoom", {0.2f, 0.2f, 1.3f}, i % 2 ? Color::white() : Color::rgb8(210, 40, 40),
              {kYardX0 - 0.2f, 3.0f, z0 - kYardGateHalf + 0.7f + 1.35f * static_cast<float>(i)}, 0, false);
    // Slots along the east wall, nose to the wall, one either side of the gate's line.
    yardSlot(0, {127, 0, z0 + 5.5f}, 90);
    yardSlot(1, {127, 0, z0 - 5.5f}, 90);
    // Loose stacks along the north and south walls.
    for (int i = 0; i < 3; ++i) {
        const float x = 108.0f + 7.0f * static_cast<float>(i);
        block("YardStackN", {6.0f, 2.6f, 2.5f}, kContainers[static_cast<size_t>(i + 2) % 5], {x, 0, z0 + 12.8f});
        block("YardStackS", {6.0f, 2.6f, 2.5f}, kContainers[static_cast<size_t>(i + 3) % 5], {x, 0, z0 - 12.8f});
    }
}

// A gantry crane over the quay beyond the yard: the harbour's landmark, seen from the whole town.
void crane() {
    const float x = kYardX1 + 8, h = 22, z0 = kHarbourZ;
    for (float z : {-6.0f, 6.0f})
        for (float dx : {-3.0f, 3.0f}) block("CraneLeg", {0.8f, h, 0.8f}, kCraneYellow, {x + dx, 0, z0 + z});
    block("CraneBeam", {30.0f, 1.4f, 1.6f}, kCraneYellow, {x - 6, h, z0}, 0, false);
    block("CraneCab", {3.0f, 2.4f, 2.6f}, kHazardBlack, {x - 2, h - 2.4f, z0}, 0, false);
    GameObject* water = shape("QuayWater", MeshKit::plane(40, 120), kWater, nullptr, {kYardX1 + 26, 0.01f, z0});
    water->getComponent<MeshRenderer>()->castShadows = false;
    block("QuayEdge", {1.0f, 0.5f, 120.0f}, kConcrete, {kYardX1 + 6, 0, z0});
}

// --- Northside Homes -------------------------------------------------------------------
constexpr float kCloseX = -45, kCloseFrom = 50, kCloseTo = 112;

// A house with a pitched roof, its front toward the close.
void house(const std::string& name, Vec3 at, float facing, int colour) {
    const Vec3 size{9, 5.5f, 8};
    building(name, at, size, colour);
    for (float s : {-1.0f, 1.0f}) {
        GameObject* r = shape(name + "Roof", MeshKit::ramp(size.x + 0.6f, 2.4f, size.z * 0.5f + 0.3f), kRoofTiles,
                              nullptr, at + Vec3{0, size.y, 0}, facing + (s < 0 ? 0.0f : 180.0f) + 90);
        r->transform().translate(Quat::angleAxis(facing + 90 + (s < 0 ? 0.0f : 180.0f), Vec3::up()) *
                                 Vec3{0, 0, -size.z * 0.25f});
    }
}

void northsideClose() {
    road("NorthsideClose", {kCloseX, 0, (kCloseFrom + kCloseTo) * 0.5f}, kCloseTo - kCloseFrom, 0);
    ground("CloseTurningSquare", 24, 24, Color::rgb8(72, 76, 82), {kCloseX, 0, kCloseTo + 7});
    for (float x : {-50.0f, -40.0f}) {
        driveway("KerbCornerClose" + std::to_string(x < -45), {x, 0, kCloseFrom}, 4.0f, 4.0f, 45);
        // Wide corners into the turning square: a car turning round there keeps off the pavement.
        driveway("KerbCornerSquare" + std::to_string(x < -45), {x, 0, kCloseTo}, 6.0f, 6.0f, 45);
    }
    // Dropped kerbs either side of every drive's mouth.
    auto mouth = [](float x, float z) {
        for (float dz : {-4.0f, 4.0f}) driveway("DriveKerb", {x, 0, z + dz}, 6.0f, 6.0f, 45);
    };
    int n = 0;
    // West side: houses at x = -64, drives 9.5 m long to the road's edge.
    for (float z : {72.0f, 86.0f, 100.0f}) {
        house("HouseW" + std::to_string(n), {-64, 0, z}, 90, n);
        // Wide at the mouth, as drives are, so a car swings in without the kerb.
        GameObject* d =
            shape("DriveW" + std::to_string(n), MeshKit::plane(8.0f, 9.5f), kDrive, nullptr, {-54.75f, 0.036f, z}, 90);
        d->addComponent<NavSurface>()->size = {8.0f, 0.2f, 9.5f};
        block("HedgeW", {8.0f, 0.9f, 0.6f}, kHedge, {-55.5f, 0, z + 6.5f});
        mouth(-50, z);
        ++n;
    }
    // East side, beyond the flats at the corner.
    for (float z : {86.0f, 100.0f}) {
        house("HouseE" + std::to_string(n), {-25, 0, z}, 270, n);
        GameObject* d =
            shape("DriveE" + std::to_string(n), MeshKit::plane(8.0f, 10.5f), kDrive, nullptr, {-34.75f, 0.036f, z}, 90);
        d->addComponent<NavSurface>()->size = {8.0f, 0.2f, 10.5f};
        block("HedgeE", {9.0f, 0.9f, 0.6f}, kHedge, {-34.5f, 0, z - 6.5f});
        mouth(-40, z);
        ++n;
    }
    tree("CloseTreeA", {-51.8f, 0, 79}, 5.0f);
    tree("CloseTreeB", {-51.8f, 0, 93}, 5.5f);
    tree("CloseTreeC", {-31, 0, 114}, 5.0f);
}

// --- Old Centre and Parkside -------------------------------------------------------------
// A clock tower on the west road's pavement corner: the old centre's landmark.
void clockTower() {
    const Vec3 at{-56, 0, 7};
    building("ClockTower", at, {4, 16, 4}, 2);
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const Quat q = Quat::angleAxis(yaw, Vec3::up());
        GameObject* face = shape("ClockFace", MeshKit::cylinder(1.2f, 0.1f, 20), Color::rgb8(250, 246, 230), nullptr,
                                 at + Vec3{0, 13.5f, 0} + q * Vec3{0, 0, 2.05f}, yaw);
        face->transform().setRotation(q * Quat::angleAxis(90, Vec3::right()));
    }
    GameObject* spire = shape("ClockSpire", MeshKit::cylinder(0.4f, 5.0f, 8), Color::rgb8(90, 110, 100), nullptr,
                              at + Vec3{0, 18.5f, 0});
    spire->getComponent<MeshRenderer>()->castShadows = false;
}

// Open decks on pillars beside the south car park.
void parksideDecks() {
    const Vec3 at{25, 0, -68};
    const Vec3 size{26, 0, 14};
    for (int deck = 1; deck <= 3; ++deck) {
        const float y = 3.2f * static_cast<float>(deck);
        block("DeckSlab", {size.x, 0.4f, size.z}, kConcrete, at + Vec3{0, y - 0.4f, 0}, 0, false);
        block("DeckRail", {size.x, 0.9f, 0.2f}, Color::rgb8(230, 180, 70), at + Vec3{0, y, -size.z * 0.5f}, 0, false);
    }
    for (float dx : {-12.0f, -4.0f, 4.0f, 12.0f})
        for (float dz : {-6.5f, 6.5f}) block("DeckPillar", {0.7f, 9.6f, 0.7f}, kConcrete, at + Vec3{dx, 0, dz});
    // The big "P" board on the top deck.
    block("DeckSign", {3.2f, 3.2f, 0.3f}, Color::rgb8(30, 90, 200), at + Vec3{0, 10.0f, -size.z * 0.5f - 0.3f}, 0,
          false);
    block("DeckSignP", {0.5f, 2.2f, 0.34f}, Color::white(), at + Vec3{-0.5f, 10.5f, -size.z * 0.5f - 0.3f}, 0, false);
    block("DeckSignBowl", {1.3f, 0.9f, 0.34f}, Color::white(), at + Vec3{0.2f, 11.8f, -size.z * 0.5f - 0.3f}, 0, false);
}

}  // namespace

void buildDistricts() {
    harbourRoad();
    harbourYard();
    crane();
    northsideClose();
    clockTower();
    parksideDecks();
}

}  // namespace curbside::content
