/*
 * Walks two trees in lockstep: expectSameTree checks one pair of objects, hands their components
 * pair by pair to expectSameSettings, then calls itself on their children. Pairs are matched by
 * index, so the same components or children in another order count as a difference. A path string
 * grows on the way down and labels each failure. EXPECT checks record a mismatch and go on, while
 * a failed ASSERT leaves only the function it stands in, so one run can report several
 * differences.
 */
#pragma once
// Compares two object trees the way a copy of a kept template must match a
// fresh build: hierarchy, names, tags, active flags, local places, and each
// component's kind, enabled flag and settings (the platform's kinds here; a
// test adds its own kinds through `more`).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::testing {

using MoreSettings = std::function<void(const Component& a, const Component& b, const std::string& where)>;

// The blocks are separate ifs, not an else chain, so a component that matches more than one kind
// is checked by each matching block.
inline void expectSameSettings(const Component& a, const Component& b, const std::string& where,
                               const MoreSettings& more) {
    // Must come first: it compares the dynamic types and returns on a mismatch, which is what
    // makes the static_casts of b below valid.
    ASSERT_EQ(typeid(a), typeid(b)) << where;
    EXPECT_EQ(a.enabled(), b.enabled()) << where;
    if (auto* x = dynamic_cast<const Rigidbody*>(&a)) {
        auto* y = static_cast<const Rigidbody*>(&b);
        EXPECT_EQ(x->mass, y->mass) << where;
        EXPECT_EQ(x->drag, y->drag) << where;
        EXPECT_EQ(x->isKinematic, y->isKinematic) << where;
        EXPECT_EQ(x->useGravity, y->useGravity) << where;
        EXPECT_EQ(x->constraints, y->constraints) << where;
        EXPECT_EQ(x->centerOfMass, y->centerOfMass) << where;
    }
    if (auto* x = dynamic_cast<const Collider*>(&a)) {
        auto* y = static_cast<const Collider*>(&b);
        EXPECT_EQ(x->center, y->center) << where;
        EXPECT_EQ(x->isTrigger, y->isTrigger) << where;
        EXPECT_EQ(x->layer, y->layer) << where;
    }
    if (auto* x = dynamic_cast<const BoxCollider*>(&a))
        EXPECT_EQ(x->size, static_cast<const BoxCollider&>(b).size) << where;
    if (auto* x = dynamic_cast<const WheelCollider*>(&a)) {
        auto* y = static_cast<const WheelCollider*>(&b);
        EXPECT_EQ(x->radius, y->radius) << where;
        EXPECT_EQ(x->suspensionDistance, y->suspensionDistance) << where;
        EXPECT_EQ(x->frictionSlip, y->frictionSlip) << where;
    }
    if (auto* x = dynamic_cast<const MeshRenderer*>(&a)) {
        auto* y = static_cast<const MeshRenderer*>(&b);
        EXPECT_EQ(x->mesh, y->mesh) << where << ": meshes are shared";
        EXPECT_EQ(x->castShadows, y->castShadows) << where;
        EXPECT_EQ(x->hasOwnMaterial(), y->hasOwnMaterial()) << where;
        // A material of the object's own is a separate instance on each side, so comparing the
        // pointers would fail for a faithful copy; only its color is compared.
        if (!x->hasOwnMaterial())
            EXPECT_EQ(x->sharedMaterial(), y->sharedMaterial()) << where << ": materials are shared";
        else EXPECT_EQ(x->sharedMaterial()->color, y->sharedMaterial()->color) << where;
    }
    if (auto* x = dynamic_cast<const NavAgent*>(&a)) {
        auto* y = static_cast<const NavAgent*>(&b);
        EXPECT_EQ(x->speed, y->speed) << where;
        EXPECT_EQ(x->acceleration, y->acceleration) << where;
        EXPECT_EQ(x->angularSpeed, y->angularSpeed) << where;
        EXPECT_EQ(x->radius, y->radius) << where;
        EXPECT_EQ(x->height, y->height) << where;
        EXPECT_EQ(x->baseOffset, y->baseOffset) << where;
        EXPECT_EQ(x->laneOffset, y->laneOffset) << where;
        EXPECT_EQ(x->carLike, y->carLike) << where;
        EXPECT_EQ(x->autoBraking, y->autoBraking) << where;
    }
    // An empty std::function throws when called, hence the test. The callback runs for platform
    // kinds too, and only once the types are known to match.
    if (more) more(a, b, where);
}

/// Fails on the first way `copy` differs from `fresh`, naming where.
inline void expectSameTree(const GameObject& fresh, const GameObject& copy, const MoreSettings& more = {},
                           const std::string& path = "") {
    // Built from the fresh side's names: a child Wheel under a root Car gives "/Car/Wheel", and
    // its first component "/Car/Wheel #0".
    const std::string where = path + "/" + fresh.name;
    EXPECT_EQ(fresh.name, copy.name) << where;
    EXPECT_EQ(fresh.tag.str(), copy.tag.str()) << where;
    EXPECT_EQ(fresh.activeSelf(), copy.activeSelf()) << where;
    EXPECT_EQ(fresh.scene(), copy.scene()) << where;
    const Transform& a = fresh.transform();
    const Transform& b = copy.transform();
    // Local values keep a misplaced parent from showing up again as a failure on each of its
    // children.
    EXPECT_EQ(a.localPosition(), b.localPosition()) << where;
    EXPECT_EQ(a.localRotation(), b.localRotation()) << where;
    EXPECT_EQ(a.localScale(), b.localScale()) << where;
    // Guards the indexing below; a mismatch also skips this object's children.
    ASSERT_EQ(fresh.components().size(), copy.components().size()) << where;
    for (size_t i = 0; i < fresh.components().size(); ++i)
        expectSameSettings(*fresh.components()[i], *copy.components()[i], where + " #" + std::to_string(i), more);
    ASSERT_EQ(a.childCount(), b.childCount()) << where;
    for (int i = 0; i < a.childCount(); ++i)
        expectSameTree(a.getChild(i)->gameObject(), b.getChild(i)->gameObject(), more, where);
}

}  // namespace curbside::testing
