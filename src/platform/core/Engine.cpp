#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace curbside {

namespace {
Engine* g_current = nullptr;
constexpr double kEps = 1e-7;
uint64_t g_objectOrder = 0;                         // scenes list their objects in this order
constexpr std::string_view kUntagged = "Untagged";  // most objects: not worth an index entry
}  // namespace

// ---------------------------------------------------------------- Scene

Scene::~Scene() {
    // Links are cut first so objects can be freed in any order.
    tagged_.clear();
    for (auto& o : objects_) {
        if (!o) continue;
        o->listed_ = false;
        o->transform_->parent_ = nullptr;
        o->transform_->children_.clear();
    }
    objects_.clear();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) out.push_back(o.get());
    return out;
}

void Scene::add(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    raw->scene_ = this;
    raw->sceneIndex_ = objects_.size();
    raw->listed_ = true;
    objects_.push_back(std::move(obj));
    indexTag(raw);
}

std::unique_ptr<GameObject> Scene::take(GameObject* obj) {
    untag(obj);
    obj->listed_ = false;
    ++holes_;
    return std::move(objects_[obj->sceneIndex_]);
}

void Scene::compact() {
    if (holes_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        objects_[r]->sceneIndex_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
    holes_ = 0;
}

void Scene::indexTag(GameObject* obj) {
    if (obj->tag == kUntagged) return;
    auto& list = tagged_.try_emplace(obj->tag.str()).first->second;
    // Kept in list order, which is creation order, so a look-up finds what a walk of the list would.
    auto at = std::upper_bound(list.begin(), list.end(), obj->sceneOrder_,
                               [](uint64_t order, const GameObject* o) { return order < o->sceneOrder_; });
    list.insert(at, obj);
}

void Scene::untag(GameObject* obj) {
    if (obj->tag == kUntagged) return;
    auto it = tagged_.find(obj->tag.str());
    if (it != tagged_.end()) std::erase(it->second, obj);
}

const std::vector<GameObject*>* Scene::tagged(std::string_view tag) const {
    if (tag == kUntagged) return nullptr;
    static const std::vector<GameObject*> none;
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? &none : &it->second;
}

// ---------------------------------------------------------------- Engine

Engine::Engine(EngineSettings settings) : settings_(settings) {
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
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    calls_.clear();
    staging_.reset();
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

void Engine::postToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Engine::runFor(float scaledSeconds, float realSeconds) {
    double end = time_ + scaledSeconds - kEps;
    while (time_ < end) frame(realSeconds);
}

void Engine::frame(float realSeconds) {
    inFrame_ = true;
    float real = std::clamp(realSeconds, 0.0f, settings_.maxRealFrameTime);
    realDelta_ = real;
    realTime_ += realSeconds;
    delta_ = real * timeScale_;
    time_ += delta_;
    ++frameCount_;

    // 1. platform and posted work
    for (auto& s : systems_) s->beginFrame();
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();

    // 2. starts
    runStarts();

    // 3. fixed steps
    accumulator_ += delta_;
    const double fixed = settings_.fixedDeltaTime;
    int steps = 0;
    while (accumulator_ + kEps >= fixed) {
        if (steps >= settings_.maxFixedStepsPerFrame) {
            accumulator_ = 0;  // drop the backlog rather than spiral
            break;
        }
        inFixed_ = true;
        fixedTime_ += fixed;
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->liveEnabled_) b->fixedUpdate();
        }
        for (auto& s : systems_) s->physicsStep(static_cast<float>(fixed));
        inFixed_ = false;
        accumulator_ -= fixed;
        ++steps;
        ++fixedSteps_;
    }
    fixedTime_ = std::max(fixedTime_, time_ - accumulator_);

    // 4. updates
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->liveEnabled_) b->update();
        }
    }

    // 5. delayed calls, then routines
    runDelayedCalls();
    runRoutines();

    // 6. late updates
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->liveEnabled_) b->lateUpdate();
        }
    }
    for (auto& s : systems_) s->lateFrame();

    // 7. render
    for (auto& s : systems_) s->render();

    // 8. end of frame
    endOfFrame();
    for (auto& s : systems_) s->endFrame();
    inFrame_ = false;
}

