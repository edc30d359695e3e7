#pragma once
// The town every level is played in, and the ten level layouts on top of it.
//
// The town is a loop of two-lane roads around two blocks, split by a middle
// street, with six car parks: four inside the blocks and one each beyond the
// south and north roads; the districts round it add their own streets and
// landmarks (TownDistricts.h). A level is a root object (inactive until the level
// loader switches it on) holding its spawn point, its pick-up and drop-off
// zones in two of the car parks, the zone marker and guiding arrow, the
// passenger with its viewpoints, a few parked cars (from the level file's
// `tightFrom` on one stands right beside each zone), its props and coins, and
// its traffic: a checkpoint chain round the block it is played in or the
// whole loop, with a spawner that puts out as many cars as its file says
// (Traffic.h). Driveways lead from the roads into the car parks. What each
// level holds comes from its file under assets/levels/ (LevelData.h).
#include <array>
#include <string>
#include <vector>

#include "content/gameplay/LevelData.h"
#include "content/gameplay/Traffic.h"
#include "game/GameFacts.h"
#include "platform/math/Math.h"

namespace curbside {
class CarParking;
class Character_Animation;
class GameObject;
}  // namespace curbside

namespace curbside::content {

using curbside::kLevelCount;

/// A parking bay: where the vehicle stands when parked (on the ground, at the
/// bay's centre) and which way it faces.
struct Bay {
    Vec3 position;
    float heading = 0;  ///< degrees, 0 faces +z
};

/// What a level root holds that later stages wire to the HUD and cameras.
struct LevelObjects {
    GameObject* root = nullptr;
    std::vector<CarParking*> boxes;  ///< pick-up zone's two, then drop-off zone's two
    Character_Animation* passenger = nullptr;
};

/// Bay `bay` (0..4) of car park `lot` (0..5).
Bay parkingBay(int lot, int bay);
/// Where a level file's bay is.
Bay levelBay(const BaySpec& bay);

/// The roads traffic goes round in a part of town: "loop" the whole loop,
/// "west" the west block, "east" the east block.
TrafficCircuit trafficCircuit(const std::string& circuit);

/// Sun, ground, roads, car parks, buildings and trees shared by every level.
void buildTown();
/// The ten level roots, all inactive, each built from its level file
/// (LevelData.h); a level whose file was refused gets an empty root.
std::array<LevelObjects, kLevelCount> buildLevels();

}  // namespace curbside::content
