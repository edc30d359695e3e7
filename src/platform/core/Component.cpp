/*
 * Keeps a component's enabled flag apart from what its hooks were last told, and hands a
 * behaviour's delayed calls and routines to the current engine under its own pointer.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace curbside {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_ && owner_->layoutNode()) GameObject::markLayoutChanged();
    // Without an owner or before waking, only the flag changes and no hook runs.
    if (!awoken_ || !owner_) return;
    if (on && !liveEnabled_ && owner_->activeInHierarchy()) {
        // Set before the hook, so setEnabled(false) called inside onEnable still delivers
        // onDisable.
        liveEnabled_ = true;
        onEnable();
    } else if (!on && liveEnabled_) {
        liveEnabled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const { return liveEnabled_; }

Behaviour::~Behaviour() {
    if (Engine::hasCurrent()) Engine::current().behaviourGone(this);
}

// One-shot calls from invoke and invokeAction arrive with a period of -1.
void Behaviour::scheduleCall(std::function<void()> fn, float delay, float period, const char* name) {
    Engine::current().scheduleCall(this, std::move(fn), delay, period, name ? name : "");
}

int Behaviour::pendingInvokes() const { return Engine::current().pendingCallsOf(this); }

RoutineId Behaviour::startRoutine(Routine r) { return Engine::current().startRoutine(this, std::move(r)); }
void Behaviour::stopRoutine(RoutineId id) { Engine::current().stopRoutine(this, id); }
void Behaviour::stopAllRoutines() { Engine::current().stopRoutinesOf(this); }

}  // namespace curbside