void Engine::runStarts() {
    // Behaviours that appear during a start also start in this pass.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->started_ && b->liveEnabled_) {
            b->started_ = true;
            b->start();
        }
    }
}

// ------------------------------------------------------- delayed calls

void Engine::scheduleCall(Behaviour* owner, std::function<void()> fn, float delay, float period, std::string name) {
    calls_.push_back(DelayedCall{Ref<Behaviour>(owner), std::move(fn), time_ + std::max(0.0f, delay), period,
                                 callSeq_++, std::move(name)});
}

int Engine::pendingCallsOf(const Behaviour* owner) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const DelayedCall& c) { return c.owner.get() == owner; }));
}

void Engine::runDelayedCalls() {
    // Calls scheduled while this pass runs wait for the next frame.
    const uint64_t limit = callSeq_;
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return !c.owner; }),
                 calls_.end());
    std::vector<DelayedCall> due;
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->seq < limit && it->due <= time_ + kEps) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& c : due) {
        if (!c.owner) continue;
        c.fn();
        if (c.period >= 0 && c.owner) {
            double period = std::max<double>(c.period, 1e-3);
            c.due += period;
            // A long frame catches a repeating call up, as a clock must.
            for (int guard = 0; c.due <= time_ + kEps && guard < 1000 && c.owner; ++guard) {
                c.fn();
                c.due += period;
            }
            if (c.owner) {
                c.seq = callSeq_++;
                calls_.push_back(std::move(c));
            }
        }
    }
}

// ------------------------------------------------------------ routines

RoutineId Engine::startRoutine(Behaviour* owner, Routine r) {
    if (!r.valid()) return 0;
    RoutineEntry e;
    e.owner = owner;
    e.handle = r.release();
    e.id = ++routineSeq_;
    RoutineId id = e.id;
    routines_.push_back(std::move(e));
    // Runs at once up to its first wait.
    resumeRoutine(routines_.size() - 1);
    return id;
}

void Engine::resolveWait(RoutineEntry& e) {
    RoutineWait& w = e.handle.promise().wait;
    e.kind = w.kind;
    e.predicate = std::move(w.predicate);
    switch (w.kind) {
    case WaitKind::ScaledSeconds: e.until = time_ + w.until; break;
    case WaitKind::RealSeconds: e.until = realTime_ + w.until; break;
    default: e.until = 0; break;
    }
    e.readyFrame = frameCount_ + 1;
    w = RoutineWait{};
}

bool Engine::waitOver(const RoutineEntry& e) const {
    switch (e.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return frameCount_ >= e.readyFrame;
    case WaitKind::ScaledSeconds: return time_ + kEps >= e.until;
    case WaitKind::RealSeconds: return realTime_ + kEps >= e.until;
    case WaitKind::Until: return frameCount_ >= e.readyFrame && (!e.predicate || e.predicate());
    }
    return true;
}

void Engine::resumeRoutine(size_t index) {
    RoutineId id = routines_[index].id;
    Routine::Handle h = routines_[index].handle;
    RoutineId outer = running_;
    bool outerStopped = runningStopped_;
    running_ = id;
    runningStopped_ = false;
    h.resume();
    bool stopped = runningStopped_;
    running_ = outer;
    runningStopped_ = outerStopped;
    // The routine may have started or stopped others; find it again.
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.id == id; });
    if (it == routines_.end()) {
        if (stopped) h.destroy();  // it stopped itself while running
        return;
    }
    if (h.done()) {
        h.destroy();
        routines_.erase(it);
        return;
    }
    resolveWait(*it);
}

void Engine::runRoutines() {
    std::vector<RoutineId> ids;
    ids.reserve(routines_.size());
    for (auto& e : routines_) ids.push_back(e.id);
    for (RoutineId id : ids) {
        auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.id == id; });
        if (it == routines_.end()) continue;
        Behaviour* owner = it->owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            it->handle.destroy();
            routines_.erase(it);
            continue;
        }
        if (waitOver(*it)) resumeRoutine(static_cast<size_t>(it - routines_.begin()));
    }
}

