#pragma once
// Templates: builders of object trees, and the kept kind that is built once and copied.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace curbside {

/// A template builds a fresh object tree and returns its root.
using Template = std::function<GameObject*()>;

/// A template built once, into a scene of its own that never plays, and then
/// copied by each instantiate: a copy makes the objects (names, tags, active
/// flags, places) and the components (with their settings) the template
/// makes, in the same order, without running it again, so what happens
/// downstream (awake order, bodies, renderers) is as if it had run. Every
/// component kind in the tree must copy its settings (Component::cloneSettings);
/// one that cannot is reported when the first copy is made. The template must
/// build its tree alone: what else it does (objects outside the tree, a random
/// draw) happens once, when it is kept.
class KeptTemplate {
public:
    explicit KeptTemplate(Template build);
    ~KeptTemplate();
    KeptTemplate(const KeptTemplate&) = delete;
    KeptTemplate& operator=(const KeptTemplate&) = delete;

    /// The kept tree's root, built on first use (null if the template builds
    /// nothing). It is never active and in no scene the engine plays: nothing
    /// finds it, draws it or gives it a body.
    GameObject* original();

private:
    friend class Engine;
    void keep();
    struct Node {
        const GameObject* source;
        int parent;       // index in nodes_, -1 for a root
        bool activeSelf;  // as built (the kept root itself is switched off)
    };
    struct Part {
        const Component* source;
        int node;
    };
    Template build_;
    bool kept_ = false;
    std::unique_ptr<Scene> scene_;
    GameObject* root_ = nullptr;
    int rootNode_ = -1;
    std::vector<Node> nodes_;  // in creation order
    std::vector<Part> parts_;  // in the order they were added
};

}  // namespace curbside
