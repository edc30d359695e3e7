// A component's life: awake and enable as its object goes live, disable, and destruction at the end of the frame.
#include "platform/core/EngineImpl.h"

#include <algorithm>
#include "platform/core/Log.h"

namespace curbside {

void Engine::componentAttached(Component* c) {
    Scene* s = c->owner_->scene_;
    // During a build the component only queues, so its fields can be set before awake(). Outside
    // one it wakes at once if its object is active; on an inactive object it is left for
    // activationChanged() to wake.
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
        // Set before the call, so an awake() that switches its own object off and on again does
        // not get a second awake().
        c->awoken_ = true;
        if (auto* b = c->hasTrait(Component::kBehaviourTrait) ? static_cast<Behaviour*>(c) : nullptr;
            b && !b->ticking_) {
            b->ticking_ = true;
            // The index lets behaviourGone() find the entry without a search; compactBehaviours()
            // must keep it in step.
            b->tickIndex_ = impl_->behaviours_.size();
            impl_->behaviours_.push_back(b);
        }
        c->awake();
    }
    // Activity is checked again because awake() may have switched the object off. A component with
    // enabled_ false is awoken but gets no onEnable() here.
    if (c->enabled_ && !c->liveEnabled_ && obj->activeInHierarchy()) {
        c->liveEnabled_ = true;
        c->onEnable();
    }
}

void Engine::deliverDisable(GameObject& obj) {
    for (auto& c : obj.components_) {
        if (c->liveEnabled_ && c.get() != obj.transform_) {
            // Cleared before the callback, so each onEnable() is paired with one onDisable() even
            // if the callback leads back here.
            c->liveEnabled_ = false;
            c->onDisable();
        }
        // Routines stop for disabled behaviours too, not just for those that received onDisable()
        // above.
        if (c->hasTrait(Component::kBehaviourTrait)) stopRoutinesOf(static_cast<Behaviour*>(c.get()));
    }
}

void Engine::activationChanged(GameObject& root, bool wasActive) {
    // If root sits under an inactive parent, switching it changes neither value and nothing is
    // delivered.
    bool nowActive = root.activeInHierarchy();
    std::vector<Transform*> subtree = root.transform().gatherChildren(true);
    for (Transform* t : subtree) {
        GameObject& o = t->gameObject();
        // Only objects whose own chain up to `root` is active change state.
        bool chain = true;
        // The walk starts at the object itself and stops below root, whose state is in nowActive.
        // With root A on, child B off and grandchild C on, C is skipped because B keeps it
        // inactive either way.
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
                    // An earlier component's callback in this loop may have switched the object
                    // off again, so its activity is read afresh.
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
    CURBSIDE_ASSERT(
        !b->ticking_ || (b->tickIndex_ < impl_->behaviours_.size() && impl_->behaviours_[b->tickIndex_] == b),
        "a ticking behaviour sits at its own place in the behaviour list");
    if (b->ticking_ && b->tickIndex_ < impl_->behaviours_.size() && impl_->behaviours_[b->tickIndex_] == b) {
        // Nulled rather than erased: the frame loops walk this list by index, and a shift would
        // make them skip a behaviour.
        impl_->behaviours_[b->tickIndex_] = nullptr;
        impl_->behavioursDirty_ = true;
    }
    b->ticking_ = false;
    stopRoutinesOf(b);
}

void Engine::compactBehaviours() {
    if (!impl_->behavioursDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < impl_->behaviours_.size(); ++r) {
        if (Behaviour* b = impl_->behaviours_[r]) {
            // Keeps the tick order while closing gaps: A, null, B becomes A, B, and B's index goes
            // from 2 to 1.
            b->tickIndex_ = w;
            impl_->behaviours_[w++] = b;
        }
    }
    impl_->behaviours_.resize(w);
    impl_->behavioursDirty_ = false;
}

void Engine::destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyPending_) return;
    if (delaySeconds <= 0) {
        // Only an immediate request sets the flag. An object with a delayed one can still be
        // queued again, the earliest due time wins, and the later entry then finds its reference
        // null.
        obj->destroyPending_ = true;
        if (obj->layoutNode_) GameObject::markLayoutChanged();
    }
    // Due in scaled time: a 0.5 s delay asked for at time 10 falls due at 10.5. With no delay it
    // is due at once, so the next run of the queue takes it.
    impl_->destroyQueue_.push_back({Ref<GameObject>(obj), time_ + std::max(0.0f, delaySeconds)});
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    if (c == &c->gameObject().transform()) {
        Log::warning("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // The component stays attached until the queue runs, but wake() refuses it from now on.
    c->destroyPending_ = true;
    impl_->componentDestroyQueue_.emplace_back(c);
}

void Engine::destroyNow(GameObject* obj) {
    std::vector<Transform*> subtree = obj->transform().gatherChildren(true);
    // The whole subtree is disabled before the first onDestroy(), so no component is destroyed
    // while another in the tree is still live.
    for (Transform* t : subtree) deliverDisable(t->gameObject());
    for (Transform* t : subtree)
        for (auto& c : t->gameObject().components_)
            if (c->awoken_ && c.get() != t->gameObject().transform_) c->onDestroy();
    // onDestroy may have re-parented things; take the subtree again.
    subtree = obj->transform().gatherChildren(true);
    // The parent outlives this object, so its child list must drop the pointer before the
    // transform is freed.
    if (Transform* p = obj->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform()), sib.end());
        obj->transform().parent_ = nullptr;
    }
    // All links inside the subtree are cut before anything is freed, so no transform is left
    // pointing at a deleted one.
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

void Engine::runDestroyQueues() {
    // Components first, then objects whose time has come.
    auto comps = std::move(impl_->componentDestroyQueue_);
    impl_->componentDestroyQueue_.clear();
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->liveEnabled_) {
            c->liveEnabled_ = false;
            c->onDisable();
        }
        // A component that never awoke gets no onDestroy(), so awake() and onDestroy() stay
        // paired.
        if (c->awoken_) c->onDestroy();
        auto& list = c->owner_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
    }
    std::vector<Impl::PendingDestroy> later;
    auto queue = std::move(impl_->destroyQueue_);
    impl_->destroyQueue_.clear();
    for (auto& d : queue) {
        GameObject* o = d.obj.get();
        // Null when the object already went, for instance along with a parent earlier in the
        // queue.
        if (!o) continue;
        if (d.due <= time_ + kEps) destroyNow(o);
        else later.push_back(d);
    }
    for (auto& d : impl_->destroyQueue_) later.push_back(d);  // queued by onDestroy
    impl_->destroyQueue_ = std::move(later);
    for (Scene* s : {active_.get(), persistent_.get(), impl_->staging_.get()})
        if (s) s->compact();
    // Runs last, once destruction has left its null entries and while no frame loop is walking the
    // list.
    compactBehaviours();
}

}  // namespace curbside
