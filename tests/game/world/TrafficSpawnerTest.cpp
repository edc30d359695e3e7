// The traffic spawner on a real road with a navigation mesh and physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/world/Car_Instantiate.h"
#include "game/progress/PrefKeys.h"
#include "game/world/NavigationScript.h"
#include "game/world/TrafficDensity.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "game/world/TrafficTestWorld.h"

namespace curbside::test {
namespace {

struct ChainOptions {
    int count = 60;                ///< entries of checkPoints, the root included
    float spacing = 2.0f;          ///< m between checkpoints along +z
    std::set<int> crossroads;      ///< indices tagged "Charye"
    std::map<int, float> heights;  ///< world y of some checkpoints
};

class TrafficSpawnerTest : public TrafficTest {
protected:
    void fresh() override {
        TrafficTest::fresh();
        Random::seed(7);
    }

    /// A path root with count - 1 checkpoints as direct children: entry k of the
    /// chain is at z = k * spacing, facing a heading of its own.
    GameObject* chain(const ChainOptions& o) {
        GameObject* root = w->engine->createObject("Path");
        for (int k = 1; k < o.count; ++k) {
            GameObject* cp = w->engine->createObject("CP" + std::to_string(k), &root->transform());
            const auto h = o.heights.find(k);
            cp->transform().setPosition({0, h == o.heights.end() ? 0.0f : h->second, k * o.spacing});
            cp->transform().setRotation(Quat::angleAxis(static_cast<float>(k * 7 % 360), Vec3::up()));
            if (o.crossroads.count(k)) cp->tag = "Charye";
        }
        return root;
    }

    Car_Instantiate* spawner(GameObject* path, std::vector<Car_Instantiate::CarTemplate> cars, int total = 8) {
        auto* s = w->engine->createObject("Spawner")->addComponent<Car_Instantiate>();
        s->PathParent = path;
        s->Car = std::move(cars);
        s->totalCars = total;
        return s;
    }

    int indexOf(const Car_Instantiate& s, const Transform* t) const {
        for (size_t k = 0; k < s.checkPoints.size(); ++k)
            if (s.checkPoints[k].get() == t) return static_cast<int>(k);
        return -1;
    }

    std::vector<int> routeIndices(const Car_Instantiate& s, const GameObject* car) const {
        std::vector<int> out;
        for (const Ref<Transform>& t : car->getComponent<NavigationScript>()->checkPoints)
            out.push_back(indexOf(s, t.get()));
        return out;
    }

    static std::vector<int> run(int first, int last) {
        std::vector<int> v;
        for (int k = first; first <= last ? k <= last : k >= last; k += first <= last ? 1 : -1) v.push_back(k);
        return v;
    }

