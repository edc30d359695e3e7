// Objects made: one at a time, from a template inside a construction scope, or copied from a kept template.
#include "platform/core/EngineImpl.h"

#include <stdexcept>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace curbside {

namespace {
uint64_t g_objectOrder = 0;
}  // namespace

// Counts from 1, so 0 is never handed out as a place.
uint64_t nextObjectOrder() { return ++g_objectOrder; }

// The innermost open construction scope decides where new objects go; with none open they go to
// the active scene.
Scene* Engine::targetScene() const { return impl_->targets_.empty() ? active_.get() : impl_->targets_.back(); }

GameObject* Engine::createObject(std::string name, Transform* parent) {
    // A parent outranks any open scope: the new object joins the parent's scene, so a tree is not
    // split between scenes here.
    Scene* s = parent ? parent->gameObject().scene() : targetScene();
    auto obj = std::make_unique<GameObject>(std::move(name), s);
    GameObject* raw = obj.get();
    raw->sceneOrder_ = nextObjectOrder();
    s->add(std::move(obj));
    if (parent) raw->transform().setParent(parent, false);
    return raw;
}

Engine::ConstructionScope::ConstructionScope(Scene* target) : target_(target) {
    Engine& e = Engine::current();
    // The depth belongs to the scene and the target stack to the engine, so scopes on different
    // scenes can nest without mixing up their batches.
    ++target_->constructionDepth_;
    e.impl_->targets_.push_back(target_);
}

Engine::ConstructionScope::~ConstructionScope() {
    Engine& e = Engine::current();
    CURBSIDE_ASSERT(!e.impl_->targets_.empty() && e.impl_->targets_.back() == target_,
                    "construction scopes close in the reverse order they open");
    CURBSIDE_ASSERT(target_->constructionDepth_ > 0, "a scene's construction depth counts the scopes open on it");
    // Popped before anything wakes, so an object that an awake() creates lands in the scene
    // outside this scope.
    e.impl_->targets_.pop_back();
    // Only the outermost scope on a live scene wakes the batch. If a template instantiates another
    // into the same scene, the inner close takes the depth from 2 to 1 and wakes nothing, and the
    // outer close wakes both trees together.
    if (--target_->constructionDepth_ == 0 && target_->live_) {
        // The batch is moved out first because an awake() may open a new scope on this scene and
        // fill the queue again while this loop runs. A reference reads null if its component was
        // destroyed by an earlier one's awake().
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
        // The inner block closes the scope before the return, so the caller gets a tree that has
        // already been woken where its scene is live. Parent, position and rotation are set inside
        // it, so awake() sees the final placement.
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
        // The root keeps whatever placement its builder gave it; only the parent is applied here.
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
    // The builder runs at most once, on the first call from original() or instantiate(); later
    // copies reuse the recorded nodes and parts.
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
    // Each object becomes a node holding its parent's index, or -1 for none. A root made first
    // with two children under it gives parents -1, 0, 0.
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
    // Copying walks the nodes in order, so it can only reproduce child lists whose indexes rise.
    // Children at nodes 1 and 3 pass; the same two listed as 3, 1 throw.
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
        // Parts keep the order the components were queued in, and the copies are attached in that
        // same order.
        parts_.push_back({c, nodeOf.at(&c->gameObject().transform())});
    }
    scene_->pendingAwake_.clear();
    // Set directly, so no activation callbacks run. The nodes recorded the root's own flag
    // earlier, so copies still come out as active as the builder left it.
    if (root_) root_->activeSelf_ = false;
}

GameObject* Engine::instantiate(KeptTemplate& t, Vec3 position, Quat rotation, Transform* parent) {
    t.keep();
    // A template with no builder, or whose builder returned null, yields no object and opens no
    // scope.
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
            CURBSIDE_ASSERT(n.parent < static_cast<int>(made.size()),
                            "a kept template lists a parent before its children");
            const GameObject& from = *n.source;
            // A node with no parent passes null, so createObject() falls back to the innermost
            // scope, which is the one just opened on s. The parent's index is always lower than
            // the node's own, so its copy already exists in made.
            GameObject* o =
                createObject(from.name, n.parent >= 0 ? &made[static_cast<size_t>(n.parent)]->transform() : nullptr);
            o->tag = std::string_view(from.tag.str());
            // The flag is written before any copied component is attached, so there is nothing yet
            // to enable or disable.
            o->activeSelf_ = n.activeSelf;
            Transform& to = *o->transform_;
            to.localPosition_ = from.transform_->localPosition_;
            to.localRotation_ = from.transform_->localRotation_;
            to.localScale_ = from.transform_->localScale_;
            to.touch();
            made.push_back(o);
        }
        for (size_t i = 0; i < copies.size(); ++i) {
            CURBSIDE_ASSERT(t.parts_[i].node >= 0 && t.parts_[i].node < static_cast<int>(made.size()),
                            "a kept template's component sits on one of its nodes");
            made[static_cast<size_t>(t.parts_[i].node)]->attach(std::move(copies[i]));
        }
        CURBSIDE_ASSERT(t.rootNode_ >= 0, "a kept template that built a root knows the root's node");
        // The root is looked up by index since the builder may have made other objects before it.
        root = made[static_cast<size_t>(t.rootNode_)];
        // Placed while the scope is still open, so the copied components wake with their final
        // parent and position.
        if (parent) root->transform().setParent(parent, false);
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return root;
}

}  // namespace curbside
