#pragma once
// Position, rotation and scale of a game object, relative to its parent.
// World conventions: y up, forward +z, right +x (left-handed).
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class Transform : public Component {
public:
    ~Transform() override;

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        touch();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    /// Rotates by `degrees` about `axis`, given in local space (as an engine's transform usually does).
    void rotate(Vec3 localAxis, float degrees) {
        setLocalRotation(localRotation_ * Quat::angleAxis(degrees, localAxis));
    }
    void rotateWorld(Vec3 worldAxis, float degrees) { setRotation(Quat::angleAxis(degrees, worldAxis) * rotation()); }
    void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the object keeps its place in the world.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or a path "a/b/c" of names; active or not.
    Transform* find(std::string_view nameOrPath) const;
    Transform* root();
    bool isChildOf(const Transform* other) const;

    /// Depth-first list of the transforms under this one, itself first.
    std::vector<Transform*> gatherChildren(bool includeInactive = false);

    /// Bumped on every change to this transform (not its parents'); physics
    /// uses it to notice objects moved by game code.
    uint64_t changeStamp() const { return stamp_; }
    /// The stamp of the latest change to any transform: unchanged, nothing moved.
    static uint64_t latestStamp();
    /// Moves on whenever any transform changes parent, so a search of a
    /// subtree can be remembered until the hierarchy changes.
    static uint64_t hierarchyStamp();

    /// Marks this transform and every one above it as followed: from then on
    /// each change to one of them is listed (once) in movedFollowed(). The
    /// physics world follows the transforms its bodies and colliders sit on,
    /// so a ray cast brings in what moved instead of looking at everything.
    /// Followed stays followed; a followed transform's new parents become
    /// followed when it is re-parented.
    void follow();
    bool followed() const { return followed_; }
    /// Followed transforms changed since the last clearMovedFollowed(), in
    /// the order of their first change.
    static const std::vector<Transform*>& movedFollowed();
    static void clearMovedFollowed();

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    void touch();
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t stamp_ = 0;
    bool followed_ = false;
    bool movedListed_ = false;  // in movedFollowed()
};

}  // namespace curbside