    int liveCars(const Car_Instantiate& s) const {
        int n = 0;
        for (const auto& c : s.Instantiated_Cars) n += c && !c->destroyPending();
        return n;
    }
};

TEST_F(TrafficSpawnerTest, GathersTheRootFirstThenActiveCheckpointsDepthFirst) {
    ASSERT_TRUE(w->built);
    w->player({0, 0, 0});
    GameObject* root = w->engine->createObject("Path");
    GameObject* a = w->engine->createObject("A", &root->transform());
    GameObject* a1 = w->engine->createObject("A1", &a->transform());
    GameObject* off = w->engine->createObject("Off", &root->transform());
    w->engine->createObject("OffChild", &off->transform());
    off->setActive(false);
    GameObject* b = w->engine->createObject("B", &root->transform());
    Car_Instantiate* s = spawner(root, {});
    w->frames(1);
    ASSERT_EQ(s->checkPoints.size(), 4u);
    EXPECT_EQ(s->checkPoints[0].get(), &root->transform());
    EXPECT_EQ(s->checkPoints[1].get(), &a->transform());
    EXPECT_EQ(s->checkPoints[2].get(), &a1->transform());
    EXPECT_EQ(s->checkPoints[3].get(), &b->transform());
    EXPECT_EQ(s->playerCar.get(), findWithTag("Player"));
}

TEST_F(TrafficSpawnerTest, FirstFrameFillsEveryFourthCheckpointFrom12To40WithLiftedCars) {
    ASSERT_TRUE(w->built);
    w->player({0, 0, 0});
    // 1.3 m apart: checkpoint 40 is 52 m off, near enough to get a car that stays.
    Car_Instantiate* s = spawner(chain({80, 1.3f, {}, {}}), {TrafficWorld::carTemplate()});
    w->frames(1);

    EXPECT_EQ(s->Car_Generated_At_Index, (std::vector<int>{12, 16, 20, 24, 28, 32, 36, 40}));
    EXPECT_EQ(s->j, 8);
    ASSERT_EQ(s->Instantiated_Cars.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        const int i = 12 + 4 * static_cast<int>(k);
        GameObject* car = s->Instantiated_Cars[k].get();
        ASSERT_NE(car, nullptr);
        const Transform* cp = s->checkPoints[static_cast<size_t>(i)].get();
        const Vec3 at = car->transform().position();
        EXPECT_FLOAT_EQ(at.x, cp->position().x);
        EXPECT_FLOAT_EQ(at.y, cp->position().y + 2.0f) << "lifted 2 m above checkpoint " << i;
        EXPECT_FLOAT_EQ(at.z, cp->position().z);
        EXPECT_NEAR(Quat::dot(car->transform().rotation(), cp->rotation()) *
                        Quat::dot(car->transform().rotation(), cp->rotation()),
                    1.0f, 1e-5f);
        EXPECT_EQ(s->navScript.get() != nullptr, true);
        // No crossroads on this chain: 31 checkpoints from the spawn one on.
        EXPECT_EQ(routeIndices(*s, car), run(i, i + 30)) << "car at " << i;
    }
    EXPECT_EQ(s->navScript.get(), s->Instantiated_Cars[7]->getComponent<NavigationScript>());
}

struct RouteCase {
    const char* what;
    int count;
    std::set<int> crossroads;
    std::vector<int> route;  // of the car spawned at 12
};

TEST_F(TrafficSpawnerTest, KeepsAsManyCarsAsThePlayersTrafficSettingAllowsUpToItsPlaces) {
    struct Case {
        std::optional<int> setting;  // nothing: never set
        int count;                   // checkpoints of the chain, root included
        int kept;                    // totalCars after start
        int live;                    // cars out after the first frames
    };
    // 1.3 m apart, the player in the middle: 21 candidates lie near enough.
    const Case table[] = {
        {std::nullopt, 120, 8, 8},
        {8, 120, 8, 8},
        {2, 120, 2, 2},
        {0, 120, 0, 0},
        {5, 120, 5, 5},
        {16, 120, 16, 16},
        // Ten candidates on a short chain (12 to 48): no more are kept; four
        // are too near the player (within 10 m, where a bus would land on it).
        {16, 50, 10, 6},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("setting " + (c.setting ? std::to_string(*c.setting) : std::string("unset")) + ", chain " +
                     std::to_string(c.count));
        fresh();
        Prefs::setStore(nullptr);
        if (c.setting) TrafficDensity::setCars(*c.setting);
        w->player({0, 0, c.count * 1.3f * 0.5f});
        Car_Instantiate* s = spawner(chain({c.count, 1.3f, {}, {}}), {TrafficWorld::carTemplate()});
        w->frames(1);
        EXPECT_EQ(s->totalCars, c.kept);
        EXPECT_EQ(liveCars(*s), c.live);
        for (int f = 0; f < 120; ++f) {
            w->frames(1);
            ASSERT_LE(liveCars(*s), c.kept) << "frame " << f;
        }
        EXPECT_EQ(Prefs::hasKey(PrefKeys::TrafficCars), c.setting.has_value()) << "reading writes nothing";
    }
}

TEST_F(TrafficSpawnerTest, RoutesStopShortOfCrossroadsOrTurnBack) {
    const std::vector<RouteCase> cases = {
        {"open road", 60, {}, run(12, 42)},
        {"crossroads right after the spawn: the ten behind instead", 60, {13}, run(12, 2)},
        {"crossroads at i + 16: the 15 before it", 60, {28}, run(12, 26)},
        {"crossroads at i + 15: only 14 gathered, so backward", 60, {27}, run(12, 2)},
        {"crossroads beyond the 31 steps changes nothing", 60, {44}, run(12, 42)},
        {"chain ends right after i + 30: the walk never reads past it", 43, {}, run(12, 41)},
        {"no checkpoint 30 places on: no route", 42, {}, {}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        w->player({0, 0, 0});
        Car_Instantiate* s = spawner(chain({c.count, 2.0f, c.crossroads, {}}), {TrafficWorld::carTemplate()}, 1);
        w->frames(1);
        ASSERT_EQ(s->Instantiated_Cars.size(), 1u);
        EXPECT_EQ(s->Car_Generated_At_Index, std::vector<int>{12});
        EXPECT_EQ(routeIndices(*s, s->Instantiated_Cars[0].get()), c.route);
    }
}

TEST_F(TrafficSpawnerTest, ACrossroadsAtAFreeCandidateEndsThePassEveryFrame) {
    w->player({0, 0, 0});
    Car_Instantiate* s = spawner(chain({60, 1.5f, {20}, {}}), {TrafficWorld::carTemplate()});
    w->frames(5);
    EXPECT_EQ(s->Car_Generated_At_Index, (std::vector<int>{12, 16}));
    EXPECT_EQ(s->j, 2);
    EXPECT_EQ(liveCars(*s), 2);
}

TEST_F(TrafficSpawnerTest, SchoolBusOnlyOnCheckpointsUpToOneMetreHigh) {
    struct Case {
        float height;
        std::vector<int> spawned;
    };
    for (const Case& c : {Case{1.0f, {12, 16, 20}}, Case{1.01f, {}}}) {
        SCOPED_TRACE(c.height);
        fresh();
        w->player({0, 0, 0});
        // Checkpoint 12 is raised; the pass ends there, so 16 and 20 wait too.
        Car_Instantiate* s = spawner(chain({24, 2.0f, {}, {{12, c.height}}}), {TrafficWorld::carTemplate("SchoolBus")});
        w->frames(3);
        EXPECT_EQ(s->Car_Generated_At_Index, c.spawned);
        EXPECT_EQ(s->j, static_cast<int>(c.spawned.size()));
    }
    // Any other car goes on the raised checkpoint.
    fresh();
    w->player({0, 0, 0});
    Car_Instantiate* s = spawner(chain({24, 2.0f, {}, {{12, 1.01f}}}), {TrafficWorld::carTemplate("Van")});
    w->frames(1);
    EXPECT_EQ(s->Car_Generated_At_Index, (std::vector<int>{12, 16, 20}));
}

TEST_F(TrafficSpawnerTest, EmptyTemplateSlotsSpawnNothing) {
    w->player({0, 0, 0});
    Car_Instantiate* none = spawner(chain({}), {});
    // A spawner as it comes: five empty slots.
    auto* empty = w->engine->createObject("Spawner")->addComponent<Car_Instantiate>();
    empty->PathParent = chain({});
    ASSERT_EQ(empty->Car.size(), 5u);
    w->frames(3);
    for (Car_Instantiate* s : {none, empty}) {
        EXPECT_TRUE(s->Instantiated_Cars.empty());
        EXPECT_TRUE(s->Car_Generated_At_Index.empty());
        EXPECT_EQ(s->j, 0);
    }
}

TEST_F(TrafficSpawnerTest, CarsGoAtSixtyMetresAndTheirEntryOnTheNextPass) {
    w->player({0, 0, 0});
    GameObject* at60 = w->engine->createObject("At60");
    at60->transform().setPosition({0, 0, 60});
    GameObject* at599 = w->engine->createObject("At59.9");
    at599->transform().setPosition({0, 0, 59.9f});
    Car_Instantiate* s = spawner(nullptr, {});
    s->Instantiated_Cars = {at60, at599};
    s->j = 2;
    w->frames(1);
    EXPECT_EQ(s->j, 1);
    EXPECT_FALSE(s->Instantiated_Cars[0]) << "destroyed at the end of the frame";
    EXPECT_TRUE(s->Instantiated_Cars[1]);
    EXPECT_EQ(s->Instantiated_Cars.size(), 2u) << "the entry stays until a pass finds it gone";
    w->frames(1);
    ASSERT_EQ(s->Instantiated_Cars.size(), 1u);
    EXPECT_EQ(s->Instantiated_Cars[0].get(), at599);
    EXPECT_EQ(s->j, 1);
}

TEST_F(TrafficSpawnerTest, BlockedCheckpointsAreFreedBeyondSeventyMetres) {
    w->player({0, 0, 0});
    // Entry 12 at 70 m, entry 16 at 70.1 m, entry 20 at 10 m.
    GameObject* root = w->engine->createObject("Path");
    for (int k = 1; k <= 20; ++k) {
        GameObject* cp = w->engine->createObject("CP", &root->transform());
        cp->transform().setPosition({0, 0, k == 12 ? 70.0f : k == 16 ? 70.1f : 10.0f});
    }
    Car_Instantiate* s = spawner(root, {});
    s->Car_Generated_At_Index = {12, 16, 20};
    w->frames(1);
    EXPECT_EQ(s->Car_Generated_At_Index, (std::vector<int>{12, 20}));
}

TEST_F(TrafficSpawnerTest, EachTemplateIsBuiltOnceAndCopiedForEverySpawn) {
    ASSERT_TRUE(w->built);
    GameObject* player = w->player({0, 0, 82});
    std::array<int, 2> builds{};
    auto counted = [&builds](int slot, const std::string& name) {
        return Car_Instantiate::CarTemplate{name, [&builds, slot, name] {
                                                ++builds[static_cast<size_t>(slot)];
                                                return TrafficWorld::buildCar(name);
                                            }};
    };
    Car_Instantiate* s = spawner(chain({180, 2.0f, {}, {}}), {counted(0, "TrafficCar"), counted(1, "Van")});
    // The player moves up the road: cars left behind go and new ones come.
    std::set<std::pair<uint32_t, uint32_t>> spawned;  // by handle, since a car's memory may be reused
    std::array<bool, 2> drawn{};
    for (int frame = 0; frame < 120; ++frame) {
        player->transform().setPosition({0, 0, 82.0f + static_cast<float>(frame)});
        w->frames(1);
        for (const Ref<GameObject>& c : s->Instantiated_Cars)
            if (GameObject* car = c.get()) {
                spawned.insert({car->handleSlot(), car->handleGeneration()});
                drawn[car->name == "Van" ? 1 : 0] = true;
            }
    }
    EXPECT_GT(spawned.size(), 12u);
    EXPECT_EQ(builds[0], drawn[0] ? 1 : 0);
    EXPECT_EQ(builds[1], drawn[1] ? 1 : 0);
}

TEST_F(TrafficSpawnerTest, CarsNearThePlayerStayAndDriveAndGoOnceItIsSixtyMetresAway) {
    ASSERT_TRUE(w->built);
    // 180 checkpoints 2 m apart, so the first eight cars start 8 m apart; from
    // z = 82 every checkpoint of their routes (z = 24 to 140) is within 60 m.
    GameObject* player = w->player({0, 0, 82});
    Car_Instantiate* s = spawner(chain({180, 2.0f, {}, {}}), {TrafficWorld::carTemplate()});
    w->frames(1);
    const std::vector<Ref<GameObject>> first = s->Instantiated_Cars;
    ASSERT_EQ(first.size(), 8u);
    std::vector<Vec3> start;
    for (const auto& c : first) start.push_back(c->transform().position());

    w->seconds(5);
    EXPECT_EQ(s->Instantiated_Cars.size(), 8u);
    EXPECT_EQ(s->j, 8);
    int moved = 0;
    for (size_t k = 0; k < first.size(); ++k) {
        ASSERT_TRUE(first[k]) << "car " << k << " was removed while near the player";
        EXPECT_NEAR(first[k]->transform().position().y, 0.0f, 0.3f) << "put down on the road";
        moved += Vec3::distance(first[k]->transform().position(), start[k]) > 5.0f;
    }
    EXPECT_GE(moved, 6) << "the cars drive their routes";

    // The player jumps up the road. Each frame, a car that was already there
    // stands within 60 m; the rest were removed, and the count follows them.
    // New cars appear only within 60 m of the player: the far checkpoints
    // are not filled and emptied frame after frame.
    player->transform().setPosition({0, 0, 250});
    std::set<GameObject*> previous, seen;
    for (const auto& c : s->Instantiated_Cars) previous.insert(c.get());
    for (int f = 0; f < 120; ++f) {
        w->frames(1);
        std::set<GameObject*> now;
        for (const auto& c : s->Instantiated_Cars) {
            GameObject* car = c.get();
            if (!car || car->destroyPending()) continue;
            now.insert(car);
            const float d = Vec3::distance(car->transform().position(), player->transform().position());
            if (seen.insert(car).second && !previous.count(car)) EXPECT_LT(d, 60.0f) << "spawned far off, frame " << f;
            if (previous.count(car)) EXPECT_LT(d, 60.0f) << "frame " << f;
        }
        ASSERT_EQ(s->j, static_cast<int>(now.size())) << "frame " << f;
        ASSERT_LE(s->j, s->totalCars);
        previous = now;
    }
    for (const auto& c : first) EXPECT_FALSE(c) << "left behind, removed";
    EXPECT_LE(seen.size(), 8u + static_cast<size_t>(s->totalCars)) << "no churn of cars far away";
    EXPECT_GT(s->j, 0) << "the checkpoints near the player got cars";
    for (int i : s->Car_Generated_At_Index) EXPECT_EQ(i % 4, 0);
}

TEST_F(TrafficSpawnerTest, NoCarIsPlacedOnThePlayerOrOnAnotherCar) {
    // A chain round a 40 m circuit, twice: index 12 and index 32 are one spot,
    // as are 16 and 36, and so on.
    w->player({0, 0, 0});
    GameObject* root = w->engine->createObject("Path");
    for (int k = 1; k < 80; ++k) {
        GameObject* cp = w->engine->createObject("CP" + std::to_string(k), &root->transform());
        cp->transform().setPosition({0, 0, static_cast<float>((k % 20) * 2 - 20)});
    }
    Car_Instantiate* s = spawner(root, {TrafficWorld::carTemplate()}, 20);
    w->frames(1);
    // Index k stands at z = (k % 20) * 2 - 20: 12 at z = 4 and 28 at z = -4 are
    // on the player; 16, 20 and 24 (z = 12, -20, -12) get cars, and every later
    // candidate finds one of those on its spot or the player on it.
    EXPECT_EQ(s->Car_Generated_At_Index, (std::vector<int>{16, 20, 24}));
    w->frames(5);
    EXPECT_EQ(s->j, 3) << "and it stays that way";
}

TEST_F(TrafficSpawnerTest, WaitsForThePlayerVehicleToAppear) {
    Car_Instantiate* s = spawner(chain({}), {TrafficWorld::carTemplate()});
    w->frames(3);
    EXPECT_TRUE(s->Instantiated_Cars.empty());
    w->player({0, 0, 50});
    w->frames(1);
    EXPECT_EQ(s->j, 8);
}

}  // namespace
}  // namespace curbside::test
