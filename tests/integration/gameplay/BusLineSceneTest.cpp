// The bus line behind the east buildings: the bus drives its street end to
// end and back in the right-hand lane, holds while the player's car is beside
// it on its left, and the people at its stops stand while others walk out to
// it through the alleys.
#include <cmath>
#include <string>

#include "content/gameplay/BusLine.h"
#include "game/level/Character_walk.h"
#include "game/level/Gm.h"
#include "game/level/Idle_character.h"
#include "game/world/NavigationScript_1.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Animator.h"

namespace curbside::testing {
namespace {

TEST_F(GameplaySceneTest, TheBusDrivesItsLineEndToEndAndBackInItsLane) {
    play(2);
    auto* line = part<NavigationScript_1>("CityBus");
    ASSERT_NE(line, nullptr);
    GameObject* bus = &line->gameObject();
    ASSERT_GE(line->checkPoints.size(), 4u);
    const float south = line->checkPoints.front()->position().z, north = line->checkPoints.back()->position().z;
    float minZ = 1e9f, maxZ = -1e9f;
    bool northbound = true, laneKept = true;
    float lastZ = bus->transform().position().z;
    for (int f = 0; f < 60 * 90; ++f) {
        frames(1);
        const Vec3 p = bus->transform().position();
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        if (std::fabs(p.z - lastZ) > 0.02f) northbound = p.z > lastZ;
        lastZ = p.z;
        // Clear of the ends, where it swings round, the bus keeps to the right of the centre line for its way.
        if (p.z > south + 10 && p.z < north - 10) {
            const float right = northbound ? p.x - content::kBusStreetX : content::kBusStreetX - p.x;
            if (right < 0.5f || right > 3.8f) laneKept = false;
        }
    }
    EXPECT_GT(maxZ, north - 3) << "reached the north end";
    EXPECT_LT(minZ, south + 3) << "and came back to the south end";
    EXPECT_TRUE(laneKept);
    EXPECT_TRUE(complaints().empty()) << complaints().front();
}

TEST_F(GameplaySceneTest, TheBusHoldsWhileThePlayersCarIsBesideItOnItsLeft) {
    play(2);
    GameObject* bus = obj("CityBus");
    auto* agent = bus->getComponent<NavAgent>();
    ASSERT_TRUE(runUntil([&] { return agent->velocity().length() > 2.0f; }, 20)) << "never got going";
    // Park the player's car off the bus's left flank, level with its probe.
    const Transform& t = bus->transform();
    car()->transform().setPosition(t.position() - t.right() * 6.0f + t.forward() * 2.7f + Vec3{0, 0.1f, 0});
    car()->transform().setRotation(t.rotation());
    carBody()->setVelocity({0, 0, 0});
    seconds(1.2f);
    EXPECT_EQ(agent->speed, 0.0f);
    EXPECT_GE(Log::count("Collider"), 1);
    const Vec3 held = bus->transform().position();
    seconds(1.0f);
    EXPECT_LT(Vec3::distance(bus->transform().position(), held), 0.3f);

    car()->transform().setPosition({0, 0.1f, -60});  // gone
    carBody()->setVelocity({0, 0, 0});
    seconds(1.2f);
    EXPECT_EQ(agent->speed, 4.0f);
}

TEST_F(GameplaySceneTest, PeopleWaitAtTheBusStopsAndWalkOutThroughTheAlleys) {
    play(5);
    int standing = 0;
    for (GameObject* o : engine->allObjects())
        if (auto* idle = o->getComponent<Idle_character>()) {
            ++standing;
            ASSERT_NE(idle->Idle_Animation.get(), nullptr) << o->name;
        }
    EXPECT_GE(standing, 4);
    EXPECT_NE(Gm::Instance(), nullptr);

    std::vector<GameObject*> walkers;
    for (GameObject* o : engine->allObjects())
        if (o->getComponent<Character_walk>()) walkers.push_back(o);
    ASSERT_GE(walkers.size(), 2u);
    std::vector<Vec3> from;
    for (GameObject* w : walkers) from.push_back(w->transform().position());
    seconds(4.0f);
    for (size_t i = 0; i < walkers.size(); ++i) {
        const Vec3 p = walkers[i]->transform().position();
        EXPECT_GE(p.x, 65.0f);
        EXPECT_LE(p.x, 80.01f);
        EXPECT_FLOAT_EQ(p.z, from[i].z) << "straight along its alley";
        EXPECT_TRUE(walkers[i]->getComponent<Animator>()->getBool("Grounded"));
    }
    // Standing people's "speed" is held at 0 every frame.
    for (GameObject* o : engine->allObjects())
        if (auto* idle = o->getComponent<Idle_character>()) EXPECT_FLOAT_EQ(idle->Idle_Animation->getFloat("speed"), 0);
}

}  // namespace
}  // namespace curbside::testing
