/*
 * Keeps a game object's surroundings in step with it: its scene's tag index, the engine's
 * activation and attachment handling, and the UI's layout bookkeeping. Layout changes go two ways,
 * through a stamp that calls for a new layout and a queue of objects that only moved. Both are
 * shared by all objects in the process and have no locking.
 */
#include "platform/core/GameObject.h"

#include <ostream>

#include "platform/core/Engine.h"

namespace curbside {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {
    // The transform skips attach, so the engine is not told of it and it starts out already awake
    // and enabled. Being first in components_, it is also the last to be destroyed.
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->awoken_ = true;
    t->liveEnabled_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

ObjectTag& ObjectTag::operator=(std::string_view t) {
    if (value_ == t) return *this;
    const bool indexed = owner_->listed_ && owner_->scene_;
    // The object leaves the index while value_ still holds the old tag, and joins it again under
    // the new one.
    if (indexed) owner_->scene_->untag(owner_);
    value_.assign(t);
    if (indexed) owner_->scene_->indexTag(owner_);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& t) { return out << t.value_; }

namespace {
uint64_t g_layoutStamp = 1;
std::vector<GameObject*> g_layoutMoved;
}  // namespace

uint64_t GameObject::layoutStamp() { return g_layoutStamp; }
void GameObject::markLayoutChanged() { ++g_layoutStamp; }
const std::vector<GameObject*>& GameObject::layoutMoved() { return g_layoutMoved; }

void GameObject::clearLayoutMoved() {
    for (GameObject* o : g_layoutMoved) o->layoutMovedQueued_ = false;
    g_layoutMoved.clear();
}

void GameObject::markLayoutMoved() {
    // The flag keeps an object from being queued twice, however often it moves before
    // clearLayoutMoved.
    if (layoutMovedQueued_) return;
    layoutMovedQueued_ = true;
    g_layoutMoved.push_back(this);
}

GameObject::~GameObject() {
    if (layoutNode_) markLayoutChanged();
    // The queue holds plain pointers, so an object must leave it before it dies.
    if (layoutMovedQueued_) std::erase(g_layoutMoved, this);
    // Components go in reverse order of attachment; the transform last.
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // The effective state is compared before and after. Under an inactive parent both are false,
    // so only the object's own flag changes and no callbacks follow.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (layoutNode_) markLayoutChanged();
    if (was != activeInHierarchy()) hierarchyActivationChanged(was);
}

void GameObject::hierarchyActivationChanged(bool wasActive) {
    if (Engine::hasCurrent()) Engine::current().activationChanged(*this, wasActive);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // Owner and list entry are set before the engine hears of the component, so code it runs can
    // already reach the object and find the component on it.
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (Engine::hasCurrent()) Engine::current().componentAttached(raw);
}

}  // namespace curbside
