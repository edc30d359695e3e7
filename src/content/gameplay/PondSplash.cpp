/*
 * The first time a moving body's collider enters the trigger, the body's drag is raised and
 * spawnSplash() builds a splash above it on the surface. That splash runs on its own: its root
 * carries a SplashEffect, which moves the droplets and foam ring each frame and destroys the root
 * when its time is up.
 */
#include "content/gameplay/PondSplash.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

constexpr int kDroplets = 18;
constexpr float kLife = 1.4f;  // seconds the splash lasts
constexpr Color kSpray = Color(0.86f, 0.93f, 1.0f, 0.9f);
constexpr Color kFoam = Color(0.92f, 0.96f, 1.0f, 0.75f);

// Droplets thrown up and out that fall back under gravity, and a foam ring
// that spreads and thins; all of it on scaled time.
class SplashEffect : public Behaviour {
public:
    float size = 1;
    std::vector<Ref<GameObject>> drops;
    // Runs parallel to drops: entry i belongs to droplet i, so both lists must grow together.
    std::vector<Vec3> velocity;
    Ref<GameObject> ring;
    float age = 0;

    void update() override {
        const float dt = Time::deltaTime();
        age += dt;
        // The root's height serves as the water level, so the splash must be spawned exactly on
        // the surface.
        const float surface = transform().position().y;
        for (size_t i = 0; i < drops.size(); ++i) {
            GameObject* d = drops[i].get();
            if (!d) continue;
            velocity[i].y -= 9.81f * dt;
            Vec3 p = d->transform().position() + velocity[i] * dt;
            if (p.y < surface) {  // back in the water
                p.y = surface;
                // A landed droplet stays in the loop. Gravity pulls it just under the surface
                // again next frame and it is put back, so it rests there hidden.
                velocity[i] = {};
                d->setActive(false);
            }
            d->transform().setPosition(p);
        }
        if (GameObject* r = ring.get()) {
            const float t = std::min(1.0f, age / kLife);
            // At size 1.2 the ring's scale grows from 0.72 to 3.36 while its alpha falls from 0.75
            // to 0.
            const float s = size * (0.6f + 2.2f * t);
            r->transform().setLocalScale({s, 1, s});
            Color c = kFoam;
            c.a = kFoam.a * (1 - t);
            r->getComponent<MeshRenderer>()->material().color = c;
        }
        if (age >= kLife) destroy(&gameObject());
    }
};

}  // namespace

GameObject* spawnSplash(Vec3 at, float size) {
    GameObject* root = createObject("Splash");
    root->transform().setPosition(at);
    auto* fx = root->addComponent<SplashEffect>();
    fx->size = size;
    auto drop = MeshKit::box({0.14f, 0.14f, 0.14f});
    for (int i = 0; i < kDroplets; ++i) {
        GameObject* d = MeshKit::createShape("SplashDrop", drop, kSpray, &root->transform());
        // Spread evenly round, with a little of each pattern's own variety.
        const float a = 2.0f * kPi * static_cast<float>(i) / kDroplets;
        // The remainders vary the throw without random numbers, so equal sizes give equal
        // splashes. At size 1.2, droplet 1 gets 1.2 * (1.2 + 0.6 * 2 / 4) = 1.8 m/s outward and
        // 4.6 m/s up. That is the fastest rise, back down in about 0.95 s, well within kLife.
        const float out = size * (1.2f + 0.6f * static_cast<float>((i * 7) % 5) / 4.0f);
        const float up = 3.2f + 1.4f * static_cast<float>((i * 3) % 4) / 3.0f;
        d->transform().setPosition(at + Vec3{std::sin(a) * size * 0.5f, 0.05f, std::cos(a) * size * 0.5f});
        auto* r = d->getComponent<MeshRenderer>();
        r->castShadows = false;
        r->material().unlit = true;
        fx->drops.emplace_back(d);
        fx->velocity.push_back({std::sin(a) * out, up, std::cos(a) * out});
    }
    GameObject* ring =
        MeshKit::createShape("SplashFoam", MeshKit::cylinder(1.0f, 0.02f, 24), kFoam, &root->transform());
    ring->transform().setLocalPosition({0, 0.02f, 0});
    auto* rr = ring->getComponent<MeshRenderer>();
    rr->castShadows = false;
    rr->material().unlit = true;
    fx->ring = ring;
    return root;
}

void PondSplash::onTriggerEnter(Collider& other) {
    Rigidbody* body = other.attachedRigidbody();
    if (!body || body->isKinematic) return;
    // One splash a body, however many of its colliders reach the water.
    std::erase_if(sinking_, [](const Ref<Rigidbody>& b) { return !b; });
    // An entry lasts as long as its body, so one that leaves the water and returns makes no second
    // splash.
    for (const Ref<Rigidbody>& b : sinking_)
        if (b.get() == body) return;
    sinking_.emplace_back(body);
    // Taking the larger value means a body that already has more drag than the water gives keeps
    // it.
    body->drag = std::max(body->drag, waterDrag);
    body->angularDrag = std::max(body->angularDrag, waterAngularDrag);
    const Vec3 p = body->transform().position();
    spawnSplash({p.x, surfaceY, p.z}, 1.2f);
    ++splashes_;
}

}  // namespace curbside::content
