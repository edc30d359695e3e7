/*
 * Covers the rendering work that needs no window: a headless RenderSystem, the DrawList, and the
 * choice of quality settings. The DrawList tests follow a fixed order: build the scene, call
 * gather to turn its renderers into items, then call cull, which fills a vector with indices into
 * those items. After a change to the scene, gather has to run again before the items show it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {
namespace {

class HeadlessRender : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions opt;
        opt.headless = true;
        // Taller than wide, which is why Screen reports Portrait; the size is taken from these
        // options even though no window opens.
        opt.windowWidth = 800;
        opt.windowHeight = 1200;
        // The engine takes ownership of the system, and the plain pointer returned is valid only
        // while the engine keeps it.
        render = engine.addSystem(std::make_unique<RenderSystem>(opt, nullptr));
    }
    Engine engine;
    RenderSystem* render = nullptr;
};

TEST_F(HeadlessRender, NoWindowButTheScreenSizeAndComponentsStillWork) {
    EXPECT_TRUE(render->headless());
    EXPECT_EQ(render->sdlWindow(), nullptr);
    EXPECT_EQ(render->glContext(), nullptr);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 1200);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    GameObject* box = MeshKit::createShape("Box", MeshKit::box({1, 1, 1}), Color::white());
    auto* r = box->getComponent<MeshRenderer>();
    r->setEnabled(false);
    r->material().color = Color::green();
    int calls = 0;
    // The callback would bump the local counter if any frame were drawn, so a count of zero after
    // three frames shows that drawing was skipped.
    render->addOverlay([&] { ++calls; });
    engine.runFrames(3);
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(r->material().color, Color::green());
    EXPECT_EQ(calls, 0) << "nothing is drawn headless";
    EXPECT_EQ(render->framesDrawn(), 0);
    EXPECT_TRUE(render->captureFrame().empty());
}

TEST_F(HeadlessRender, ScreenshotsAreRefusedWithAWarning) {
    // The log is shared, so earlier messages are cleared before an exact count is taken.
    Log::clear();
    EXPECT_FALSE(render->writeScreenshotNow("/tmp/never.png"));
    render->requestScreenshot("/tmp/never.png");
    // One warning from each call. The requested screenshot is refused at once, as no frame runs in
    // between.
    EXPECT_EQ(Log::count("screenshot needs a window: /tmp/never.png not written"), 2);
}

// Needs no RenderSystem: gather finds the renderers in the engine's scene by itself.
class DrawListTest : public ::testing::Test {
protected:
    Engine engine;
    DrawList list;
};

TEST_F(DrawListTest, GathersOnlyActiveEnabledRenderersWithTheirWorldPlace) {
    GameObject* parent = createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = MeshKit::createShape("Child", MeshKit::box({1, 1, 1}), Color::red(), &parent->transform());
    // The parent's scale of 2 doubles this offset, so the child ends up at 2 * 5 = 10 along z,
    // with x = 10 from the parent's position.
    child->transform().setLocalPosition({0, 0, 5});
    MeshKit::createShape("Off", MeshKit::box({1, 1, 1}), Color::red())->getComponent<MeshRenderer>()->setEnabled(false);
    MeshKit::createShape("Inactive", MeshKit::box({1, 1, 1}), Color::red())->setActive(false);
    GameObject* person = MeshKit::createPerson("P");
    auto* skin = person->getComponent<SkinnedMeshRenderer>();
    size_t parts = 0;
    // Bones without a mesh yield no draw item, so only those with one are counted.
    for (const Bone& b : skin->bones) parts += b.mesh ? 1 : 0;

    list.gather();
    ASSERT_EQ(list.items().size(), 1 + parts);
    // The box was created before the person, so it comes first; the parent has no renderer and
    // takes no slot.
    const DrawItem& it = list.items()[0];
    EXPECT_NEAR(it.center.x, 10, 1e-4f);
    EXPECT_NEAR(it.center.z, 10, 1e-4f) << "child offset scaled by the parent";
    // The sphere around a unit box has a radius of half its diagonal, sqrt(3) / 2, and the
    // parent's scale of 2 makes that sqrt(3).
    EXPECT_NEAR(it.radius, std::sqrt(3.0f), 1e-4f) << "unit box radius times scale 2";
    EXPECT_EQ(it.color, Color::red());

    skin->setEnabled(false);  // hiding the passenger
    list.gather();
    // Disabling the one skinned renderer removes all of the person's parts together, leaving just
    // the box.
    EXPECT_EQ(list.items().size(), 1u);
}

TEST_F(DrawListTest, CullingKeepsWhatTouchesTheViewAndDropsTheRest) {
    Screen::setSize(1600, 900);
    Camera* cam = createObject("Cam")->addComponent<Camera>();
    cam->farClip = 100;
    struct Case {
        const char* what;
        Vec3 at;
        bool kept;
    };
    // At 20 m ahead, a 60 degree view at 16:9 reaches 20 * tan(30) * 16 / 9 = 20.5 m to each side.
    // The last box has its centre 0.3 m beyond that edge, but its bounding radius of 0.87 still
    // reaches in, while the one at -80 is far outside.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 130}, false},
        {"far to the side", {-80, 0, 20}, false},
        {"straddling the left edge", {-20 * std::tan(30 * kDeg2Rad) * 16 / 9 - 0.3f, 0, 20}, true},
    };
    // Created in table order, so item i belongs to cases[i] and the culled indices can be checked
    // against the table. The camera has no renderer and does not shift them.
    for (const Case& c : cases)
        MeshKit::createShape(c.what, MeshKit::box({1, 1, 1}), Color::white())->transform().setPosition(c.at);
    list.gather();
    std::vector<uint32_t> kept;
    list.cull(cam->viewProjection(), kept);
    for (size_t i = 0; i < std::size(cases); ++i) {
        bool found = std::find(kept.begin(), kept.end(), static_cast<uint32_t>(i)) != kept.end();
        EXPECT_EQ(found, cases[i].kept) << cases[i].what;
    }
}

}  // namespace
}  // namespace curbside

namespace curbside {
namespace {

TEST_F(DrawListTest, ASweptSphereIsKeptWhenItsPathReachesTheView) {
    // A caster up and to the side of the view: its shadow, cast down and
    // across, lands in front of the camera though the caster is outside.
    Screen::setSize(1600, 900);
    Camera* cam = createObject("Cam")->addComponent<Camera>();
    cam->farClip = 60;
    MeshKit::createShape("Beside", MeshKit::box({1, 1, 1}), Color::white())->transform().setPosition({-60, 20, 20});
    MeshKit::createShape("Away", MeshKit::box({1, 1, 1}), Color::white())->transform().setPosition({-60, 20, -40});
    list.gather();
    // The sweep carries "Beside" from (-60, 20, 20) to (0, 0, 20), straight ahead of the camera,
    // and "Away" from (-60, 20, -40) to (0, 0, -40), which is still behind it.
    const Vec3 sweep = Vec3(60, -20, 0);
    std::vector<uint32_t> still, swept;
    list.cull(cam->viewProjection(), still);
    list.cull(cam->viewProjection(), swept, true, sweep);
    EXPECT_TRUE(still.empty()) << "neither is in view";
    EXPECT_EQ(swept, (std::vector<uint32_t>{0})) << "only the one whose path crosses the view";
    // keepInside narrows an existing index list in place and must agree with the swept cull.
    std::vector<uint32_t> both{0, 1};
    list.keepInside(cam->viewProjection(), both, sweep);
    EXPECT_EQ(both, (std::vector<uint32_t>{0}));
}

TEST(RenderQuality, SoftwareRasterisersGetLowAndTheEnvironmentCanOverride) {
    EXPECT_TRUE(isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareRenderer("softpipe"));
    EXPECT_TRUE(isSoftwareRenderer("Google SwiftShader"));
    // This hardware driver mentions LLVM too, so that word alone must not mark a renderer as
    // software.
    EXPECT_FALSE(isSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
    EXPECT_FALSE(isSoftwareRenderer("Mali-G78"));
    // The second argument is the override, and null means none was given, so the renderer's name
    // decides.
    EXPECT_EQ(chooseQuality("llvmpipe (LLVM 15.0.6, 256 bits)", nullptr), RenderQuality::Low);
    EXPECT_EQ(chooseQuality("Mali-G78", nullptr), RenderQuality::High);
    EXPECT_EQ(chooseQuality("llvmpipe", "high"), RenderQuality::High);
    // The override is matched without regard to case and wins in both directions: it can lower a
    // fast device as well as raise a slow one.
    EXPECT_EQ(chooseQuality("Mali-G78", "LOW"), RenderQuality::Low);
    // Falls back to the renderer's name, which gives Low for llvmpipe.
    EXPECT_EQ(chooseQuality("llvmpipe", "shiny"), RenderQuality::Low) << "an unknown value is ignored";
}

TEST(RenderQuality, LowSpendsLessOnShadowsSamplesPixelsAndTextureCameras) {
    RenderSettings low, high;
    // Set before applyQuality runs, so the check at the end would notice a quality level
    // overwriting it.
    low.fogEnd = high.fogEnd = 333;
    low.applyQuality(RenderQuality::Low);
    high.applyQuality(RenderQuality::High);
    // Most checks compare the two levels instead of naming exact values, so the numbers can be
    // tuned as long as Low stays the cheaper one.
    EXPECT_LT(low.shadowMapSize, high.shadowMapSize);
    EXPECT_LT(low.shadowDistance, high.shadowDistance);
    EXPECT_FALSE(low.softShadows);
    EXPECT_TRUE(high.softShadows);
    // Both 0 and 1 pass, since either means no multisampling.
    EXPECT_LE(low.msaaSamples, 1);
    EXPECT_GT(high.msaaSamples, 1);
    EXPECT_GT(low.textureCameraInterval, 1);
    EXPECT_EQ(high.textureCameraInterval, 1);
    EXPECT_FALSE(low.sunShadows);
    EXPECT_TRUE(high.sunShadows);
    EXPECT_LT(low.renderScale, 1.0f);
    EXPECT_GE(low.renderScale, 0.5f) << "much smaller and the view turns to mush";
    EXPECT_EQ(high.renderScale, 1.0f);
    EXPECT_EQ(low.fogEnd, 333) << "the look of the sky and fog is not the quality level's";
}

}  // namespace
}  // namespace curbside
