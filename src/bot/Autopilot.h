#pragma once
// Plays a level the way a person would: picks the buttons steering mode on
// the chooser, waits for the engine, drives the player's car to the pick-up
// bay, stops inside it while the park gauge fills, waits for the passenger,
// drives to the drop-off bay and parks there too (by way of the route points
// the level lays out for each leg, when it has any: "AutopilotRouteToPickup",
// "AutopilotRouteToDropoff"), then asks the game to quit
// once the end panel has been up for a moment. It drives only through the
// car's VehicleController input, as a person's controls would.
//
// Lives on an object that survives scene loads, so a restart or a trip
// through the menu finds it again; from the menu it clicks its way to level 1.
// A session (`sessionLevels`) goes on as a new player would: it reads each
// level's results, says "not now" to the rating prompt, waits out every
// advertisement, takes Next and picks the next level in the menu, and
// retries a failed level, until it has completed that many levels.
#include <memory>
#include <vector>

#include "bot/PathFollower.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/vehicle/VehicleInput.h"

namespace curbside {
class Engine;
class G_manager;
class NavAgent;
class NavSurface;
class GameObject;
class VehicleController;
}  // namespace curbside

namespace curbside::bot {

class OccupancyGrid;
class AutopilotInput;

/// A parking zone as the car should end up in it.
struct ParkingGoal {
    Vec3 center;              ///< where the car's centre should stop
    Vec3 direction{0, 0, 1};  ///< the way the car faces when parked (unit, ground plane)
    Vec3 approach;            ///< start of the straight run in (centre - direction * depth)
    float frontFace = 1.0f;   ///< from the centre to the near face of the box the nose enters (m)
};

class Autopilot : public Behaviour {
public:
    enum class Phase {
        Menu,       ///< clicking through to level 1
        WaitLevel,  ///< gameplay scene not ready yet
        ChooseSteering,
        WaitEngine,
        Driving,    ///< on the way to the active zone
        Holding,    ///< in both boxes, gauge filling
        Boarding,   ///< passenger getting in; car is not ours
        AwaitEnd,   ///< parked at the drop-off; the level plays out
        Results,    ///< a session's level over: reading the panel, then on to the next
        Finishing,  ///< level over; quitting after the panel has shown
        Done,
    };

    // --- tuning
    float cruiseSpeed = 9.0f;   ///< m/s on open ground
    float creepSpeed = 0.8f;    ///< m/s over the last metres into a bay
    float brakingDecel = 3.0f;  ///< m/s^2 the speed plan counts on
    float quitDelay = 2.0f;     ///< s (real) the end panel stays up before quitting
    bool quitWhenDone = true;   ///< ask the engine to quit at the end of the level
    bool playMenu = true;       ///< click through the menu to level 1; off: a player (or a test's taps) picks
    float stuckSeconds = 2.0f;  ///< s of pushing without moving before backing off
    bool trace = false;         ///< print what it is doing twice a second (stderr), for tuning
    /// Levels 1 to this many in turn through the menus, then quit; 0: one level.
    int sessionLevels = 0;
    float readResultsSeconds = 2.5f;  ///< s (real) a session looks at a level's results before going on
    int retriesPerLevel = 3;          ///< a session gives up after failing one level this many times more

    Phase phase() const { return phase_; }
    static const char* phaseName(Phase p);
    /// Zones the car has been parked in with a full gauge this level run (0, 1 or 2).
    int zonesParked() const { return zonesParked_; }
    /// The path being followed (ground plane), for tests and debugging.
    const std::vector<Vec3>& path() const { return follower_.points(); }
    const ParkingGoal& goal() const { return goal_; }
    /// Seconds the car has spent with its centre off every drivable surface
    /// (roads, junctions, car parks) while the autopilot drove it; the run
    /// report's autopilot.off_road_seconds.
    double offRoadSeconds() const { return offRoadSeconds_; }
    /// The map the last route was planned on (none before the first plan).
    const OccupancyGrid* routeMap() const { return grid_.get(); }

    void awake() override;
    void update() override;
    void onDestroy() override;

    /// One physics step's input for the car (called by the car's controller).
    VehicleInput decide(const VehicleState& state);

private:
    enum class Move { Follow, Recover, BackOut, LeaveBay };
    /// What the probes ahead found within `range` (m): the nearest hit at `clear`, or `clear` = `range`.
    struct WayAhead {
        float range = 0;
        float clear = 0;
        bool hitStatic = false;  ///< the hit has no rigid body
        Vec3 hitPoint;
        GameObject* hitBody = nullptr;  ///< the moving body hit, if any
    };

    // The phase machine and the car it drives (Autopilot.cpp).
    void stepLevel(G_manager& gm);
    void stepDriving(G_manager& gm);
    void stepHolding(G_manager& gm);
    void resetForLevel(G_manager* gm);
    void zoneFull(const G_manager& gm);
    void attachToCar();

