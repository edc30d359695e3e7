// Scene loading, all at once or a stage a frame, and objects kept across loads.
#include "platform/core/EngineImpl.h"

#include <string>
#include "platform/core/Log.h"

namespace curbside {

void Engine::registerScene(int index, SceneDefinition def) { impl_->sceneDefs_[index] = std::move(def); }

// Only records the index. The load itself happens in advanceSceneLoad, so a caller's own scene is
// not torn down underneath it, and a second request before then replaces the first.
void Engine::loadScene(int index) {
    if (!hasScene(index)) {
        Log::error("no scene with index " + std::to_string(index));
        return;
    }
    impl_->pendingLoad_ = index;
}

std::shared_ptr<AsyncSceneLoad> Engine::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneIndex = index;
    if (!hasScene(index)) {
        Log::error("no scene with index " + std::to_string(index));
        // An unknown index gives back an operation already marked done, so a caller polling isDone
        // does not wait for ever.
        op->isDone = true;
        return op;
    }
    // A scene left half built by an earlier request is destroyed before the new one is
    // constructed.
    impl_->staging_.reset();
    beginSceneBuild(index);
    impl_->asyncLoad_ = op;
    return op;
}

void Engine::beginSceneBuild(int index) {
    impl_->staging_ = std::make_unique<Scene>(index, impl_->sceneDefs_[index].name);
    impl_->stagingStage_ = 0;
}

void Engine::loadSceneNow(int index) {
    if (!hasScene(index)) {
        Log::error("no scene with index " + std::to_string(index));
        return;
    }
    impl_->asyncLoad_.reset();
    beginSceneBuild(index);
    const auto& stages = impl_->sceneDefs_[index].stages;
    // Stages take no arguments, so the scene they build into is the one on top of targets_. It has
    // to come off again before finishSceneLoad runs.
    impl_->targets_.push_back(impl_->staging_.get());
    for (auto& st : stages) st();
    impl_->targets_.pop_back();
    finishSceneLoad(std::move(impl_->staging_));
}

void Engine::finishSceneLoad(std::unique_ptr<Scene> next) {
    // The old scene goes: onDisable and onDestroy for everything in it.
    std::unique_ptr<Scene> old = std::move(active_);
    if (old) {
        old->compact();
        // The whole scene is marked before the first callback, so an onDisable or onDestroy that
        // looks at another object here sees it going too. The disable pass also ends before the
        // first onDestroy.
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
    // The batch is moved out because waking runs component code that can add to pendingAwake_
    // again. The Ref check below skips a component destroyed by an earlier awake.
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

bool Engine::hasScene(int index) const { return impl_->sceneDefs_.count(index) > 0; }

void Engine::advanceSceneLoad() {
    // An immediate load goes first and cancels a staged one, since loadSceneNow drops asyncLoad_
    // and replaces staging_.
    if (impl_->pendingLoad_ >= 0) {
        int idx = impl_->pendingLoad_;
        impl_->pendingLoad_ = -1;
        loadSceneNow(idx);
        return;
    }
    if (impl_->asyncLoad_ && impl_->staging_) {
        const auto& stages = impl_->sceneDefs_[impl_->staging_->index()].stages;
        if (impl_->stagingStage_ < stages.size()) {
            impl_->targets_.push_back(impl_->staging_.get());
            stages[impl_->stagingStage_++]();
            impl_->targets_.pop_back();
        }
        // Running stages fills the first 0.9 and finishing gives the rest. With four stages
        // progress goes 0.225, 0.45, 0.675, 0.9. No stages at all is a case of its own, to avoid
        // dividing by zero.
        impl_->asyncLoad_->progress =
            stages.empty() ? 0.9f : 0.9f * static_cast<float>(impl_->stagingStage_) / stages.size();
        if (impl_->stagingStage_ >= stages.size()) {
            // The operation leaves asyncLoad_ before finishing, so an awake that starts another
            // async load can store its own there without this one overwriting or completing it.
            auto op = std::move(impl_->asyncLoad_);
            finishSceneLoad(std::move(impl_->staging_));
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
}

void Engine::keepAcrossSceneLoads(GameObject* obj) {
    if (!obj) return;
    Transform* root = obj->transform().root();
    Scene* from = root->gameObject().scene_;
    if (from == persistent_.get()) return;
    // The whole tree moves, inactive objects included, from the root down, because a parent and
    // child in different scenes would be destroyed at different times.
    for (Transform* t : root->gatherChildren(true)) {
        GameObject* o = &t->gameObject();
        if (!o->listed_ || o->scene_ != from) continue;
        std::unique_ptr<GameObject> moved = from->take(o);
        o->sceneOrder_ = nextObjectOrder();
        persistent_->add(std::move(moved));
    }
    from->compact();
    GameObject::markLayoutChanged();
}

}  // namespace curbside
