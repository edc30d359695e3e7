#pragma once
// The engine's private state, shared by the files that keep it:
//   Engine.cpp           one engine per process: set-up and tear-down
//   Scene.cpp            the scene object lists, their tag index and the look-ups over them
//   EngineFrame.cpp      the frame loop: posted work, starts, fixed steps, updates, end of frame
//   EngineScheduler.cpp  delayed calls and routines
//   EngineInstantiate.cpp  objects made: construction scopes, templates, kept templates
//   EngineLifecycle.cpp  awake, enable and disable, destruction
//   EngineScenes.cpp     scene loading, now or a stage a frame, and objects kept across loads
// Only those files include this header.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"

namespace curbside {

// Time comparisons allow this much, so a call due exactly now runs now.
constexpr double kEps = 1e-7;

/// The next place in the order scenes list their objects in (one count for
/// every scene, so an object moved to another scene goes to its end).
uint64_t nextObjectOrder();

struct Engine::RoutineEntry {
    Ref<Behaviour> owner;
    Routine::Handle handle;
    RoutineId id;
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t readyFrame = 0;
    std::function<bool()> predicate;
};

struct Engine::Impl {
    struct DelayedCall {
        Ref<Behaviour> owner;
        std::function<void()> fn;
        double due;
        float period;
        uint64_t seq;
        std::string name;
    };
    struct PendingDestroy {
        Ref<GameObject> obj;
        double due;
    };

    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::vector<DelayedCall> calls_;
    uint64_t callSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    RoutineId routineSeq_ = 0;
    RoutineId running_ = 0;
    bool runningStopped_ = false;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;

    std::map<int, SceneDefinition> sceneDefs_;
    std::vector<Scene*> targets_;
    int pendingLoad_ = -1;
    std::unique_ptr<Scene> staging_;
    size_t stagingStage_ = 0;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace curbside
