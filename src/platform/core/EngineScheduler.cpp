// Delayed calls and routines: what runs in step 5 of a frame.
#include "platform/core/EngineImpl.h"

#include <algorithm>

namespace curbside {

// The due time is absolute and a negative delay counts as none. A negative period means the call
// runs once; zero or more makes it repeat.
void Engine::scheduleCall(Behaviour* owner, std::function<void()> fn, float delay, float period, std::string name) {
    impl_->calls_.push_back(Impl::DelayedCall{Ref<Behaviour>(owner), std::move(fn), time_ + std::max(0.0f, delay),
                                              period, impl_->callSeq_++, std::move(name)});
}

// Calls taken out by runDelayedCalls to be run are not counted until they are queued again.
int Engine::pendingCallsOf(const Behaviour* owner) const {
    return static_cast<int>(std::count_if(impl_->calls_.begin(), impl_->calls_.end(),
                                          [&](const Impl::DelayedCall& c) { return c.owner.get() == owner; }));
}

void Engine::runDelayedCalls() {
    // Calls scheduled while this pass runs wait for the next frame.
    const uint64_t limit = impl_->callSeq_;
    impl_->calls_.erase(
        std::remove_if(impl_->calls_.begin(), impl_->calls_.end(), [](const Impl::DelayedCall& c) { return !c.owner; }),
        impl_->calls_.end());
    // Due calls are moved out before the first one runs, because a call may schedule more and so
    // reallocate calls_ during the walk.
    std::vector<Impl::DelayedCall> due;
    for (auto it = impl_->calls_.begin(); it != impl_->calls_.end();) {
        if (it->seq < limit && it->due <= time_ + kEps) {
            due.push_back(std::move(*it));
            it = impl_->calls_.erase(it);
        } else {
            ++it;
        }
    }
    // Calls run in order of due time, and those due at the same moment in the order they were
    // scheduled.
    std::stable_sort(due.begin(), due.end(), [](const Impl::DelayedCall& a, const Impl::DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& c : due) {
        // Checked again because a call earlier in this pass may have destroyed the owner.
        if (!c.owner) continue;
        c.fn();
        if (c.period >= 0 && c.owner) {
            // A period of zero becomes a millisecond, so that due moves forward on each turn of
            // the loop below.
            double period = std::max<double>(c.period, 1e-3);
            // Counted from the due time and not from time_, so late frames do not make the rhythm
            // drift. Due at 1.0 with period 0.5 and time_ at 2.2, the call runs for 1.0, 1.5 and
            // 2.0, then waits for 2.5. After 1000 catch-up runs the rest is left to the next pass.
            c.due += period;
            // A long frame catches a repeating call up, as a clock must.
            for (int guard = 0; c.due <= time_ + kEps && guard < 1000 && c.owner; ++guard) {
                c.fn();
                c.due += period;
            }
            if (c.owner) {
                // A fresh number puts the call behind others already queued for the same due time.
                c.seq = impl_->callSeq_++;
                impl_->calls_.push_back(std::move(c));
            }
        }
    }
}

int Engine::pendingCallCount() const { return static_cast<int>(impl_->calls_.size()); }

// ------------------------------------------------------------ routines

RoutineId Engine::startRoutine(Behaviour* owner, Routine r) {
    // Zero stands for no routine; real ids start at 1.
    if (!r.valid()) return 0;
    RoutineEntry e;
    e.owner = owner;
    e.handle = r.release();
    e.id = ++impl_->routineSeq_;
    RoutineId id = e.id;
    impl_->routines_.push_back(std::move(e));
    // Runs at once up to its first wait.
    resumeRoutine(impl_->routines_.size() - 1);
    // The routine may already have finished by now, in which case the id matches no entry and
    // stopping it does nothing.
    return id;
}

// Turns the wait a routine has just asked for into absolute terms: seconds become a point on the
// scaled or real clock, and frame waits become the next frame, so one asked for in frame 10 is
// ready in 11. The promise's wait is then reset so that it cannot carry over to the next
// suspension.
void Engine::resolveWait(RoutineEntry& e) {
    RoutineWait& w = e.handle.promise().wait;
    e.kind = w.kind;
    e.predicate = std::move(w.predicate);
    switch (w.kind) {
    case WaitKind::ScaledSeconds: e.until = time_ + w.until; break;
    case WaitKind::RealSeconds: e.until = realTime_ + w.until; break;
    default: e.until = 0; break;
    }
    e.readyFrame = frameCount_ + 1;
    w = RoutineWait{};
}

bool Engine::waitOver(const RoutineEntry& e) const {
    switch (e.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return frameCount_ >= e.readyFrame;
    case WaitKind::ScaledSeconds: return time_ + kEps >= e.until;
    case WaitKind::RealSeconds: return realTime_ + kEps >= e.until;
    // The predicate is not asked before the next frame, and an empty one counts as true.
    case WaitKind::Until: return frameCount_ >= e.readyFrame && (!e.predicate || e.predicate());
    }
    return true;
}

void Engine::resumeRoutine(size_t index) {
    RoutineId id = impl_->routines_[index].id;
    Routine::Handle h = impl_->routines_[index].handle;
    // Resuming can nest, as when a routine's body calls startRoutine. The outer routine's id and
    // stop flag are kept here and put back afterwards, so each level sees its own.
    RoutineId outer = impl_->running_;
    bool outerStopped = impl_->runningStopped_;
    impl_->running_ = id;
    impl_->runningStopped_ = false;
    // Past this call the index and references into routines_ may be stale; only the id and the
    // copied handle are used.
    h.resume();
    bool stopped = impl_->runningStopped_;
    impl_->running_ = outer;
    impl_->runningStopped_ = outerStopped;
    // The routine may have started or stopped others; find it again.
    auto it = std::find_if(impl_->routines_.begin(), impl_->routines_.end(),
                           [&](const RoutineEntry& e) { return e.id == id; });
    if (it == impl_->routines_.end()) {
        if (stopped) h.destroy();  // it stopped itself while running
        return;
    }
    // A finished routine has no further wait to resolve, so its frame and entry go together.
    if (h.done()) {
        h.destroy();
        impl_->routines_.erase(it);
        return;
    }
    resolveWait(*it);
}

void Engine::runRoutines() {
    // The pass works from a copy of the ids, since resuming can add or erase entries. Routines
    // started meanwhile have already run to their first wait and are next looked at in the
    // following pass.
    std::vector<RoutineId> ids;
    ids.reserve(impl_->routines_.size());
    for (auto& e : impl_->routines_) ids.push_back(e.id);
    for (RoutineId id : ids) {
        auto it = std::find_if(impl_->routines_.begin(), impl_->routines_.end(),
                               [&](const RoutineEntry& e) { return e.id == id; });
        if (it == impl_->routines_.end()) continue;
        Behaviour* owner = it->owner.get();
        // Deactivating the owner's object ends its routines for good; they do not continue when it
        // is activated again.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            it->handle.destroy();
            impl_->routines_.erase(it);
            continue;
        }
        if (waitOver(*it)) resumeRoutine(static_cast<size_t>(it - impl_->routines_.begin()));
    }
}

// Both id and owner must match, so a behaviour cannot stop another's routine, and an id that has
// finished is ignored.
void Engine::stopRoutine(Behaviour* owner, RoutineId id) {
    auto it = std::find_if(impl_->routines_.begin(), impl_->routines_.end(),
                           [&](const RoutineEntry& e) { return e.id == id && e.owner.get() == owner; });
    if (it == impl_->routines_.end()) return;
    Routine::Handle h = it->handle;
    bool running = it->id == impl_->running_;
    impl_->routines_.erase(it);
    // A routine that stops itself is still on the stack; its frame goes once it suspends.
    if (running) impl_->runningStopped_ = true;
    else h.destroy();
}

// Entries whose owner no longer exists are swept out as well. The routine now running is only
// flagged, and resumeRoutine destroys its frame once it has suspended.
void Engine::stopRoutinesOf(const Behaviour* owner) {
    for (auto it = impl_->routines_.begin(); it != impl_->routines_.end();) {
        if (it->owner.get() == owner || !it->owner) {
            if (it->id == impl_->running_) impl_->runningStopped_ = true;
            else it->handle.destroy();
            it = impl_->routines_.erase(it);
        } else {
            ++it;
        }
    }
}

int Engine::activeRoutineCount() const { return static_cast<int>(impl_->routines_.size()); }

}  // namespace curbside
