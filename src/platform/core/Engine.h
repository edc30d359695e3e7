#pragma once
// The engine: scenes, the frame loop and the services behaviours call.
//
// One frame, in this order:
//  1. systems' beginFrame (platform events, input), then work posted to the main thread
//  2. start() of every enabled behaviour that has not started yet
//  3. fixed steps (0.02 s of scaled time each, capped per frame): every
//     behaviour's fixedUpdate, then each system's physicsStep (which raises
//     trigger events)
//  4. update()
//  5. delayed calls that are due, then routines that are due
//  6. lateUpdate(), then systems' lateFrame
//  7. systems' render
//  8. end of frame: queued destructions, then a pending scene load
//
// This header is the engine's public face; what it keeps between frames
// (the scheduler's queues, the behaviour list, a scene being built) lives in
// EngineImpl.h, which only the engine's own files include.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/KeptTemplate.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace curbside {

class Engine;

/// A platform service plugged into the frame loop (physics, input, audio, rendering, UI).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}
    virtual void physicsStep(float dt) {}
    virtual void lateFrame() {}
    virtual void render() {}
    virtual void endFrame() {}
    /// Called once the old scene's objects are gone and the new scene is live.
    virtual void sceneLoaded(int index) {}
};

struct EngineSettings {
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;   ///< beyond this the rest of the frame's time is dropped
    float maxRealFrameTime = 0.25f;  ///< a long stall counts as this much
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine the calling code runs in (one at a time per process).
    static Engine& current();
    static bool hasCurrent();

    // --- systems -------------------------------------------------------
    template <class T>
    T* addSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systemsByType_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- frames --------------------------------------------------------
    /// Runs one frame of `realSeconds` of real time.
    void frame(float realSeconds);
    void runFrames(int n, float realSeconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) frame(realSeconds);
    }
    /// Frames of `realSeconds` until `scaledSeconds` of scaled time have passed.
    void runFor(float scaledSeconds, float realSeconds = 1.0f / 60.0f);

    const EngineSettings& settings() const { return settings_; }
    float deltaTime() const { return inFixed_ ? settings_.fixedDeltaTime : delta_; }
    float unscaledDeltaTime() const { return realDelta_; }
    double time() const { return inFixed_ ? fixedTime_ : time_; }
    double unscaledTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixed_; }
    int64_t fixedStepCount() const { return fixedSteps_; }

    /// Thread-safe: runs `fn` on the main thread at the start of the next frame.
    void postToMainThread(std::function<void()> fn);

    // --- objects -------------------------------------------------------
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    GameObject* instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject* instantiate(const Template& t, Transform* parent = nullptr);
    /// A copy of a kept template's tree, placed as instantiate places a fresh build.
    GameObject* instantiate(KeptTemplate& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// Destroys at the end of the frame (or after `delaySeconds` of scaled time).
    void destroy(GameObject* obj, float delaySeconds = 0);
    void destroy(Component* c);
    void keepAcrossSceneLoads(GameObject* obj);

    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    /// An active object with this name.
    GameObject* find(std::string_view name) const;
    /// Any object with this name, active or not.
    GameObject* findIncludingInactive(std::string_view name) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (GameObject* o : allObjects())
            if (includeInactive || o->activeInHierarchy())
                for (auto* c : o->getComponents<T>())
                    if (includeInactive || c->enabled()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* o : allObjects())
            if (includeInactive || o->activeInHierarchy())
                for (auto* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    /// Live objects of the active scene, then those that survive scene loads.
    std::vector<GameObject*> allObjects() const;

    // --- scenes --------------------------------------------------------
    void registerScene(int index, SceneDefinition def);
    bool hasScene(int index) const;
    /// Loads at the end of this frame.
    void loadScene(int index);
    /// Builds one stage per frame; the old scene runs until the new one is ready.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int index);
    /// Loads a scene now (for start-up and tests; not from inside a frame).
    void loadSceneNow(int index);
    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    int activeSceneIndex() const { return active_ ? active_->index() : -1; }
    int sceneLoadCount() const { return sceneLoads_; }

    /// Objects created inside this scope are awoken together when it closes,
    /// after their builder has set their fields.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Scene* target);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Scene* target_;
    };

    // --- application ---------------------------------------------------
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Tells every behaviour that the window focus changed.
    void notifyFocus(bool focused);

    // --- internals used by components ----------------------------------
    void scheduleCall(Behaviour* owner, std::function<void()> fn, float delay, float period, std::string name);
    int pendingCallsOf(const Behaviour* owner) const;
    int pendingCallCount() const;
    RoutineId startRoutine(Behaviour* owner, Routine r);
    void stopRoutine(Behaviour* owner, RoutineId id);
    void stopRoutinesOf(const Behaviour* owner);
    int activeRoutineCount() const;
    void componentAttached(Component* c);
    void activationChanged(GameObject& root, bool wasActive);
    void wake(Component* c);
    void behaviourGone(Behaviour* b);

private:
    struct Impl;
    struct RoutineEntry;
    void resolveWait(RoutineEntry& e);
    bool waitOver(const RoutineEntry& e) const;

    void runStarts();
    void runDelayedCalls();
    void runRoutines();
    void resumeRoutine(size_t index);
    void endOfFrame();
    void runDestroyQueues();
    void advanceSceneLoad();
    void destroyNow(GameObject* obj);
    void finishSceneLoad(std::unique_ptr<Scene> next);
    void beginSceneBuild(int index);
    void compactBehaviours();
    Scene* targetScene() const;
    void deliverDisable(GameObject& obj);

    EngineSettings settings_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::map<std::type_index, EngineSystem*> systemsByType_;

    float timeScale_ = 1;
    float delta_ = 0, realDelta_ = 0;
    double time_ = 0, realTime_ = 0, fixedTime_ = 0, accumulator_ = 0;
    int64_t frameCount_ = 0, fixedSteps_ = 0;
    bool inFixed_ = false;
    bool inFrame_ = false;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int sceneLoads_ = 0;
    bool quitRequested_ = false;

    std::unique_ptr<Impl> impl_;
};

// Free functions in the style game code reads best with; they act on Engine::current().
GameObject* createObject(std::string name, Transform* parent = nullptr);
GameObject* instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* instantiate(KeptTemplate& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
void destroy(GameObject* obj, float delaySeconds = 0);
void destroy(Component* c);
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findObjectsWithTag(std::string_view tag);
GameObject* findObject(std::string_view name);

}  // namespace curbside
