#pragma once
// Fills a level with traffic. The level's roads are one long ordered chain of
// checkpoints under PathParent; every frame the spawner removes cars that the
// player has left 60 m or more behind, puts new cars on every fourth free
// checkpoint (up to totalCars live), and frees checkpoints more than 70 m from
// the player for reuse. Each new car gets a run of consecutive checkpoints to
// drive back and forth, cut short before a crossroads (tag "Charye").
// A checkpoint gets a car only while it lies within 60 m of the player and
// neither the player nor another car stands on it; once the first cars are
// out, new ones join at least 30 m from the player, heading toward it. A checkpoint is free
// again once the car placed on it is gone.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside {

class NavigationScript;
class Transform;

class Car_Instantiate : public Behaviour {
public:
    /// A car template and the name of the root it builds, so a school bus can
    /// be told apart before one is built. An empty `build` is an empty slot.
    struct CarTemplate {
        std::string name;
        Template build;
        explicit operator bool() const { return static_cast<bool>(build); }
    };

    Ref<GameObject> PathParent;       ///< root of the checkpoint chain
    std::vector<CarTemplate> Car{5};  ///< templates to pick from
    Ref<GameObject> playerCar;        ///< the player's vehicle, tag "Player"
    int totalCars = 8;  ///< most spawned cars alive at once (scaled at start by the player's traffic setting)
    std::vector<Ref<Transform>> checkPoints;  ///< PathParent itself first, then its active transforms depth first
    std::vector<int> Car_Generated_At_Index;  ///< checkpoints with a car still near the player
    Ref<NavigationScript> navScript;          ///< the car being set up
    int j = 0;                                ///< live spawned cars
    std::vector<Ref<GameObject>> Instantiated_Cars;  ///< spawned cars, in spawn order

    void start() override;
    void update() override;

    void Destory_Cars();
    void Genrate_Cars();
    void remove_Car_Index();
    /// Checkpoints a car can be placed on: the candidates before the first crossroads among them.
    int spawnPlaces() const;

private:
    /// The route of a car spawned at checkpoint i (empty without 30 checkpoints ahead).
    std::vector<Ref<Transform>> routeFrom(int i) const;
    bool isCrossroads(int index) const;
    /// A car may be placed on checkpoint i: near enough to the player to stay,
    /// clear of the player and of the cars already out.
    bool roomAt(int i) const;
    /// Slot b's template, built the first time a car of it is placed and copied from then on.
    KeptTemplate& keptFor(int b);

    std::vector<std::pair<int, Ref<GameObject>>> spotCars_;  // checkpoint index and the car placed there
    bool filled_ = false;                                    // the first cars are out
    std::vector<std::unique_ptr<KeptTemplate>> kept_;        // by slot of Car
};

}  // namespace curbside