void Engine::stopRoutine(Behaviour* owner, RoutineId id) {
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [&](const RoutineEntry& e) { return e.id == id && e.owner.get() == owner; });
    if (it == routines_.end()) return;
    Routine::Handle h = it->handle;
    bool running = it->id == running_;
    routines_.erase(it);
    // A routine that stops itself is still on the stack; its frame goes once it suspends.
    if (running) runningStopped_ = true;
    else h.destroy();
}

void Engine::stopRoutinesOf(const Behaviour* owner) {
    for (auto it = routines_.begin(); it != routines_.end();) {
        if (it->owner.get() == owner || !it->owner) {
            if (it->id == running_) runningStopped_ = true;
            else it->handle.destroy();
            it = routines_.erase(it);
        } else {
            ++it;
        }
    }
}

// ------------------------------------------------------------ objects

Scene* Engine::targetScene() const { return targets_.empty() ? active_.get() : targets_.back(); }

GameObject* Engine::createObject(std::string name, Transform* parent) {
    Scene* s = parent ? parent->gameObject().scene() : targetScene();
    auto obj = std::make_unique<GameObject>(std::move(name), s);
    GameObject* raw = obj.get();
    raw->sceneOrder_ = ++g_objectOrder;
    s->add(std::move(obj));
    if (parent) raw->transform().setParent(parent, false);
    return raw;
}

Engine::ConstructionScope::ConstructionScope(Scene* target) : target_(target) {
    Engine& e = Engine::current();
    ++target_->constructionDepth_;
    e.targets_.push_back(target_);
}

Engine::ConstructionScope::~ConstructionScope() {
    Engine& e = Engine::current();
    e.targets_.pop_back();
    if (--target_->constructionDepth_ == 0 && target_->live_) {
        auto pending = std::move(target_->pendingAwake_);
        target_->pendingAwake_.clear();
        for (auto& c : pending)
            if (Component* comp = c.get()) e.wake(comp);
    }
}

GameObject* Engine::instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    Scene* s = parent ? parent->gameObject().scene() : targetScene();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(s);
        root = t();
        if (!root) return nullptr;
        if (parent) root->transform().setParent(parent, false);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return root;
}

GameObject* Engine::instantiate(const Template& t, Transform* parent) {
    Scene* s = parent ? parent->gameObject().scene() : targetScene();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(s);
        root = t();
        if (root && parent) root->transform().setParent(parent, false);
    }
    return root;
}

KeptTemplate::KeptTemplate(Template build) : build_(std::move(build)) {}

KeptTemplate::~KeptTemplate() = default;

GameObject* KeptTemplate::original() {
    keep();
    return root_;
}

void KeptTemplate::keep() {
    if (kept_) return;
    kept_ = true;
    if (!build_) return;
    scene_ = std::make_unique<Scene>(-1, "kept template");
    {
        // The scene never goes live, so nothing built here wakes; its queue
        // of components to wake is the order they were added in.
        Engine::ConstructionScope scope(scene_.get());
        root_ = build_();
    }
    if (root_ && root_->scene_ != scene_.get())
        throw std::logic_error("a kept template must build its tree in its own scene");
    // A copy makes the objects in creation order, each under its parent, so
    // every parent must come before its children and children in the order made.
    std::unordered_map<const Transform*, int> nodeOf;
    for (const auto& o : scene_->objects_) {
        if (!o) continue;
        const Transform* p = o->transform_->parent();
        auto it = p ? nodeOf.find(p) : nodeOf.end();
        if (p && it == nodeOf.end())
            throw std::logic_error("a kept template's object '" + o->name + "' hangs under one made after it");
        nodeOf[o->transform_] = static_cast<int>(nodes_.size());
        if (o.get() == root_) rootNode_ = static_cast<int>(nodes_.size());
        nodes_.push_back({o.get(), p ? it->second : -1, o->activeSelf_});
    }
    for (const Node& n : nodes_) {
        int last = -1;
        for (const Transform* c : n.source->transform_->children()) {
            if (nodeOf.at(c) < last)
                throw std::logic_error("a kept template's children of '" + n.source->name +
                                       "' are not in the order made");
            last = nodeOf.at(c);
        }
    }
    std::unordered_set<const Component*> seen;
    for (const Ref<Component>& r : scene_->pendingAwake_) {
        const Component* c = r.get();
        // An object switched on again during the build queues its components twice.
        if (!c || !seen.insert(c).second) continue;
        parts_.push_back({c, nodeOf.at(&c->gameObject().transform())});
    }
    scene_->pendingAwake_.clear();
    if (root_) root_->activeSelf_ = false;
}

