// One engine per process: set-up, tear-down in reverse, and the free functions game code calls.
#include "platform/core/EngineImpl.h"

#include <stdexcept>

namespace curbside {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), impl_(std::make_unique<Impl>()) {
    if (g_current) throw std::logic_error("only one Engine may exist at a time");
    g_current = this;
    active_ = std::make_unique<Scene>(-1, "empty");
    active_->live_ = true;
    persistent_ = std::make_unique<Scene>(-2, "persistent");
    persistent_->live_ = true;
}

Engine::~Engine() {
    // Tear down in reverse: game objects first (their onDestroy may still use
    // systems), then the systems.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        s->compact();
        for (auto& o : s->objects_) deliverDisable(*o);
        for (auto& o : s->objects_)
            for (auto& c : o->components_)
                if (c->awoken_ && c.get() != o->transform_) c->onDestroy();
    }
    for (auto& r : impl_->routines_)
        if (r.handle) r.handle.destroy();
    impl_->routines_.clear();
    impl_->calls_.clear();
    impl_->staging_.reset();
    active_.reset();
    persistent_.reset();
    // Systems go in the reverse order of set-up: later ones may listen to earlier ones.
    systemsByType_.clear();
    while (!systems_.empty()) systems_.pop_back();
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no Engine is running");
    return *g_current;
}
bool Engine::hasCurrent() { return g_current != nullptr; }

// ------------------------------------------------------- free functions

GameObject* createObject(std::string name, Transform* parent) {
    return Engine::current().createObject(std::move(name), parent);
}
GameObject* instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::current().instantiate(t, position, rotation, parent);
}
GameObject* instantiate(KeptTemplate& t, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::current().instantiate(t, position, rotation, parent);
}
void destroy(GameObject* obj, float delaySeconds) { Engine::current().destroy(obj, delaySeconds); }
void destroy(Component* c) { Engine::current().destroy(c); }
GameObject* findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }
std::vector<GameObject*> findObjectsWithTag(std::string_view tag) { return Engine::current().findObjectsWithTag(tag); }
GameObject* findObject(std::string_view name) { return Engine::current().find(name); }

}  // namespace curbside
