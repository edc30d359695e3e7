/*
 * Checks the camera's projection, the choice of main camera and the matrix helpers with points
 * whose place in the view can be worked out by hand. Viewport results give x and y as fractions of
 * the view, with 0.5 at the centre, and z as the distance ahead, negative behind the camera.
 * Screen size is shared static state and sets the aspect of a camera without a target texture, so
 * the fixture sets it again before each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Mat4.h"

namespace curbside {
namespace {

class CameraMath : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        GameObject* o = engine.createObject("Cam");
        cam = o->addComponent<Camera>();
    }
    Engine engine;
    Camera* cam = nullptr;
};

// One row of the handedness table. The angles are in degrees, with pitch in x and yaw in y.
struct ViewCase {
    const char* what;
    Vec3 cameraEuler;
    Vec3 point;
    bool right;  ///< expected on the right half
    bool upper;  ///< expected on the upper half
};

// A mirror-image world is the classic fault: these pin the handedness down.
TEST_F(CameraMath, PointsLandOnTheExpectedSideOfTheView) {
    // With a yaw of 90 the camera looks along +x and its right is -z, so (10, 0, -3) lies 10 ahead
    // and 3 to the right, and x must come out above 0.5.
    const ViewCase cases[] = {
        {"+x looking along +z is right", {0, 0, 0}, {3, 0, 10}, true, false},
        {"-x looking along +z is left", {0, 0, 0}, {-3, 0, 10}, false, false},
        {"+y is up", {0, 0, 0}, {3, 2, 10}, true, true},
        {"looking along +x, -z is right", {0, 90, 0}, {10, 0, -3}, true, false},
        {"looking along -z, -x is right", {0, 180, 0}, {-3, 0, -10}, true, false},
        {"looking down (pitch 90), +x is right and +z is up", {90, 0, 0}, {2, -10, 3}, true, true},
    };
    for (const ViewCase& c : cases) {
        cam->transform().setEulerAngles(c.cameraEuler);
        cam->transform().setPosition({0, 0.001f, 0});  // points at y = 0 sit just below the centre
        Vec3 v = cam->worldToViewportPoint(c.point);
        EXPECT_GT(v.z, 0) << c.what << ": in front";
        EXPECT_EQ(v.x > 0.5f, c.right) << c.what << " x=" << v.x;
        EXPECT_EQ(v.y > 0.5f, c.upper) << c.what << " y=" << v.y;
    }
}

TEST_F(CameraMath, PerspectiveMapsNearAndFarToTheDepthRangeAndCentresTheAxis) {
    cam->nearClip = 0.5f;
    cam->farClip = 200;
    // The matrix takes camera-space points with +z ahead and maps depth to -1 at the near plane
    // and 1 at the far plane. The points tested lie on the axis, so the aspect does not affect
    // them.
    Mat4 p = cam->projectionMatrix(16.0f / 9);
    EXPECT_NEAR(p.transformPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.transformPoint({0, 0, 200}).z, 1.0f, 1e-4f);
    Vec3 v = cam->worldToViewportPoint({0, 0, 50});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 50, 1e-3f);
    // The top edge of a 60 degree view at distance d is d * tan(30).
    Vec3 top = cam->worldToViewportPoint({0, 50 * std::tan(30 * kDeg2Rad), 50});
    EXPECT_NEAR(top.y, 1.0f, 1e-4f);
    EXPECT_LT(cam->worldToViewportPoint({0, 0, -5}).z, 0) << "behind the camera";
}

TEST_F(CameraMath, OrthographicCoversTwiceItsSizeAndIgnoresDistance) {
    cam->orthographic = true;
    cam->orthographicSize = 10;
    cam->transform().setEulerAngles({90, 0, 0});  // looking down, north up
    cam->transform().setPosition({100, 50, 200});
    // orthographicSize is half the height of the view. On a square screen the half width is 10 as
    // well, so a point 5 m east lands at 0.5 + 5 / 20 = 0.75.
    Screen::setSize(800, 800);
    Vec3 a = cam->worldToViewportPoint({100, 0, 210});
    Vec3 b = cam->worldToViewportPoint({100, 30, 210});
    EXPECT_NEAR(a.y, 1.0f, 1e-4f) << "10 m north is the top edge";
    EXPECT_NEAR(a.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.y, a.y, 1e-4f) << "height does not move a point on a top-down map";
    EXPECT_NEAR(cam->worldToViewportPoint({105, 0, 200}).x, 0.75f, 1e-4f);
}

TEST_F(CameraMath, ScreenPointsUseTheTargetTextureWhenThereIsOne) {
    // The texture's 256 by 128 replaces the 1280 by 720 screen for both aspect and pixels, so a
    // point on the axis lands at (128, 64).
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    Vec3 s = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(s.x, 128, 1e-3f);
    EXPECT_NEAR(s.y, 64, 1e-3f);
}

TEST_F(CameraMath, MainPrefersTheTaggedOnScreenCamera) {
    GameObject* minimap = engine.createObject("Minimap");
    Camera* texCam = minimap->addComponent<Camera>();
    texCam->targetTexture = std::make_shared<RenderTexture>(64, 64);
    // The lowest depth of the three, so only its target texture can rule this camera out.
    texCam->depth = -10;
    GameObject* other = engine.createObject("Other");
    Camera* low = other->addComponent<Camera>();
    low->depth = -5;
    EXPECT_EQ(Camera::main(), low) << "lowest depth on screen, never a texture camera";
    // The tag outranks depth, but only while the camera is enabled; once it is disabled, the
    // choice falls back to the lowest depth.
    cam->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), low);
}

TEST(Mat4Test, InverseUndoesATransformAndViewUndoesThePlacement) {
    Quat q = Quat::euler(20, 130, -15);
    // Rotation, translation and uneven scale together, so an inverse that merely transposed the
    // rotation would fail.
    Mat4 m = Mat4::trs({3, -2, 7}, q, {2, 0.5f, 3});
    Mat4 id = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    Vec3 p{1, 2, 3};
    // Scale stays at one because view takes only a position and a rotation, and so can undo
    // nothing else.
    Vec3 placed = Mat4::trs({5, 6, 7}, q, Vec3::one()).transformPoint(p);
    Vec3 back = Mat4::view({5, 6, 7}, q).transformPoint(placed);
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    // Ties the matrix form of a rotation to the quaternion's own product, so the two cannot drift
    // apart in convention.
    Vec3 r = Mat4::rotation(q).transformDirection({0, 0, 1});
    Vec3 expect = q * Vec3{0, 0, 1};
    EXPECT_NEAR(r.x, expect.x, 1e-5f);
    EXPECT_NEAR(r.y, expect.y, 1e-5f);
    EXPECT_NEAR(r.z, expect.z, 1e-5f);
}

}  // namespace
}  // namespace curbside