GameObject* Engine::instantiate(KeptTemplate& t, Vec3 position, Quat rotation, Transform* parent) {
    t.keep();
    if (!t.root_) return nullptr;
    // Copied before anything is made, so a kind that cannot be copied leaves no half-made car behind.
    std::vector<std::unique_ptr<Component>> copies;
    copies.reserve(t.parts_.size());
    for (const KeptTemplate::Part& p : t.parts_) {
        copies.push_back(p.source->cloneSettings());
        if (!copies.back())
            throw std::logic_error(std::string("kept template: a component on '") + p.source->gameObject().name +
                                   "' cannot be copied (" + typeid(*p.source).name() + ")");
    }
    Scene* s = parent ? parent->gameObject().scene() : targetScene();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(s);
        std::vector<GameObject*> made;
        made.reserve(t.nodes_.size());
        for (const KeptTemplate::Node& n : t.nodes_) {
            const GameObject& from = *n.source;
            GameObject* o =
                createObject(from.name, n.parent >= 0 ? &made[static_cast<size_t>(n.parent)]->transform() : nullptr);
            o->tag = std::string_view(from.tag.str());
            o->activeSelf_ = n.activeSelf;
            Transform& to = *o->transform_;
            to.localPosition_ = from.transform_->localPosition_;
            to.localRotation_ = from.transform_->localRotation_;
            to.localScale_ = from.transform_->localScale_;
            to.touch();
            made.push_back(o);
        }
        for (size_t i = 0; i < copies.size(); ++i)
            made[static_cast<size_t>(t.parts_[i].node)]->attach(std::move(copies[i]));
        root = made[static_cast<size_t>(t.rootNode_)];
        if (parent) root->transform().setParent(parent, false);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return root;
}

void Engine::componentAttached(Component* c) {
    Scene* s = c->owner_->scene_;
    if (!s->live_ || s->constructionDepth_ > 0) {
        s->pendingAwake_.emplace_back(c);
        return;
    }
    if (c->owner_->activeInHierarchy()) wake(c);
}

void Engine::wake(Component* c) {
    GameObject* obj = c->owner_;
    if (!obj->activeInHierarchy() || c->destroyPending_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        if (auto* b = c->hasTrait(Component::kBehaviourTrait) ? static_cast<Behaviour*>(c) : nullptr;
            b && !b->ticking_) {
            b->ticking_ = true;
            b->tickIndex_ = behaviours_.size();
            behaviours_.push_back(b);
        }
        c->awake();
    }
    if (c->enabled_ && !c->liveEnabled_ && obj->activeInHierarchy()) {
        c->liveEnabled_ = true;
        c->onEnable();
    }
}

void Engine::deliverDisable(GameObject& obj) {
    for (auto& c : obj.components_) {
        if (c->liveEnabled_ && c.get() != obj.transform_) {
            c->liveEnabled_ = false;
            c->onDisable();
        }
        if (c->hasTrait(Component::kBehaviourTrait)) stopRoutinesOf(static_cast<Behaviour*>(c.get()));
    }
}

