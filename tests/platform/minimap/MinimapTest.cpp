/*
 * Checks where the minimap puts its markers, which screen corner it takes and what ends up in the
 * rendered picture. The layout tests run twice, once from world positions alone and once through a
 * top-down camera, and expect the same numbers both ways. They place tagged objects, ask the map
 * for its blips and find a blip by its object. The drawn tests render a town with one blue tower
 * and read pixels at spots worked out from screenRect. Objects come from the free createObject, so
 * an engine has to exist before the first one is made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/Screen.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTestScene.h"

namespace curbside {
namespace {

// The tag doubles as the object's name; the tag is what the map's marker styles are matched
// against.
GameObject* tagged(const char* tag, Vec3 at) {
    GameObject* o = createObject(tag);
    o->tag = tag;
    o->transform().setPosition(at);
    return o;
}

// The result points into the given vector, so callers keep the blips in a local and must not use
// the pointer after refilling it. Null means the object is not on the map.
const MinimapBlip* blipOf(const std::vector<MinimapBlip>& blips, const GameObject* o) {
    for (const auto& b : blips)
        if (b.object == o) return &b;
    return nullptr;
}

class MinimapLayout : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        player = createObject("Player");
        player->tag = "Player";
        // Well away from the origin, so a blip placed by world position instead of offset from the
        // player would land in the wrong spot.
        player->transform().setPosition({100, 0, 50});
        map = createObject("Minimap")->addComponent<Minimap>();
        // 20 m from the player is the edge of the map, so 10 m comes out as 0.5.
        map->range = 20;
        // Blip styles are numbered in the order of these calls: "pick" is 0 and "Traffic_Car" is
        // 1. The player's own blip has style -1.
        map->addMarker({"pick", Color::green(), MarkerShape::Dot});
        map->addMarker({"Traffic_Car", Color::red(), MarkerShape::Arrow});
        map->setPlayer(&player->transform());
        if (GetParam()) {
            // The same layout must come out of a top-down camera 20 m across half its view.
            Camera* cam = createObject("MinimapCam")->addComponent<Camera>();
            cam->orthographic = true;
            cam->orthographicSize = 20;
            // A pitch of 90 looks straight down. The camera stands over the player's start and
            // does not follow, which is enough because the layout tests turn the player but never
            // move it.
            cam->transform().setEulerAngles({90, 0, 0});
            cam->transform().setPosition({100, 50, 50});
            map->setCamera(cam);
        }
    }
    // Degrees clockwise from north: 0 faces +z, 90 faces +x.
    void face(float heading) { player->transform().setEulerAngles({0, heading, 0}); }
    Engine engine;
    GameObject* player = nullptr;
    Minimap* map = nullptr;
};

// x and y are in map units with the player at the centre: 1 is the edge, x grows to the right and
// y upward.
struct BlipCase {
    const char* what;
    bool headingUp;
    float heading;
    Vec3 offset;  ///< of the marked object from the player
    float x, y;   ///< expected place on the map
};

TEST_P(MinimapLayout, MarkersSitWhereThePlayerWouldSeeThem) {
    // Facing east, the player's right is south. An object 10 m north is then 10 m to the left, and
    // -10 / 20 gives x = -0.5.
    const BlipCase cases[] = {
        {"north-up: 10 m north is half way up", false, 0, {0, 0, 10}, 0, 0.5f},
        {"north-up: 10 m east is half way right", false, 0, {10, 0, 0}, 0.5f, 0},
        {"north-up ignores the player's heading", false, 90, {0, 0, 10}, 0, 0.5f},
        {"heading-up facing north", true, 0, {10, 0, 0}, 0.5f, 0},
        {"heading-up facing east: north is to the left", true, 90, {0, 0, 10}, -0.5f, 0},
        {"heading-up facing east: east is ahead", true, 90, {10, 0, 0}, 0, 0.5f},
        {"heading-up facing south: north is behind", true, 180, {0, 0, 10}, 0, -0.5f},
        {"height does not matter", true, 0, {0, 30, 10}, 0, 0.5f},
    };
    // One object serves all the cases and is moved for each, so every case sets heading, mode and
    // position afresh.
    GameObject* pick = tagged("pick", {});
    for (const BlipCase& c : cases) {
        map->headingUp = c.headingUp;
        face(c.heading);
        pick->transform().setPosition(player->transform().position() + c.offset);
        auto blips = map->blips();
        const MinimapBlip* b = blipOf(blips, pick);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_NEAR(b->x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(b->y, c.y, 1e-3f) << c.what;
        EXPECT_EQ(b->style, 0);
        EXPECT_FALSE(b->clamped);
    }
}

TEST_P(MinimapLayout, MapTurnsWithThePlayerOnlyWhenHeadingUp) {
    face(90);
    map->headingUp = true;
    EXPECT_NEAR(map->mapRotationDegrees(), 90, 1e-3f);
    auto blips = map->blips();
    // back() on an empty vector is undefined, so the test must stop here if there are no blips.
    ASSERT_FALSE(blips.empty());
    EXPECT_EQ(blips.back().style, -1) << "the player comes last, drawn on top";
    EXPECT_NEAR(blips.back().x, 0, 1e-4f);
    // The arrow's angle is the heading less the map's turn: 90 - 90 = 0 with heading-up, 90 - 0 =
    // 90 with north-up.
    EXPECT_NEAR(blips.back().rotationDegrees, 0, 1e-2f) << "its arrow points up";
    map->headingUp = false;
    EXPECT_NEAR(map->mapRotationDegrees(), 0, 1e-3f);
    EXPECT_NEAR(map->blips().back().rotationDegrees, 90, 1e-2f) << "its arrow points east";
}

// At 100 m with a range of 20 the marker would sit at y = 5. It is pulled in to just inside the
// rim with x still 0, so its direction is kept. The first half relies on clampToEdge being on by
// default.
TEST_P(MinimapLayout, FarMarkersArePinnedToTheRimOrDropped) {
    map->headingUp = false;
    GameObject* far = tagged("pick", {100, 0, 150});  // 100 m north
    auto blips = map->blips();
    const MinimapBlip* b = blipOf(blips, far);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->clamped);
    EXPECT_NEAR(b->x, 0, 1e-3f);
    EXPECT_GT(b->y, 0.8f);
    EXPECT_LE(b->y, 1.0f);
    map->clampToEdge = false;
    blips = map->blips();
    EXPECT_EQ(blipOf(blips, far), nullptr);
}

TEST_P(MinimapLayout, OnlyActiveObjectsOfConfiguredTagsAndNeverThePlayer) {
    GameObject* car = tagged("Traffic_Car", {105, 0, 50});
    GameObject* parked = tagged("Traffic_Car", {95, 0, 50});
    parked->setActive(false);
    tagged("drop", {100, 0, 55});  // no style for "drop"
    // This style matches the player's own tag; it must not give the player a second blip.
    map->addMarker({"Player", Color::white(), MarkerShape::Square});
    car->transform().setEulerAngles({0, 90, 0});
    map->headingUp = false;
    auto blips = map->blips();
    ASSERT_EQ(blips.size(), 2u) << "the car and the player's own marker";
    EXPECT_EQ(blips[0].object, car);
    EXPECT_EQ(blips[0].style, 1);
    EXPECT_NEAR(blips[0].rotationDegrees, 90, 0.1f) << "arrows show the car's heading";
    EXPECT_EQ(blips[1].style, -1);
    // A null player is allowed and gives an empty list.
    map->setPlayer(nullptr);
    EXPECT_TRUE(map->blips().empty()) << "no player, no map";
}

// The parameter picks the suffix of the test name: false runs as World, true as Camera.
INSTANTIATE_TEST_SUITE_P(WorldAndCamera, MinimapLayout, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Camera" : "World"; });

TEST(MinimapCorners, MapSitsInItsCornerInsideTheMargin) {
    Engine engine;
    Minimap* map = createObject("m")->addComponent<Minimap>();
    // Both fractions are of the shorter side of the screen: 0.25 * 720 = 180 and 0.05 * 720 = 36.
    // That is why turning the screen to portrait leaves the size alone.
    map->sizeFraction = 0.25f;
    map->marginFraction = 0.05f;
    struct Case {
        MinimapCorner corner;
        float x, y;
    };
    // 1280 x 720: side 180, margin 36.
    const Case cases[] = {{MinimapCorner::TopLeft, 36, 36},
                          {MinimapCorner::TopRight, 1280 - 36 - 180, 36},
                          {MinimapCorner::BottomLeft, 36, 720 - 36 - 180},
                          {MinimapCorner::BottomRight, 1280 - 36 - 180, 720 - 36 - 180}};
    for (const Case& c : cases) {
        map->corner = c.corner;
        MinimapRect r = map->screenRect(1280, 720);
        EXPECT_FLOAT_EQ(r.size, 180);
        EXPECT_FLOAT_EQ(r.x, c.x);
        EXPECT_FLOAT_EQ(r.y, c.y);
    }
    EXPECT_FLOAT_EQ(map->screenRect(720, 1280).size, 180) << "portrait keeps the size";
    EXPECT_EQ(Minimap::instance(), map);
}

TEST(MinimapCorners, SetCameraGivesItATextureOnce) {
    Engine engine;
    Minimap* map = createObject("m")->addComponent<Minimap>();
    Camera* cam = createObject("c")->addComponent<Camera>();
    // Set before setCamera, which makes the texture at this size if the camera has none.
    map->textureSize = 256;
    map->setCamera(cam);
    ASSERT_NE(cam->targetTexture, nullptr);
    EXPECT_EQ(cam->targetTexture->width(), 256);
    auto tex = cam->targetTexture;
    // A second call must keep the texture the camera already has, not replace it.
    map->setCamera(cam);
    EXPECT_EQ(cam->targetTexture, tex);
}

// --- drawn ------------------------------------------------------------------

class MinimapDrawn : public testing::WindowedTest {
protected:
    // The constructor runs before googletest calls SetUp, so the size is already in place by then.
    MinimapDrawn() {
        width = 480;
        height = 320;
    }
    struct TowerScene {
        GameObject* player;
        Camera* cam;
    };
    /// The town, a tall blue tower 12 m north of the player, and a top-down
    /// camera 24 m across over the player.
    static TowerScene towerScene() {
        testing::buildTown();
        GameObject* tower = MeshKit::createShape("Tower", MeshKit::box({6, 30, 6}), Color::rgb8(20, 40, 230));
        // Unlit, so the tower's colour does not depend on the light and the isBlue test can use
        // fixed limits.
        tower->getComponent<MeshRenderer>()->material().unlit = true;
        tower->transform().setPosition({0, 0, 14});
        GameObject* player = createObject("PlayerCar");
        player->transform().setPosition({0, 0, 2});
        Camera* cam = createObject("MinimapCamera")->addComponent<Camera>();
        cam->orthographic = true;
        // This is half the height of the view, so 24 m reaches the rim and the tower, 12 m off,
        // sits half way out.
        cam->orthographicSize = 24;
        cam->shadows = false;
        cam->transform().setEulerAngles({90, 0, 0});
        cam->transform().setPosition({0, 60, 2});
        return {player, cam};
    }
};

TEST_F(MinimapDrawn, CornerShowsTheTopDownViewTurnedWithThePlayer) {
    auto [player, cam] = towerScene();
    GameObject* pick = tagged("pick", {-12, 0, 2});  // 12 m west
    (void)pick;
    Minimap* map = createObject("Minimap")->addComponent<Minimap>();
    map->textureSize = 256;
    map->sizeFraction = 0.5f;
    map->setCamera(cam);
    map->addMarker({"pick", Color::rgb8(255, 0, 255), MarkerShape::Diamond, 30});
    map->setPlayer(&player->transform());
    map->headingUp = false;
    engine->frame(1.0f / 60);
    FrameImage north = render->captureFrame();
    RenderSystem::writePng((testing::outputDir() / "minimap_north_up.png").string(), north);

    MinimapRect r = map->screenRect(width, height);
    // The map is 0.5 * 320 = 160 pixels across. A quarter of that, 40 pixels, is 12 m. Image rows
    // run downward, so north is cy - quarter.
    int cx = static_cast<int>(r.x + r.size / 2), cy = static_cast<int>(r.y + r.size / 2);
    int quarter = static_cast<int>(r.size / 4);  // 12 m on a 24 m half-size map
    auto isBlue = [](testing::Rgb p) { return p.b > 180 && p.r < 80 && p.g < 100; };
    auto isMagenta = [](testing::Rgb p) { return p.r > 200 && p.b > 200 && p.g < 80; };
    EXPECT_TRUE(isBlue(testing::pixel(north, cx, cy - quarter))) << "the tower is north, at the top";
    EXPECT_TRUE(isMagenta(testing::pixel(north, cx - quarter, cy))) << "the pick-up marker is west, on the left";
    testing::Rgb rim = testing::pixel(north, cx, static_cast<int>(r.y) + 1);
    EXPECT_GT(rim.r + rim.g + rim.b, 600) << "a light border round the disc";
    // The square's corner lies outside the disc: the main view shows through.
    testing::Rgb outside = testing::pixel(north, static_cast<int>(r.x) + 3, static_cast<int>(r.y) + 3);
    testing::Rgb mainView =
        testing::pixel(render->captureFrame(), static_cast<int>(r.x) + 3, static_cast<int>(r.y) + 3);
    EXPECT_EQ(outside.r, mainView.r);

    // Facing east with heading-up: the tower (north) swings round to the left.
    map->headingUp = true;
    player->transform().setEulerAngles({0, 90, 0});
    engine->frame(1.0f / 60);
    FrameImage east = render->captureFrame();
    RenderSystem::writePng((testing::outputDir() / "minimap_heading_up.png").string(), east);
    EXPECT_TRUE(isBlue(testing::pixel(east, cx - quarter, cy))) << "north is on the left";
    // The old place must be empty now, which shows that the picture turned and the tower was not
    // merely drawn a second time.
    EXPECT_FALSE(isBlue(testing::pixel(east, cx, cy - quarter)));
    EXPECT_TRUE(isMagenta(testing::pixel(east, cx, cy + quarter))) << "west is behind, at the bottom";
}

TEST_F(MinimapDrawn, TextureFollowsTheMapOnScreenAndAnOlderOneStaysInRegister) {
    auto [player, cam] = towerScene();
    Minimap* map = createObject("Minimap")->addComponent<Minimap>();
    map->sizeFraction = 0.5f;
    map->headingUp = false;
    map->setCamera(cam);
    map->setPlayer(&player->transform());
    // The texture starts at the default size; the first frame then fits it to the map's size on
    // screen.
    EXPECT_EQ(cam->targetTexture->width(), 512);
    engine->frame(1.0f / 60);
    MinimapRect r = map->screenRect(width, height);  // 160 pixels across
    EXPECT_EQ(cam->targetTexture->width(), 160) << "a texel per pixel of the map";
    EXPECT_EQ(cam->targetTexture->height(), 160);

    // Redrawn every other frame: the player and the camera drive 6 m east
    // between two frames, and whichever of them reuses the older texture
    // still shows the tower 12 m north and 6 m west of the player.
    render->settings().textureCameraInterval = 2;
    int cx = static_cast<int>(r.x + r.size / 2), cy = static_cast<int>(r.y + r.size / 2);
    int quarter = static_cast<int>(r.size / 4);  // 12 m on a 24 m half-size map
    auto isBlue = [](testing::Rgb p) { return p.b > 180 && p.r < 80 && p.g < 100; };
    // A frame before counting, so the loop starts with a texture already drawn.
    render->captureFrame();
    int64_t before = cam->targetTexture->renderCount();
    // The tower stays at x = 0, so it falls 6 m behind after the first move and 12 m after the
    // second: 20, then 40 pixels left of centre. It is 20 pixels wide, so an older texture drawn
    // without being shifted would miss the expected spot by 20 pixels and fail in either frame.
    for (int i = 0; i < 2; ++i) {
        player->transform().setPosition({6.0f * static_cast<float>(i + 1), 0, 2});
        cam->transform().setPosition({6.0f * static_cast<float>(i + 1), 60, 2});
        FrameImage img = render->captureFrame();
        EXPECT_TRUE(isBlue(testing::pixel(img, cx - quarter / 2 * (i + 1), cy - quarter))) << "frame " << i;
        EXPECT_FALSE(isBlue(testing::pixel(img, cx, cy - quarter))) << "frame " << i;
    }
    EXPECT_EQ(cam->targetTexture->renderCount(), before + 1) << "one of the two frames kept the older texture";
}

}  // namespace
}  // namespace curbside