    // The screens around a drive (AutopilotSession.cpp).
    void stepMenu();
    /// The level run that `gm` manages has just ended with the report's outcome.
    void levelEnded(G_manager& gm);
    void stepResults();
    void stepChooseSteering(G_manager& gm);

    // The goal and the way there (AutopilotRoute.cpp; the map in AutopilotMap.cpp).
    bool findGoal(ParkingGoal& out);
    bool bothBoxesOccupied() const;
    std::vector<Vec3> viaAhead();
    void passVia(Vec3 carAt);
    bool planToGoal();
    /// Picks the end of the bay to come in from and the straight run in (`g.approach`); returns its length.
    float chooseApproach(ParkingGoal& g) const;
    /// The path from `start` (facing `fwd`) through the route points `via` to the bay.
    std::vector<Vec3> routeTo(const ParkingGoal& g, float run, Vec3 start, Vec3 fwd,
                              const std::vector<Vec3>& via) const;
    void buildGrid(Vec3 a, Vec3 b, const std::vector<Vec3>& via = {});

    // One physics step's decision (AutopilotDriving.cpp).
    CarPose pose() const;
    float steerLimit(float speed) const;
    float probeAhead(const CarPose& pose, float range, float steerDeg, bool& hitStatic, Vec3& hitPoint,
                     GameObject** hitBody);
    float probeBehind(const CarPose& pose, float range);
    VehicleInput pedals(float wantSpeed, float speed, bool reverse) const;
    VehicleInput follow(const VehicleState& st, const CarPose& p);
    /// The last metres into the bay: caps `want` to a creep; true once it has begun backing out to come in again.
    bool intoBay(const CarPose& p, float toGo, float v, float dt, float& want);
    WayAhead probeWay(const CarPose& p, float v, float steerDeg, bool finalRun, float toGo);
    /// Counts the time blocked or pushing without moving, and backs off when it has lasted.
    void watchProgress(const VehicleInput& in, float v, float dt, bool blocked, const WayAhead& way);
    /// Traffic would cross our way if we went on at `goSpeed`, and not if we waited.
    bool mustGiveWay(const CarPose& p, float goSpeed);

    // Backing up (AutopilotManoeuvres.cpp).
    VehicleInput backOut(const VehicleState& st, const CarPose& p);
    VehicleInput recover(const VehicleState& st, const CarPose& p);
    VehicleInput leaveBay(const VehicleState& st, const CarPose& p);
    void startBackOut(float depth);
    void startRecover(float lastSteer);

    // Time off the roads (AutopilotReport.cpp).
    void countOffRoad(float dt);
    bool onRoadSurface(Vec3 p);

    Phase phase_ = Phase::WaitLevel;
    Move move_ = Move::Follow;
    Ref<G_manager> gm_;
    Ref<GameObject> car_;
    Ref<VehicleController> controller_;
    std::unique_ptr<AutopilotInput> input_;
    std::unique_ptr<OccupancyGrid> grid_;
    std::vector<Vec3> extraObstacles_;       // things the probes ran into that the map did not show
    std::vector<Ref<GameObject>> blockers_;  // bodies that sat in our way; mapped where they stand
    PathFollower follower_;
    ParkingGoal goal_;
    int zonesParked_ = 0;
    int viaPassed_ = 0;   // route points of this leg already driven by
    int legViaFor_ = -1;  // the leg (zones parked) legVia_ holds the points of
    std::vector<Vec3> legVia_;
    bool replan_ = false;

    // Car measurements, read once the car is there.
    float wheelbase_ = 2.6f;
    float halfLength_ = 2.1f;
    float halfWidth_ = 0.9f;

    // Timers (s of simulated time unless noted).
    double phaseSince_ = 0;
    double lastMenuClick_ = -10;  // real time
    double endAt_ = 0;            // real time
    float stuckFor_ = 0;
    float blockedFor_ = 0;
    float moveFor_ = 0;
    float lastSteer_ = 0;
    float backOutDepth_ = 0;
    Vec3 moveFrom_;
    float holdLostFor_ = 0;
    float shortFor_ = 0;  // stopped on the bay's centre without being in both boxes
    double lastTrace_ = -1;
    Ref<G_manager> endedRun_;   // the level run whose end has been taken in
    int nextLevel_ = 1;         // the level the menu is to pick
    int completed_ = 0;         // levels completed this session
    int failures_ = 0;          // failed runs this session
    int retries_ = 0;           // failed runs of the level being played
    double resultsSince_ = -1;  // real time the results were first seen; -1 not yet
    double offRoadSeconds_ = 0;
    std::vector<Ref<NavSurface>> surfaces_;
    std::vector<Ref<NavAgent>> traffic_;  // traffic near us at the last look
    double trafficLookedAt_ = -1;         // the level's drivable surfaces, gathered at the first look
};

/// Puts an autopilot on an object that survives scene loads (one per engine).
Autopilot* attachAutopilot(Engine& engine);

}  // namespace curbside::bot