void Engine::activationChanged(GameObject& root, bool wasActive) {
    bool nowActive = root.activeInHierarchy();
    std::vector<Transform*> subtree = root.transform().gatherChildren(true);
    for (Transform* t : subtree) {
        GameObject& o = t->gameObject();
        // Only objects whose own chain up to `root` is active change state.
        bool chain = true;
        for (Transform* p = t; p && p != &root.transform(); p = p->parent())
            if (!p->gameObject().activeSelf()) {
                chain = false;
                break;
            }
        if (!chain) continue;
        if (nowActive && !wasActive) {
            Scene* s = o.scene_;
            bool deferred = !s->live_ || s->constructionDepth_ > 0;
            // Copy: awake may add components.
            std::vector<Component*> comps;
            for (auto& c : o.components_) comps.push_back(c.get());
            for (Component* c : comps) {
                if (c == o.transform_) continue;
                if (c->awoken_) {
                    if (c->enabled_ && !c->liveEnabled_ && o.activeInHierarchy()) {
                        c->liveEnabled_ = true;
                        c->onEnable();
                    }
                } else if (!deferred) {
                    wake(c);
                } else {
                    // Woken with the rest of the batch, even if the batch already went past it.
                    s->pendingAwake_.emplace_back(c);
                }
            }
        } else if (!nowActive && wasActive) {
            deliverDisable(o);
        }
    }
}

void Engine::behaviourGone(Behaviour* b) {
    if (b->ticking_ && b->tickIndex_ < behaviours_.size() && behaviours_[b->tickIndex_] == b) {
        behaviours_[b->tickIndex_] = nullptr;
        behavioursDirty_ = true;
    }
    b->ticking_ = false;
    stopRoutinesOf(b);
}

void Engine::compactBehaviours() {
    if (!behavioursDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (Behaviour* b = behaviours_[r]) {
            b->tickIndex_ = w;
            behaviours_[w++] = b;
        }
    }
    behaviours_.resize(w);
    behavioursDirty_ = false;
}

void Engine::destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyPending_) return;
    if (delaySeconds <= 0) {
        obj->destroyPending_ = true;
        if (obj->layoutNode_) GameObject::markLayoutChanged();
    }
    destroyQueue_.push_back({Ref<GameObject>(obj), time_ + std::max(0.0f, delaySeconds)});
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    if (c == &c->gameObject().transform()) {
        Log::warning("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    c->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Engine::destroyNow(GameObject* obj) {
    std::vector<Transform*> subtree = obj->transform().gatherChildren(true);
    for (Transform* t : subtree) deliverDisable(t->gameObject());
    for (Transform* t : subtree)
        for (auto& c : t->gameObject().components_)
            if (c->awoken_ && c.get() != t->gameObject().transform_) c->onDestroy();
    // onDestroy may have re-parented things; take the subtree again.
    subtree = obj->transform().gatherChildren(true);
    if (Transform* p = obj->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform()), sib.end());
        obj->transform().parent_ = nullptr;
    }
    for (Transform* t : subtree) {
        t->gameObject().destroyPending_ = true;
        t->children_.clear();
        t->parent_ = nullptr;
    }
    for (Transform* t : subtree) {
        GameObject* o = &t->gameObject();
        if (o->listed_) o->scene_->take(o).reset();
    }
}

void Engine::keepAcrossSceneLoads(GameObject* obj) {
    if (!obj) return;
    Transform* root = obj->transform().root();
    Scene* from = root->gameObject().scene_;
    if (from == persistent_.get()) return;
    for (Transform* t : root->gatherChildren(true)) {
        GameObject* o = &t->gameObject();
        if (!o->listed_ || o->scene_ != from) continue;
        std::unique_ptr<GameObject> moved = from->take(o);
        o->sceneOrder_ = ++g_objectOrder;
        persistent_->add(std::move(moved));
    }
    from->compact();
    GameObject::markLayoutChanged();
}

std::vector<GameObject*> Engine::allObjects() const {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o) out.push_back(o.get());
    return out;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (const auto* list = s->tagged(tag)) {
            for (GameObject* o : *list)
                if (o->activeInHierarchy()) return o;
            continue;
        }
        for (auto& o : s->objects_)
            if (o && o->tag == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (const auto* list = s->tagged(tag)) {
            for (GameObject* o : *list)
                if (o->activeInHierarchy()) out.push_back(o);
            continue;
        }
        for (auto& o : s->objects_)
            if (o && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

GameObject* Engine::find(std::string_view name) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::findIncludingInactive(std::string_view name) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects_)
            if (o && o->name == name) return o.get();
    return nullptr;
}

