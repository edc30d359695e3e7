#pragma once
// A scene object: a name, a tag, an active flag, a transform and components.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace curbside {

class Scene;
class GameObject;

/// An object's tag. Setting it keeps its scene's index of tags current, so a
/// look-up by tag visits only the objects that carry that tag.
class ObjectTag {
public:
    explicit ObjectTag(GameObject* owner) : owner_(owner) {}
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag& other) {
        if (this == &other) return *this;
        return *this = std::string_view(other.value_);
    }
    ObjectTag& operator=(std::string_view t);
    operator const std::string&() const { return value_; }
    const std::string& str() const { return value_; }
    bool operator==(std::string_view t) const { return value_ == t; }
    bool operator==(const ObjectTag& other) const { return value_ == other.value_; }
    friend std::ostream& operator<<(std::ostream& out, const ObjectTag& t);

private:
    GameObject* owner_;
    std::string value_ = "Untagged";
};

class GameObject : public Tracked {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;

    std::string name;
    ObjectTag tag{this};
    bool compareTag(std::string_view t) const { return tag == t; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Activating or deactivating calls awake/onEnable/onDisable down the hierarchy.
    void setActive(bool active);

    Scene* scene() const { return scene_; }
    bool destroyPending() const { return destroyPending_; }

    /// Bumped when something the UI lays out may have changed: an object that
    /// took part in the last layout was activated, deactivated, moved, re-parented
    /// or destroyed, or a layout component came or went. The UI lays out again
    /// only when it moved on, so a frame where nothing changed costs nothing.
    static uint64_t layoutStamp();
    static void markLayoutChanged();
    /// Laid-out objects whose transform alone changed since the UI last looked:
    /// only their part of the layout is redone (a radar's blips move every frame).
    static const std::vector<GameObject*>& layoutMoved();
    static void clearLayoutMoved();
    /// Set by the UI on every object it lays out, so that changes to it mark the layout.
    bool layoutNode() const { return layoutNode_; }
    void setLayoutNode() { layoutNode_ = true; }
    /// Place in its scene's list of objects (creation order); the UI orders canvases by it.
    uint64_t sceneOrder() const { return sceneOrder_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or any descendant, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class ObjectTag;
    friend class KeptTemplate;
    void attach(std::unique_ptr<Component> c);
    void hierarchyActivationChanged(bool wasActive);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    size_t sceneIndex_ = 0;  // index in scene_->objects_, kept by the engine
    bool listed_ = false;    // in scene_->objects_ (and its tag index)
    uint64_t sceneOrder_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool layoutNode_ = false;
    bool layoutMovedQueued_ = false;
    void markLayoutMoved();
};

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : transform_->children())
        if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* t : const_cast<Transform*>(transform_)->gatherChildren(includeInactive)) {
        for (T* c : t->gameObject().getComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

}  // namespace curbside
