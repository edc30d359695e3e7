#pragma once
// Components live on game objects and share their lifetime. Behaviours are the
// components the frame loop calls; see Engine.h for the order of a frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace curbside {

class GameObject;
class Transform;
class Collider;

class Component : public Tracked {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    /// Turning a component off calls onDisable, on again onEnable (when its object is active).
    void setEnabled(bool on);
    /// Enabled, awake and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    // Lifecycle hooks, called by the engine.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    bool awoken() const { return awoken_; }
    bool destroyPending() const { return destroyPending_; }

    /// A fresh component with this one's settings, for a copy of a kept
    /// template (see KeptTemplate): what a builder set on it, nothing of a
    /// life in play (the original never woke). Null for a kind that cannot be
    /// copied; a template holding one cannot be kept.
    virtual std::unique_ptr<Component> cloneSettings() const { return nullptr; }

    /// Kinds the frame loop and the UI ask about every frame, answered without a dynamic_cast.
    enum Trait : uint8_t {
        kBehaviourTrait = 1,  ///< a Behaviour
        kWidgetTrait = 2,     ///< a UiWidget
        kLayoutTrait = 4,     ///< a UiRect or a Canvas: what the UI lays out
        kBodyTrait = 8,       ///< a Rigidbody
        kColliderTrait = 16,  ///< a Collider
    };
    bool hasTrait(Trait t) const { return (traits_ & t) != 0; }

protected:
    Component() = default;
    /// Settings only: a copy has its own handle, no object, and has not woken.
    Component(const Component& other) : Tracked(), enabled_(other.enabled_) { traits_ = other.traits_; }
    Component& operator=(const Component&) = delete;
    uint8_t traits_ = 0;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool liveEnabled_ = false;  // onEnable delivered and not yet undone by onDisable
    bool destroyPending_ = false;
};

using RoutineId = uint64_t;

class Behaviour : public Component {
public:
    Behaviour() { traits_ |= kBehaviourTrait; }
    ~Behaviour() override;

    // Frame hooks, called only after start and only while active and enabled.
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}

    // Trigger hooks, called by physics after each step on the behaviours of
    // the object that carries each collider of an overlapping pair (the
    // trigger's side first); `other` is the collider on the far side.
    //
    // A step works out all its events before it delivers the first (exits,
    // enters, stays; see PhysicsSystem.h), so in a handler:
    //  - destroy() and scene loads wait for the end of the frame: until then
    //    the object stays in play and still gets this step's events, and those
    //    of the frame's later fixed steps; its overlaps end with exits as it goes.
    //  - moving bodies and colliders, adding or enabling colliders, bodies and
    //    wheels, and changing their fields or the ignored layers take effect at
    //    the next step; the events already worked out still come as they were.
    //    A ray cast from a handler sees the moves made before it.
    //  - disabling a collider or deactivating an object takes it out of play at
    //    once: the far side of each of its overlaps gets onTriggerExit inside
    //    that call (even where this step's onTriggerEnter for the pair had not
    //    come yet), and the enters and stays still due for its pairs are dropped.
    //  - a behaviour disabled in a handler gets no further hooks from then on.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}

    /// A layout rectangle this behaviour's object owns changed size.
    virtual void onLayoutChanged() {}
    /// The window gained or lost the input focus.
    virtual void onApplicationFocus(bool focused) {}

    /// Runs one of this behaviour's own operations after `delaySeconds` of scaled time.
    template <class T>
    void invoke(void (T::*op)(), float delaySeconds, const char* name = "") {
        T* self = static_cast<T*>(this);
        scheduleCall([self, op] { (self->*op)(); }, delaySeconds, -1.0f, name);
    }
    /// Runs an operation after `firstSeconds`, then every `periodSeconds` of scaled time.
    template <class T>
    void invokeRepeating(void (T::*op)(), float firstSeconds, float periodSeconds, const char* name = "") {
        T* self = static_cast<T*>(this);
        scheduleCall([self, op] { (self->*op)(); }, firstSeconds, periodSeconds, name);
    }
    /// Delayed call of an arbitrary action owned by this behaviour (dropped with it).
    void invokeAction(std::function<void()> fn, float delaySeconds, const char* name = "") {
        scheduleCall(std::move(fn), delaySeconds, -1.0f, name);
    }
    /// Number of delayed or repeating calls of this behaviour still pending.
    int pendingInvokes() const;

    /// Starts a routine; it runs at once up to its first wait.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    bool started() const { return started_; }

protected:
    /// A copy has not started and runs no routines or delayed calls of the original.
    Behaviour(const Behaviour& other) : Component(other) {}

private:
    friend class Engine;
    void scheduleCall(std::function<void()> fn, float delay, float period, const char* name);
    bool started_ = false;
    bool ticking_ = false;  // registered in the engine's frame list
    size_t tickIndex_ = 0;
};

}  // namespace curbside