void Engine::notifyFocus(bool focused) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->liveEnabled_) b->onApplicationFocus(focused);
}

// ------------------------------------------------------------ scenes

void Engine::registerScene(int index, SceneDefinition def) { sceneDefs_[index] = std::move(def); }

void Engine::loadScene(int index) {
    if (!hasScene(index)) {
        Log::error("no scene with index " + std::to_string(index));
        return;
    }
    pendingLoad_ = index;
}

std::shared_ptr<AsyncSceneLoad> Engine::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneIndex = index;
    if (!hasScene(index)) {
        Log::error("no scene with index " + std::to_string(index));
        op->isDone = true;
        return op;
    }
    staging_.reset();
    beginSceneBuild(index);
    asyncLoad_ = op;
    return op;
}

void Engine::beginSceneBuild(int index) {
    staging_ = std::make_unique<Scene>(index, sceneDefs_[index].name);
    stagingStage_ = 0;
}

void Engine::loadSceneNow(int index) {
    if (!hasScene(index)) {
        Log::error("no scene with index " + std::to_string(index));
        return;
    }
    asyncLoad_.reset();
    beginSceneBuild(index);
    const auto& stages = sceneDefs_[index].stages;
    targets_.push_back(staging_.get());
    for (auto& st : stages) st();
    targets_.pop_back();
    finishSceneLoad(std::move(staging_));
}

void Engine::finishSceneLoad(std::unique_ptr<Scene> next) {
    // The old scene goes: onDisable and onDestroy for everything in it.
    std::unique_ptr<Scene> old = std::move(active_);
    if (old) {
        old->compact();
        for (auto& o : old->objects_) o->destroyPending_ = true;
        for (auto& o : old->objects_) deliverDisable(*o);
        for (auto& o : old->objects_)
            for (auto& c : o->components_)
                if (c->awoken_ && c.get() != o->transform_) c->onDestroy();
        old.reset();
    }
    active_ = std::move(next);
    active_->live_ = true;
    ++sceneLoads_;
    auto pending = std::move(active_->pendingAwake_);
    active_->pendingAwake_.clear();
    {
        ConstructionScope scope(active_.get());  // objects made in awake join this batch
        for (auto& c : pending)
            if (Component* comp = c.get()) wake(comp);
    }
    compactBehaviours();
    for (auto& s : systems_) s->sceneLoaded(active_->index());
}

void Engine::endOfFrame() {
    // Components first, then objects whose time has come.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->liveEnabled_) {
            c->liveEnabled_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
        auto& list = c->owner_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
    }
    std::vector<PendingDestroy> later;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& d : queue) {
        GameObject* o = d.obj.get();
        if (!o) continue;
        if (d.due <= time_ + kEps) destroyNow(o);
        else later.push_back(d);
    }
    for (auto& d : destroyQueue_) later.push_back(d);  // queued by onDestroy
    destroyQueue_ = std::move(later);
    for (Scene* s : {active_.get(), persistent_.get(), staging_.get()})
        if (s) s->compact();
    compactBehaviours();

    if (pendingLoad_ >= 0) {
        int idx = pendingLoad_;
        pendingLoad_ = -1;
        loadSceneNow(idx);
        return;
    }
    if (asyncLoad_ && staging_) {
        const auto& stages = sceneDefs_[staging_->index()].stages;
        if (stagingStage_ < stages.size()) {
            targets_.push_back(staging_.get());
            stages[stagingStage_++]();
            targets_.pop_back();
        }
        asyncLoad_->progress = stages.empty() ? 0.9f : 0.9f * static_cast<float>(stagingStage_) / stages.size();
        if (stagingStage_ >= stages.size()) {
            auto op = std::move(asyncLoad_);
            finishSceneLoad(std::move(staging_));
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
}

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
