#pragma once
// Watches the spawner's cars and keeps the figures a run report gives for
// the traffic: cars spawned and removed, their mean speed, the longest
// time any car stood still while the player was not what held it up, and
// how often a car drove into the player's car. The
// totals run for the whole application run (restarts included) and are
// written to the report's "traffic" section.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class Car_Instantiate;
class GameObject;

class TrafficCensus : public Behaviour {
public:
    struct Totals {
        long long spawned = 0;
        long long removed = 0;
        double metres = 0;           ///< driven by all cars together
        double carSeconds = 0;       ///< time the cars were alive, summed over cars
        double longestStill = 0;     ///< s
        long long playerStruck = 0;  ///< contacts begun by a car driving at the player's car
        double meanSpeed() const { return carSeconds > 0 ? metres / carSeconds : 0; }
    };

    Ref<Car_Instantiate> spawner;  ///< whose cars are counted
    float stillSpeed = 0.5f;       ///< m/s below which a car counts as standing
    float holdAhead = 24.0f;       ///< the player this far ahead of a car (m, centre to centre) holds it
    float holdAside = 3.0f;        ///< ... and at most this far to either side of its line (m)
    float queueGap = 14.0f;        ///< a standing car this close behind a held one is held too (m)
    float strikeSpeed = 1.0f;      ///< m/s toward the player's car above which a car's touch is a strike

    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;

    static const Totals& totals();
    static void resetTotals();
    /// Writes the totals to the run report.
    static void publish();

private:
    struct Tracked {
        Ref<GameObject> car;
        Vec3 last;
        float still = 0;  // s standing, not held by the player
        bool moving = true;
        bool held = false;
        Vec3 stepLast;          // where the last fixed step found it
        bool stepped = false;   // stepLast is set
        bool touching = false;  // touched the player's car after the last step
    };
    bool heldByPlayer(const Tracked& t, Vec3 player) const;
    std::vector<Tracked> cars_;
    double lastPublish_ = -1;
};

}  // namespace curbside
