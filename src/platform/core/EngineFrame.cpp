// The frame loop (its order is written in Engine.h).
#include "platform/core/EngineImpl.h"

#include <algorithm>

namespace curbside {

// The lock covers only the append. frame() swaps the whole list out under the same lock, so a
// function posted after that swap waits for the next frame.
void Engine::postToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(impl_->postedMutex_);
    impl_->posted_.push_back(std::move(fn));
}

void Engine::runFor(float scaledSeconds, float realSeconds) {
    // time_ is a sum of rounded steps and may land a hair short of the target; the tolerance stops
    // that from costing an extra frame. The end is in scaled time: at time scale 0.5, one second
    // takes about 120 frames of 1/60 s.
    double end = time_ + scaledSeconds - kEps;
    while (time_ < end) frame(realSeconds);
}

void Engine::frame(float realSeconds) {
    inFrame_ = true;
    // With the default settings a 1 s stall becomes 0.25 s here. Scaled time and both deltas use
    // the clamped value, while realTime_ counts the full second.
    float real = std::clamp(realSeconds, 0.0f, settings_.maxRealFrameTime);
    realDelta_ = real;
    realTime_ += realSeconds;
    delta_ = real * timeScale_;
    time_ += delta_;
    ++frameCount_;

    // 1. platform and posted work
    for (auto& s : systems_) s->beginFrame();
    std::vector<std::function<void()>> posted;
    {
        // The functions run after the lock is released, so one that posts again does not deadlock;
        // what it posts runs next frame.
        std::lock_guard<std::mutex> lock(impl_->postedMutex_);
        posted.swap(impl_->posted_);
    }
    for (auto& fn : posted) fn();

    // 2. starts
    runStarts();

    // 3. fixed steps
    accumulator_ += delta_;
    const double fixed = settings_.fixedDeltaTime;
    int steps = 0;
    // With 0.02 s steps, a first frame of 1/60 s runs none, and the second brings the sum to
    // 0.0333, runs one and carries 0.0133 over.
    while (accumulator_ + kEps >= fixed) {
        if (steps >= settings_.maxFixedStepsPerFrame) {
            accumulator_ = 0;  // drop the backlog rather than spiral
            break;
        }
        inFixed_ = true;
        fixedTime_ += fixed;
        // Behaviours added during the pass lie past n and wait for the next one. Entries are read
        // by index because an append may move the storage, and those gone are null.
        size_t n = impl_->behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = impl_->behaviours_[i];
            if (b && b->started_ && b->liveEnabled_) b->fixedUpdate();
        }
        for (auto& s : systems_) s->physicsStep(static_cast<float>(fixed));
        inFixed_ = false;
        accumulator_ -= fixed;
        ++steps;
        ++fixedSteps_;
    }
    // When a backlog was dropped the accumulator is 0, so fixed time jumps forward to time_; max
    // keeps it from ever running backwards.
    fixedTime_ = std::max(fixedTime_, time_ - accumulator_);

    // 4. updates
    {
        size_t n = impl_->behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = impl_->behaviours_[i];
            if (b && b->started_ && b->liveEnabled_) b->update();
        }
    }

    // 5. delayed calls, then routines
    runDelayedCalls();
    runRoutines();

    // 6. late updates
    {
        size_t n = impl_->behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = impl_->behaviours_[i];
            if (b && b->started_ && b->liveEnabled_) b->lateUpdate();
        }
    }
    for (auto& s : systems_) s->lateFrame();

    // 7. render
    for (auto& s : systems_) s->render();

    // 8. end of frame
    endOfFrame();
    for (auto& s : systems_) s->endFrame();
    inFrame_ = false;
}

void Engine::runStarts() {
    // Behaviours that appear during a start also start in this pass.
    for (size_t i = 0; i < impl_->behaviours_.size(); ++i) {
        Behaviour* b = impl_->behaviours_[i];
        // A behaviour that is disabled now keeps started_ false and gets its start() in the first
        // later frame that finds it enabled.
        if (b && !b->started_ && b->liveEnabled_) {
            b->started_ = true;
            b->start();
        }
    }
}

void Engine::notifyFocus(bool focused) {
    size_t n = impl_->behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = impl_->behaviours_[i]; b && b->liveEnabled_) b->onApplicationFocus(focused);
}

void Engine::endOfFrame() {
    runDestroyQueues();
    advanceSceneLoad();
}

}  // namespace curbside
