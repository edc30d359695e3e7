#pragma once
// A scene: the objects it holds, in creation order, and how one is built.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace curbside {

class Scene {
public:
    Scene(int index, std::string name) : index_(index), name_(std::move(name)) {}
    ~Scene();
    int index() const { return index_; }
    const std::string& name() const { return name_; }
    std::vector<GameObject*> rootObjects() const;
    bool live() const { return live_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class ObjectTag;
    friend class KeptTemplate;
    void add(std::unique_ptr<GameObject> obj);
    /// Takes an object out in O(1), leaving a hole that compact() closes.
    std::unique_ptr<GameObject> take(GameObject* obj);
    void compact();
    void indexTag(GameObject* obj);
    void untag(GameObject* obj);
    /// The objects carrying `tag`, in list order; null for the default tag, which is not indexed.
    const std::vector<GameObject*>* tagged(std::string_view tag) const;

    int index_;
    std::string name_;
    // Creation order. An object that leaves makes a null hole until the end of
    // the frame closes them all in one pass, so removal does not shift the list per object.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t holes_ = 0;
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
    std::vector<Ref<Component>> pendingAwake_;
    int constructionDepth_ = 0;
    bool live_ = false;
};

/// A scene is built by stages; a synchronous load runs them all at once, an
/// asynchronous one runs one stage per frame and reports progress.
struct SceneDefinition {
    std::string name;
    std::vector<std::function<void()>> stages;
};

struct AsyncSceneLoad {
    float progress = 0;  ///< 0..1, 1 once the new scene is live
    bool isDone = false;
    int sceneIndex = -1;
};

}  // namespace curbside
