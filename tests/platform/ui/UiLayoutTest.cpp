/*
 * Checks how rectangles given in canvas units come out in pixels, how the canvas scale is chosen,
 * and which behaviours hear of it when a rectangle's size changes. The geometry tests set the
 * screen size, build objects, call updateLayout and then read the rectangles, in that order, so
 * that the layout works on the final values. The resize test lets whole frames do the layout
 * instead. Positions and box() have y pointing up, while pixelRect counts y down from the top of
 * the screen.
 */
#include "platform/ui/UiTestFixture.h"

#include <cmath>

namespace curbside::testing {
namespace {

using UiLayout = UiFixture;

// Position and size are in units of the 1920x1080 reference, the expected rectangle in pixels. The
// rectangle's own matching corner is what sits at the anchor: at the top-right of 1280x720 the
// right edge is at 1280 - 30 * 2/3 = 1260, so x is 1260 - 200 = 1060.
struct ScreenCase {
    const char* what;
    int w, h;
    UiVec2 anchor, pos, size;
    UiPixelRect expect;
};

TEST_F(UiLayout, ReferenceRectsMapToPixelsOnDesktopAndPhoneScreens) {
    const ScreenCase cases[] = {
        // 1280x720 is the reference shrunk by 2/3 in both directions.
        {"desktop, centred", 1280, 720, {0.5f, 0.5f}, {0, 0}, {300, 120}, {540, 320, 200, 80}},
        {"desktop, top-right corner", 1280, 720, {1, 1}, {-30, -60}, {300, 120}, {1060, 40, 200, 80}},
        {"desktop, bottom-left corner", 1280, 720, {0, 0}, {30, 60}, {300, 120}, {20, 600, 200, 80}},
        // A wide phone keeps the reference height; the extra width goes to the sides.
        {"phone, centred", 2400, 1080, {0.5f, 0.5f}, {0, 0}, {300, 120}, {1050, 480, 300, 120}},
        {"phone, top-right corner", 2400, 1080, {1, 1}, {-30, -60}, {300, 120}, {2070, 60, 300, 120}},
        {"phone, bottom-left corner", 2400, 1080, {0, 0}, {30, 60}, {300, 120}, {30, 900, 300, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::setSize(c.w, c.h);
        GameObject* o = object(c.what, nullptr, c.pos, c.size, c.anchor);
        ui->updateLayout();
        const UiPixelRect r = o->getComponent<UiRect>()->pixelRect();
        EXPECT_NEAR(r.x, c.expect.x, 0.01f);
        EXPECT_NEAR(r.y, c.expect.y, 0.01f);
        EXPECT_NEAR(r.w, c.expect.w, 0.01f);
        EXPECT_NEAR(r.h, c.expect.h, 0.01f);
        o->setActive(false);
    }
}

// Two ratios decide the factor: width / 1920 and height / 1080. Expand takes the smaller and
// Shrink the larger; matching goes from width at 0 to height at 1, with the geometric mean at 0.5.
// For 2400x1080 the ratios are 1.25 and 1, so 0.5 gives sqrt(1.25 * 1). The size is passed in, so
// no layout has to run.
TEST(CanvasScale, ModesOnWideAndSquareScreens) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        int w, h;
        float expect;
    } cases[] = {
        {CanvasScaleMode::Expand, 0, 1280, 720, 2.0f / 3.0f},
        {CanvasScaleMode::Expand, 0, 2400, 1080, 1.0f},            // height decides: the design fits
        {CanvasScaleMode::Expand, 0, 2048, 1536, 2048 / 1920.0f},  // a tablet: width decides
        {CanvasScaleMode::Shrink, 0, 2400, 1080, 1.25f},
        {CanvasScaleMode::MatchWidthOrHeight, 1, 2400, 1080, 1.0f},
        {CanvasScaleMode::MatchWidthOrHeight, 0, 2400, 1080, 1.25f},
        {CanvasScaleMode::MatchWidthOrHeight, 0.5f, 2400, 1080, std::sqrt(1.25f)},
        {CanvasScaleMode::ConstantPixelSize, 0, 2400, 1080, 1.0f},
    };
    Engine engine;
    GameObject* o = engine.createObject("c");
    Canvas* canvas = o->addComponent<Canvas>();
    for (const auto& c : cases) {
        canvas->scaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactorFor(c.w, c.h), c.expect, 1e-5f) << int(c.mode) << " " << c.w << "x" << c.h;
    }
}

// At the reference size one unit is one pixel, so the margins can be subtracted directly: 1920 -
// 100 - 300 = 1520 wide and 1080 - 50 - 150 = 880 high.
TEST_F(UiLayout, StretchPivotAndNestingCompose) {
    Screen::setSize(1920, 1080);
    GameObject* panel = engine->createObject("panel", &canvas->transform());
    panel->addComponent<UiRect>()->stretch(100, 50, 300, 150);  // left, bottom, right, top margins
    GameObject* child = engine->createObject("child", &panel->transform());
    UiRect* r = child->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = {1, 0};  // bottom-right of the panel
    r->pivot = {1, 0};
    r->size = {200, 100};
    r->setPosition({-10, 20});
    ui->updateLayout();
    EXPECT_EQ(panel->getComponent<UiRect>()->pixelRect(), (UiPixelRect{100, 150, 1520, 880}));
    // Panel's right edge at x 1620, bottom at y 1030 (screen y down).
    EXPECT_EQ(r->pixelRect(), (UiPixelRect{1410, 910, 200, 100}));
    // The same rectangle with y up, as left, bottom, right, top: the panel's bottom margin of 50
    // plus the offset of 20 gives 70.
    EXPECT_EQ(r->box(), (UiBox{1410, 70, 1610, 170}));
}

// The parent stays centred at (960, 540) and grows to 400x200 around that point. The child's
// centre goes from 50 to 100 units off it, to x 1060, so its 40-wide box starts at 1040.
TEST_F(UiLayout, ScaleGrowsAnObjectAboutItsPivotWithItsChildren) {
    Screen::setSize(1920, 1080);
    GameObject* parent = object("parent", nullptr, {0, 0}, {200, 100});
    GameObject* child = object("child", parent, {50, 0}, {20, 20});
    parent->transform().setLocalScale({2, 2, 1});
    ui->updateLayout();
    EXPECT_EQ(parent->getComponent<UiRect>()->pixelRect(), (UiPixelRect{760, 440, 400, 200}));
    // The child's offset and size double with its parent.
    EXPECT_EQ(child->getComponent<UiRect>()->pixelRect(), (UiPixelRect{1040, 520, 40, 40}));
}

class LayoutCounter : public Behaviour {
public:
    int calls = 0;
    void onLayoutChanged() override { ++calls; }
};

TEST_F(UiLayout, ResizeTellsBehavioursWhoseRectChangedSize) {
    GameObject* fullScreen = engine->createObject("banner", &canvas->transform());
    fullScreen->addComponent<UiRect>()->stretch();
    auto* onFull = fullScreen->addComponent<LayoutCounter>();
    // On a constant-pixel canvas this keeps its size whatever the screen does.
    GameObject* fixedRoot = engine->createObject("FixedCanvas");
    fixedRoot->addComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* fixed = object("fixed", fixedRoot, {0, 0}, {64, 64});
    auto* onFixed = fixed->addComponent<LayoutCounter>();
    // A root rect with no canvas (an SDK's banner holder) still follows the screen.
    GameObject* bare = engine->createObject("bare");
    bare->addComponent<UiRect>()->stretch();
    auto* onBare = bare->addComponent<LayoutCounter>();
    GameObject* hidden = object("hidden", nullptr, {0, 0}, {100, 100});
    auto* onHidden = hidden->addComponent<LayoutCounter>();
    // Stretched, it would change size with the screen, so its zero calls below show that an
    // inactive object is not told.
    hidden->getComponent<UiRect>()->stretch();
    hidden->setActive(false);

    frames(2);
    EXPECT_EQ(onFull->calls, 0) << "the first layout is not a change";
    Screen::setSize(1080, 2400);  // turned to portrait
    frames(1);
    EXPECT_EQ(onFull->calls, 1);
    EXPECT_EQ(onBare->calls, 1);
    EXPECT_EQ(onFixed->calls, 0);
    EXPECT_EQ(onHidden->calls, 0);
    EXPECT_EQ(fullScreen->getComponent<UiRect>()->pixelRect(), (UiPixelRect{0, 0, 1080, 2400}));
    frames(3);
    EXPECT_EQ(onFull->calls, 1) << "no change, no call";
}

}  // namespace
}  // namespace curbside::testing
