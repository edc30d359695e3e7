/*
 * Checks the geometry that MeshKit builds and the objects it assembles from it. The shape tests
 * need no engine: they read vertices, indices and bounds straight from the mesh, and compare
 * pointers to see when a mesh or material is reused. The object tests run with an engine and check
 * where the parts of a car and a person end up relative to the ground and to their root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {
namespace {

// One shape under test. The mesh is built only when make is called inside the loop, and name
// labels a failure with the shape that caused it.
struct ConvexCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
};

// Every face of a convex shape must face away from its middle, with its
// winding agreeing with its normal: the renderer culls the other side, so a
// fault here shows as a missing or inside-out face.
TEST(MeshKitShapes, ConvexShapesFaceOutwardWithMatchingWinding) {
    const ConvexCase cases[] = {
        {"box",
         [] {
             return MeshKit::box({2, 1, 4});
         }},
        {"cylinder", [] { return MeshKit::cylinder(0.5f, 2, 10); }},
        {"capsule", [] { return MeshKit::capsule(0.3f, 1.5f, 10); }},
        {"ramp", [] { return MeshKit::ramp(3, 1, 5); }},
        {"wheel tyre", [] { return MeshKit::cylinder(0.4f, 0.3f, 14); }},
    };
    for (const ConvexCase& c : cases) {
        auto mesh = c.make();
        ASSERT_GT(mesh->triangleCount(), 0) << c.name;
        // The mean of the vertices lies inside a convex shape however unevenly they are spread, so
        // it serves as the point that faces must look away from.
        Vec3 mid{};
        for (const Vertex& v : mesh->vertices()) mid += v.position;
        mid = mid / static_cast<float>(mesh->vertices().size());
        const auto& vs = mesh->vertices();
        const auto& is = mesh->indices();
        int bad = 0;
        for (size_t t = 0; t < is.size(); t += 3) {
            const Vertex &a = vs[is[t]], &b = vs[is[t + 1]], &d = vs[is[t + 2]];
            // The length of this cross product is twice the triangle's area and its direction
            // follows the order of the indices, so swapping two indices flips it.
            Vec3 face = Vec3::cross(b.position - a.position, d.position - a.position);
            Vec3 centre = (a.position + b.position + d.position) / 3.0f;
            // Compares the winding with the sum of the three normals. A triangle with no area
            // gives 0 and counts as bad too.
            if (Vec3::dot(face, a.normal + b.normal + d.normal) <= 0) ++bad;
            // Compares the normal with the direction from the middle to the face. The small
            // negative limit leaves room for rounding.
            if (Vec3::dot(a.normal, centre - mid) < -1e-4f) ++bad;
        }
        EXPECT_EQ(bad, 0) << c.name;
    }
}

TEST(MeshKitShapes, SizesAndBoundsMatchTheRequest) {
    auto b = MeshKit::box({2, 4, 6});
    EXPECT_NEAR(b->boundsMax().x - b->boundsMin().x, 2, 1e-5f);
    EXPECT_NEAR(b->boundsMax().y - b->boundsMin().y, 4, 1e-5f);
    EXPECT_NEAR(b->boundsMax().z - b->boundsMin().z, 6, 1e-5f);
    // The radius reaches from the centre to a corner: half of 2, 4 and 6 is 1, 2 and 3, and the
    // root of 1 + 4 + 9 is about 3.742.
    EXPECT_NEAR(b->boundsRadius(), std::sqrt(1 + 4 + 9.0f), 1e-4f);
    auto cap = MeshKit::capsule(0.5f, 3);
    EXPECT_NEAR(cap->boundsMax().y - cap->boundsMin().y, 3, 1e-4f);
    auto ramp = MeshKit::ramp(2, 1, 4);
    EXPECT_NEAR(ramp->boundsMin().y, 0, 1e-5f);
    EXPECT_NEAR(ramp->boundsMax().y, 1, 1e-5f);
    auto bld = MeshKit::building({10, 20, 8}, 5);
    EXPECT_NEAR(bld->boundsMin().y, 0, 1e-5f) << "buildings stand on the ground";
    // Only a lower limit, so a mesh that rises above the requested height passes as well.
    EXPECT_GE(bld->boundsMax().y, 20);
}

TEST(MeshKitShapes, SameShapeIsSharedDifferentShapeIsNot) {
    EXPECT_EQ(MeshKit::box({1, 2, 3}), MeshKit::box({1, 2, 3}));
    EXPECT_NE(MeshKit::box({1, 2, 3}), MeshKit::box({1, 2, 3.5f}));
    EXPECT_EQ(MeshKit::sharedMaterial(Color::red()), MeshKit::sharedMaterial(Color::red()));
}

TEST(MeshKitShapes, SizesWithinHalfAMillimetreShareTheFirstMeshMadeWhicheverIsAskedFirst) {
    // Sizes new to this test, so the first of each is built here.
    auto first = MeshKit::box({1.2340f, 2, 3});
    // The name carries the size with three decimals, so 1.2340 and 1.2342 both read 1.234 and lead
    // to the same mesh.
    EXPECT_EQ(first->name, "box:1.234:2.000:3.000");
    EXPECT_EQ(MeshKit::box({1.2342f, 2, 3}), first) << "rounds to the same millimetre";
    EXPECT_EQ(MeshKit::box({1.2342f, 2, 3}), first) << "and again, once the exact size was seen";
    EXPECT_EQ(MeshKit::box({1.2340f, 2, 3}), first);
    // Half of 1.2340 is 0.617. A mesh built for 1.2342 would reach 0.6171, well outside the
    // tolerance.
    EXPECT_NEAR(MeshKit::box({1.2342f, 2, 3})->boundsMax().x, 0.617f, 1e-6f) << "the mesh built for the first size";
    EXPECT_NE(MeshKit::box({1.2350f, 2, 3}), first);
    // The two compare equal as floats, but written out as text the negative zero keeps its sign,
    // which makes a different key.
    EXPECT_NE(MeshKit::box({-0.0f, 1, 1}), MeshKit::box({0.0f, 1, 1})) << "as the key writes them, -0 is not 0";
    // Colours are matched with a tolerance as well: a red of 0.3002 finds the material made for
    // 0.3001, while 0.302 gets another.
    auto grey = MeshKit::sharedMaterial(Color(0.3001f, 0.3f, 0.3f, 1));
    EXPECT_EQ(MeshKit::sharedMaterial(Color(0.3002f, 0.3f, 0.3f, 1)), grey);
    EXPECT_NE(MeshKit::sharedMaterial(Color(0.302f, 0.3f, 0.3f, 1)), grey);
}

TEST(MeshKitShapes, RoadHasPaintedLinesThatKeepTheirColour) {
    auto count = [](const Mesh& m, bool tinted) {
        // Vertex alpha is read as a flag here: above 0.5 the vertex counts as tinted, otherwise as
        // one that keeps its own colour.
        return std::count_if(m.vertices().begin(), m.vertices().end(),
                             [&](const Vertex& v) { return (v.color.a > 0.5f) == tinted; });
    };
    auto oneLane = MeshKit::roadStrip(90, 4, 1, false);
    auto fourLane = MeshKit::roadStrip(90, 14, 4, true);
    EXPECT_EQ(count(*oneLane, true), 4) << "the asphalt is one tinted quad";
    // Each line needs at least one quad of four vertices, so two lines give eight or more.
    EXPECT_GE(count(*oneLane, false), 8) << "two edge lines";
    // Twenty triangles are ten quads, more than a centre line alone would add.
    EXPECT_GT(fourLane->triangleCount(), oneLane->triangleCount() + 20) << "lane dashes and a centre line";
    EXPECT_NEAR(fourLane->boundsMax().z - fourLane->boundsMin().z, 90, 1e-4f);
    for (const Vertex& v : fourLane->vertices()) EXPECT_GE(v.position.y, 0) << "nothing below the asphalt";
}

class MeshKitObjects : public ::testing::Test {
protected:
    // The tests never name it, but the objects that createCar and createPerson make need an engine
    // to live in, and neither call is handed one.
    Engine engine;
};

TEST_F(MeshKitObjects, CarHasFourSeparateWheelsAtItsCorners) {
    CarShapeOptions opt;
    opt.paint = Color::rgb8(20, 200, 90);
    CarShape car = MeshKit::createCar("Car", opt);
    ASSERT_NE(car.root, nullptr);
    EXPECT_EQ(car.body->getComponent<MeshRenderer>()->sharedMaterial()->color, opt.paint);
    const char* names[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // The signs of each wheel's corner, in the order of names: left is -x and front is +z.
    // Multiplying a position by its sign turns each corner into the same "greater than" check, so
    // for Wheel_RL both x and z must be negative to pass.
    const float sx[4] = {-1, 1, -1, 1}, sz[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = car.wheels[static_cast<size_t>(i)];
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->name, names[i]);
        EXPECT_EQ(w->transform().parent(), &car.root->transform());
        EXPECT_EQ(car.root->transform().find(names[i]), &w->transform());
        Vec3 p = w->transform().localPosition();
        EXPECT_GT(p.x * sx[i], 0.3f) << names[i];
        EXPECT_GT(p.z * sz[i], 0.5f) << names[i];
        EXPECT_NEAR(p.y, opt.wheelRadius, 1e-5f) << "tyre touches the ground";
        ASSERT_NE(w->getComponent<MeshRenderer>(), nullptr);
        // The mesh reaches one radius above its own origin and the hub sits one radius above the
        // ground, so a round tyre just touches y 0.
        EXPECT_NEAR(w->getComponent<MeshRenderer>()->mesh->boundsMax().y, opt.wheelRadius, 1e-3f);
    }
    // Spinning a wheel about its axle leaves its place and the other wheels alone.
    car.wheels[0]->transform().setLocalEulerAngles({45, 0, 0});
    // The height is still one radius because the wheel turns about its own origin. A mesh or pivot
    // set off the hub would need the position to move as well.
    EXPECT_NEAR(car.wheels[0]->transform().localPosition().y, opt.wheelRadius, 1e-5f);
    EXPECT_EQ(car.wheels[1]->transform().localRotation(), Quat::identity());
    EXPECT_GT(car.headLights[0]->transform().localPosition().z, 0) << "the car faces +z";
    EXPECT_LT(car.tailLights[0]->transform().localPosition().z, 0);
}

TEST_F(MeshKitObjects, PersonStandsOnTheGroundAndCarriesAnAnimator) {
    GameObject* p = MeshKit::createPerson("Walker");
    auto* skin = p->getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(p->getComponent<Animator>(), nullptr);
    // A parent's index must be strictly smaller than the bone's own, so one forward pass can place
    // each bone from a parent already done. For bone 0 this means a negative parent, that is,
    // none.
    for (size_t i = 0; i < skin->bones.size(); ++i)
        EXPECT_LT(skin->bones[i].parent, static_cast<int>(i)) << "parents come first: " << skin->bones[i].name;
    std::vector<Mat4> parts = skin->partMatrices();
    // Both start far outside the range of a body, so the first vertex replaces them. If no bone
    // had a mesh they would stay as they are and the checks below would fail.
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 0; i < skin->bones.size(); ++i) {
        const Bone& b = skin->bones[i];
        // Bones may exist only as joints, with no mesh to measure. The matrices run parallel to
        // the bones, so skipping one must not shift the index.
        if (!b.mesh) continue;
        for (const Vertex& v : b.mesh->vertices()) {
            float y = parts[i].transformPoint(v.position).y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    }
    EXPECT_NEAR(lowest, 0, 0.03f) << "feet on the ground";
    EXPECT_GT(highest, 1.65f);
    EXPECT_LT(highest, 1.95f);
    for (const char* bone : {"Hips", "Spine", "Head", "LeftUpperLeg", "RightLowerLeg", "LeftUpperArm", "RightLowerArm"})
        EXPECT_NE(skin->bone(bone), nullptr) << bone;
}

}  // namespace
}  // namespace curbside
