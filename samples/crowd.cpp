// A navigation mesh and a crowd: NavSurface boxes mark where people may walk
// (a wall's box takes its footprint out, leaving a gap in the middle), the
// NavigationSystem builds the mesh from them, and five NavAgents find their
// way through the gap to a goal on the far side, keeping clear of each other.
// Each arrival is printed.
#include <cstdio>
#include <string>
#include <vector>

#include "Sample.h"
#include "platform/core/Time.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshKit.h"

using namespace curbside;

namespace {

constexpr int kWalkers = 5;
constexpr int kMiddle = kWalkers / 2;  // the walker whose place is level with the goal
constexpr float kNear = 1.0f;          // m from its place counts as there: the crowd keeps neighbours a little apart
const Vec3 kGoal{10, 0, 0};
const Color kShirts[kWalkers] = {Color::rgb8(60, 110, 200), Color::rgb8(210, 70, 60), Color::rgb8(240, 190, 40),
                                 Color::rgb8(90, 170, 80), Color::rgb8(150, 80, 180)};

// Builds the mesh once the scene is live, sends everyone off, and watches them arrive.
class Crowd : public Behaviour {
public:
    std::vector<NavAgent*> walkers;
    std::vector<bool> arrived;
    int arrivals = 0;

    void start() override {
        NavigationSystem* nav = Engine::current().system<NavigationSystem>();
        if (!nav->buildFromScene()) return;
        std::printf("navigation mesh: %d polygons\n", nav->mesh().polygonCount());
        for (int i = 0; i < kWalkers; ++i)  // a place each round the goal, so nobody has to push
            walkers[i]->setDestination(kGoal + Vec3{0, 0, (i - kMiddle) * 2.5f});
        arrived.assign(walkers.size(), false);
    }
    void update() override {
        for (size_t i = 0; i < walkers.size(); ++i) {
            NavAgent* a = walkers[i];
            a->getComponent<Animator>()->setFloat("MoveSpeed", a->velocity().length());
            if (arrived[i] || !a->hasPath() || a->remainingDistance() > kNear) continue;
            arrived[i] = true;
            ++arrivals;
            std::printf("%5.2f s  %s arrived\n", Time::time(), a->gameObject().name.c_str());
        }
    }
};

Ref<Crowd> crowd;

GameObject* walkable(const char* name, Vec3 at, Vec3 size, Color color) {
    GameObject* o = MeshKit::createShape(name, MeshKit::box(size), color);
    o->transform().setPosition(at);
    o->addComponent<NavSurface>()->size = size;
    return o;
}

void build(Engine&, const PlatformSystems& systems) {
    samples::addSun();
    samples::addCamera({0, 22, -20}, {0, 0, 0});
    systems.nav->buildSettings.agentRadius = 0.4f;  // people, not cars
    systems.nav->buildSettings.agentHeight = 1.8f;

    walkable("Square", {0, -0.1f, 0}, {30, 0.2f, 24}, Color::rgb8(150, 150, 140));
    walkable("WallNorth", {0, 1, 7}, {1, 2, 10}, Color::rgb8(170, 110, 90));
    walkable("WallSouth", {0, 1, -7}, {1, 2, 10}, Color::rgb8(170, 110, 90));
    MeshKit::createShape("Goal", MeshKit::cylinder(2.5f, 0.05f), Color::rgb8(60, 200, 90))
        ->transform()
        .setPosition(kGoal);

    crowd = createObject("Crowd")->addComponent<Crowd>();
    for (int i = 0; i < kWalkers; ++i) {
        GameObject* person = MeshKit::createPerson("Walker" + std::to_string(i + 1), kShirts[i]);
        person->transform().setPosition({-11, 0, (i - kMiddle) * 3.0f});
        auto* agent = person->addComponent<NavAgent>();
        agent->speed = 1.4f + 0.15f * i;  // m/s: walking pace, some brisker than others
        agent->radius = 0.4f;
        agent->height = 1.8f;
        crowd->walkers.push_back(agent);
    }
}

int finish() {
    std::printf("%d of %d walkers arrived\n", crowd->arrivals, kWalkers);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return samples::run(argc, argv, {"crowd", build, finish}); }
