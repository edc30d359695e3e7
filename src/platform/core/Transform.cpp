/*
 * Stores each transform relative to its parent and works out world values by walking the parent
 * chain on each call, so a parent's move needs no update of its children. The world setters turn
 * their value into a local one and end in touch(), which stamps the change and lists the transform
 * if it is followed. Stamps and the moved list are shared by all transforms. setParent() keeps the
 * child lists, the hierarchy stamp and the active state in step.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace curbside {

namespace {
uint64_t g_stamp = 0;
uint64_t nextStamp() { return ++g_stamp; }
uint64_t g_hierarchyStamp = 0;
std::vector<Transform*> g_movedFollowed;
}  // namespace

// The moved list holds raw pointers, so a transform has to leave it before it is gone.
Transform::~Transform() {
    if (movedListed_) std::erase(g_movedFollowed, this);
}

void Transform::follow() {
    // Every parent of a followed transform is followed, so the walk stops at the first one that is.
    for (Transform* t = this; t && !t->followed_; t = t->parent_) t->followed_ = true;
}

const std::vector<Transform*>& Transform::movedFollowed() { return g_movedFollowed; }

void Transform::clearMovedFollowed() {
    // The flags go down with the list; one left up would keep touch() from listing that transform
    // again.
    for (Transform* t : g_movedFollowed) t->movedListed_ = false;
    g_movedFollowed.clear();
}

uint64_t Transform::latestStamp() { return g_stamp; }
uint64_t Transform::hierarchyStamp() { return g_hierarchyStamp; }

// Children get no stamp and no entry although their world place changes too, so a reader of the
// list must take in the subtree.
void Transform::touch() {
    stamp_ = nextStamp();
    if (followed_ && !movedListed_) {
        movedListed_ = true;
        g_movedFollowed.push_back(this);
    }
    if (gameObject().layoutNode_) gameObject().markLayoutMoved();
}

// Multiplies axis by axis and ignores the rotations in between, so skew from a turned child under
// an uneven scale does not show.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vec3::scale(s, p->localScale_);
    return s;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

// Each level scales, then rotates, then moves: x = 1 with scale 2, no rotation and position 5
// gives 7.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * Vec3::scale(t->localScale_, p);
    return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // The recursion undoes the outermost parent first, then this level in reverse order: (7 - 5) /
    // 2 gives 1 again.
    Vec3 local = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 d = localRotation_.inverse() * (local - localPosition_);
    // A scale near zero divides by 1 instead, which keeps the result finite but is no true inverse
    // on that axis.
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    return {d.x / safe(localScale_.x), d.y / safe(localScale_.y), d.z / safe(localScale_.z)};
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(Quat q) {
    q = q.normalized();
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
    touch();
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation
    // stays.
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isChildOf(this))) return;  // no cycles
    // Place, rotation and activity depend on the parent chain, so they are read before the links
    // change.
    Vec3 wp = position();
    Quat wr = rotation();
    bool wasActive = gameObject().activeInHierarchy();
    if (gameObject().layoutNode() || (parent_ && parent_->gameObject().layoutNode()) ||
        (newParent && newParent->gameObject().layoutNode()))
        GameObject::markLayoutChanged();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Keeps the rule follow() relies on to stop early: everything above a followed transform is
    // followed.
    if (parent_ && followed_) parent_->follow();
    ++g_hierarchyStamp;
    // Only position and rotation are restored; the world scale changes with the new parents.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
    }
    // Needed even when the local values stay the same, because the new parent can change the world
    // place.
    touch();
    bool nowActive = gameObject().activeInHierarchy();
    if (wasActive != nowActive) gameObject().hierarchyActivationChanged(wasActive);
}

// For "a/b" each child named a is searched for b, so a first a without b does not end the search.
Transform* Transform::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// False for the transform itself, which is why setParent() tests that case separately.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

std::vector<Transform*> Transform::gatherChildren(bool includeInactive) {
    std::vector<Transform*> out;
    if (!includeInactive && !gameObject().activeInHierarchy()) return out;
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        out.push_back(t);
        // Pushed in reverse so the first child is popped first, followed by its whole subtree.
        // activeSelf() is enough here because the start is active and inactive branches are never
        // entered.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it)
            if (includeInactive || (*it)->gameObject().activeSelf()) stack.push_back(*it);
    }
    return out;
}

}  // namespace curbside
