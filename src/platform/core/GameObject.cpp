#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace curbside {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->awoken_ = true;
    t->liveEnabled_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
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
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (was != activeInHierarchy()) hierarchyActivationChanged(was);
}

void GameObject::hierarchyActivationChanged(bool wasActive) {
    if (Engine::hasCurrent()) Engine::current().activationChanged(*this, wasActive);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (Engine::hasCurrent()) Engine::current().componentAttached(raw);
}

} // namespace curbside
