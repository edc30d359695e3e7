// The widgets as the player sees them: drawn over the 3D town in a real
// window (skipped without a display; run under xvfb-run).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/host/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGlBackend.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRenderHarness.h"
#include "platform/ui/UiSystem.h"

namespace curbside::testing {
namespace {

struct Area {
    int r = 0, g = 0, b = 0;
};

// Mean colour over a fraction of a rectangle (0..1 across each way).
Area mean(const UiFrame& f, const UiPixelRect& r, float fx0, float fy0, float fx1, float fy1) {
    long sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = int(r.y + r.h * fy0); y < int(r.y + r.h * fy1); ++y)
        for (int x = int(r.x + r.w * fx0); x < int(r.x + r.w * fx1); ++x) {
            auto p = f.at(x, y);
            sr += p[0];
            sg += p[1];
            sb += p[2];
            ++n;
        }
    if (!n) return {};
    return {int(sr / n), int(sg / n), int(sb / n)};
}

GameObject* placed(const char* name, Transform* parent, UiVec2 pos, UiVec2 size) {
    GameObject* o = createObject(name, parent);
    o->addComponent<UiRect>()->place({0.5f, 0.5f}, pos, size);
    return o;
}

// A canvas with one plain panel over the whole 1920 x 1080 reference screen.
GameObject* backdrop(Color c) {
    GameObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = placed("Panel", &canvas->transform(), {0, 0}, {1920, 1080});
    panel->addComponent<Image>()->color = c;
    return panel;
}

TEST(UiRender, ButtonHalfFilledImageAndTextOverTheTown) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(960, 540);  // half the reference size: every canvas unit is half a pixel

    GameObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = placed("Panel", &canvas->transform(), {0, -80}, {1300, 760});
    Image* back = panel->addComponent<Image>();
    back->color = Color(0.08f, 0.1f, 0.16f, 0.92f);
    back->shape = ImageShape::RoundedRect;
    back->cornerRadius = 40;
    back->shadow = true;

    Button* play = placed("PlayBtn", &panel->transform(), {-300, 120}, {480, 180})->addComponent<Button>();
    play->color = Color::rgb8(30, 110, 255);
    play->caption = "PLAY";
    play->addListener([] {}, "Play");

    Image* gauge = placed("Gauge", &panel->transform(), {300, 120}, {440, 120})->addComponent<Image>();
    gauge->color = Color::rgb8(255, 0, 255);
    gauge->setFillAmount(0.5f);

    Text* title = placed("Title", &panel->transform(), {0, -200}, {1100, 180})->addComponent<Text>();
    title->text = "CURBSIDE";
    title->fontSize = 120;
    title->color = Color::yellow();

    win.engine().runFrames(2);
    ASSERT_EQ(Screen::width(), 960);
    UiFrame f = win.capture();
    ASSERT_EQ(f.width, 960);
    const std::string path = win.save(f, "ui_widgets.png");
    SCOPED_TRACE(path);

    // The scene still shows around the panel: sky at the top corner.
    const auto sky = f.at(10, 10);
    EXPECT_GT(sky[2], 150) << "top-left should be sky";

    // The button's face, left of its caption: the button colour (its gradient stays close).
    const UiPixelRect btn = play->gameObject().getComponent<UiRect>()->pixelRect();
    EXPECT_NEAR(btn.w, 240, 0.5f);
    const Area face = mean(f, btn, 0.08f, 0.35f, 0.22f, 0.6f);
    EXPECT_NEAR(face.r, 30, 35);
    EXPECT_NEAR(face.g, 110, 35);
    EXPECT_GT(face.b, 215);

    // The gauge at fill 0.5: left half magenta, right half the panel behind it.
    const UiPixelRect g = gauge->gameObject().getComponent<UiRect>()->pixelRect();
    const Area left = mean(f, g, 0.05f, 0.1f, 0.45f, 0.9f);
    const Area right = mean(f, g, 0.55f, 0.1f, 0.95f, 0.9f);
    EXPECT_GT(left.r, 235);
    EXPECT_LT(left.g, 20);
    EXPECT_GT(left.b, 235);
    EXPECT_LT(right.r, 60);
    EXPECT_LT(right.b, 80);
    // The cut is at the middle, to within a couple of pixels.
    const int midY = int(g.centerY());
    EXPECT_GT(f.at(int(g.centerX()) - 2, midY)[0], 200);
    EXPECT_LT(f.at(int(g.centerX()) + 2, midY)[0], 80);

    // The title: yellow letters with a dark outline inside its rectangle.
    const UiPixelRect t = title->gameObject().getComponent<UiRect>()->pixelRect();
    int yellow = 0, dark = 0;
    for (int y = int(t.y); y < int(t.bottom()); ++y)
        for (int x = int(t.x); x < int(t.right()); ++x) {
            auto p = f.at(x, y);
            if (p[0] > 220 && p[1] > 200 && p[2] < 80) ++yellow;
            if (p[0] < 15 && p[1] < 15 && p[2] < 20) ++dark;
        }
    EXPECT_GT(yellow, 1500);
    EXPECT_GT(dark, 300);
    // And no yellow to either side of the centred word.
    const Area margin = mean(f, t, 0.0f, 0.0f, 0.08f, 1.0f);
    EXPECT_LT(margin.r, 80);
}

TEST(UiRender, RadialFillSweepsClockwiseFromTheTopAndControlsDraw) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(960, 540);
    GameObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = placed("Panel", &canvas->transform(), {0, 0}, {1800, 1000});
    panel->addComponent<Image>()->color = Color(0.1f, 0.1f, 0.12f, 1);

    // A quarter turn clockwise from the top: the top-right quarter only.
    Image* dial = placed("Dial", &panel->transform(), {-500, 150}, {400, 400})->addComponent<Image>();
    dial->color = Color::rgb8(0, 255, 0);
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = FillOrigin::Top;
    dial->setFillAmount(0.25f);
    Image* ring = placed("Ring", &panel->transform(), {0, 150}, {400, 400})->addComponent<Image>();
    ring->color = Color::rgb8(255, 80, 0);
    ring->shape = ImageShape::Ellipse;
    ring->fillMethod = FillMethod::Radial360;
    ring->setFillAmount(0.7f);
    Image* bar = placed("Bar", &panel->transform(), {500, 150}, {400, 80})->addComponent<Image>();
    bar->color = Color::yellow();
    bar->shape = ImageShape::RoundedRect;
    bar->fillMethod = FillMethod::Vertical;
    bar->setFillAmount(0.6f);

    Button* off = placed("Locked", &panel->transform(), {-500, -300}, {360, 140})->addComponent<Button>();
    off->caption = "LOCKED";
    off->interactable = false;
    Button* focusedBtn = placed("Next", &panel->transform(), {0, -300}, {360, 140})->addComponent<Button>();
    focusedBtn->caption = "NEXT";
    focusedBtn->color = Color::rgb8(60, 200, 90);
    Slider* s = placed("Volume", &panel->transform(), {500, -250}, {420, 36})->addComponent<Slider>();
    s->setValue(0.35f);
    Scrollbar* sb = placed("Scroll", &panel->transform(), {500, -350}, {420, 24})->addComponent<Scrollbar>();
    sb->setSize(0.3f);
    sb->setValue(0.5f);
    win.ui().navigate(UiNavDirection::Right);
    win.ui().setFocus(focusedBtn);

    win.engine().runFrames(2);
    UiFrame f = win.capture();
    const std::string path = win.save(f, "ui_controls.png");
    SCOPED_TRACE(path);

    const UiPixelRect d = dial->gameObject().getComponent<UiRect>()->pixelRect();
    auto green = [&](float fx, float fy) { return f.at(int(d.x + d.w * fx), int(d.y + d.h * fy))[1] > 200; };
    EXPECT_TRUE(green(0.75f, 0.25f));   // top right
    EXPECT_TRUE(green(0.95f, 0.05f));   // its corner: the sweep follows the rectangle
    EXPECT_FALSE(green(0.25f, 0.25f));  // top left
    EXPECT_FALSE(green(0.75f, 0.75f));  // bottom right
    EXPECT_FALSE(green(0.25f, 0.75f));
    EXPECT_TRUE(focusedBtn->focused());
}

TEST(UiRender, SoftShadowIsAsDarkAsItsLayersUnderTheShapeAndFadesOutward) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(1920, 1080);  // the reference size: a canvas unit is a pixel
    GameObject* panel = backdrop(Color::rgb8(200, 200, 200));
    Image* card = placed("Card", &panel->transform(), {0, 0}, {400, 200})->addComponent<Image>();
    card->color = Color::rgb8(40, 90, 200);
    card->shape = ImageShape::RoundedRect;
    card->cornerRadius = 20;
    card->shadow = true;

    win.engine().runFrames(2);
    UiFrame f = win.capture();
    const std::string path = win.save(f, "ui_soft_shadow.png");
    SCOPED_TRACE(path);

    const UiPixelRect c = card->gameObject().getComponent<UiRect>()->pixelRect();
    const int x = int(c.centerX()), bottom = int(c.bottom());
    // Dropped 6 px and spread 7.2 px past its shape; six layers of 0.35 / 6 * 1.6
    // alpha each are over the pixels the dropped shape covers.
    const double under = 200.0 * std::pow(1.0 - 0.35 / 6 * 1.6, 6);
    EXPECT_NEAR(f.at(x, bottom + 3)[0], under, 6);
    // Lighter outward, step by step, and gone past the spread.
    int last = f.at(x, bottom + 6)[0];
    for (int y = bottom + 7; y <= bottom + 13; ++y) {
        EXPECT_GE(f.at(x, y)[0], last) << "row " << y - bottom << " below the shape";
        last = f.at(x, y)[0];
    }
    EXPECT_GT(f.at(x, bottom + 10)[0], under + 20);
    EXPECT_NEAR(f.at(x, bottom + 15)[0], 200, 2);
    // Beside the shape the shadow spreads less far than below it (no drop sideways).
    EXPECT_NEAR(f.at(int(c.right()) + 9, int(c.centerY()))[0], 200, 2);
    EXPECT_LT(f.at(int(c.right()) + 2, int(c.centerY()))[0], 190);
    // Above the shape there is no shadow at all: it is dropped by more than it spreads.
    EXPECT_NEAR(f.at(x, int(c.y) - 3)[0], 200, 2);
}

TEST(UiRender, AButtonShadowShowsThroughATranslucentFaceAndBelowAnOpaqueOne) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(1920, 1080);
    GameObject* panel = backdrop(Color::rgb8(200, 200, 200));
    auto button = [&](const char* name, float x, float alpha, bool shadow) {
        Button* b = placed(name, &panel->transform(), {x, 0}, {300, 200})->addComponent<Button>();
        b->color = Color(0.2f, 0.5f, 0.9f, alpha);
        b->shadow = shadow;
        return b;
    };
    Button* opaqueShadowed = button("A", -600, 1, true);
    Button* opaquePlain = button("B", -200, 1, false);
    Button* glassShadowed = button("C", 200, 0.5f, true);
    Button* glassPlain = button("D", 600, 0.5f, false);

    win.engine().runFrames(2);
    UiFrame f = win.capture();
    const std::string path = win.save(f, "ui_button_shadows.png");
    SCOPED_TRACE(path);
    auto rectOf = [](Button* b) { return b->gameObject().getComponent<UiRect>()->pixelRect(); };
    auto centre = [&](Button* b) { return f.at(int(rectOf(b).centerX()), int(rectOf(b).centerY())); };
    // An opaque face looks the same with or without a shadow under it...
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(centre(opaqueShadowed)[c], centre(opaquePlain)[c], 2) << "channel " << c;
    // ...and the shadow shows below it: six layers of 0.4 / 6 * 1.6 over the drop.
    const UiPixelRect a = rectOf(opaqueShadowed);
    EXPECT_NEAR(f.at(int(a.centerX()), int(a.bottom()) + 4)[0], 200.0 * std::pow(1.0 - 0.4 / 6 * 1.6, 6), 8);
    EXPECT_NEAR(f.at(int(rectOf(opaquePlain).centerX()), int(a.bottom()) + 4)[0], 200, 2);
    // Through a half-transparent face the whole shadow is seen.
    EXPECT_LT(centre(glassShadowed)[0] + 15, centre(glassPlain)[0]);
}

// Panels, faces, gradients, discs and shadows are drawn without reading the
// glyph atlas; the picture is the one the atlas program gives for the same
// triangles, and text still goes through the atlas.
TEST(UiRender, FlatShapesSkipTheAtlasAndLookTheSameAsThroughIt) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(960, 540);
    GameObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = placed("Panel", &canvas->transform(), {0, 0}, {1500, 800});
    Image* back = panel->addComponent<Image>();
    back->color = Color(0.1f, 0.12f, 0.2f, 0.85f);
    back->shape = ImageShape::RoundedRect;
    back->cornerRadius = 50;
    back->shadow = true;
    Image* disc = placed("Disc", &panel->transform(), {-450, -150}, {300, 300})->addComponent<Image>();
    disc->color = Color(0.9f, 0.6f, 0.1f, 0.7f);
    disc->shape = ImageShape::Ellipse;
    disc->shadow = true;
    Image* bar = placed("Bar", &panel->transform(), {250, -200}, {600, 120})->addComponent<Image>();
    bar->color = Color::rgb8(40, 180, 60);
    bar->shape = ImageShape::RoundedRect;
    bar->cornerRadius = 60;
    bar->gradient = true;
    bar->outlineWidth = 4;
    bar->outlineColor = Color::black(0.6f);
    Button* go = placed("Go", &panel->transform(), {0, 200}, {420, 200})->addComponent<Button>();
    go->color = Color::rgb8(220, 60, 40);
    go->caption = "GO";

    win.engine().runFrames(2);
    ImGuiPainter* painter = win.ui().painter();
    ASSERT_NE(painter, nullptr);
    // Both pictures draw the caption's outline the same way: the one pass,
    // not copies in one and the pass in the other once the channel lands.
    painter->waitForOutlineChannel();
    const UiFrame flat = win.capture();
    const UiGlBackend::Stats split = painter->gl().lastFrame();
    painter->gl().setFlatPath(false);
    const UiFrame sampled = win.capture();
    const UiGlBackend::Stats plain = painter->gl().lastFrame();
    painter->gl().setFlatPath(true);
    SCOPED_TRACE(win.save(flat, "ui_flat_path.png"));
    SCOPED_TRACE(win.save(sampled, "ui_flat_path_reference.png"));

    EXPECT_GT(split.flatTriangles, 50);
    // Only the caption's two glyphs need the atlas: their shadow, outline and fill.
    EXPECT_GT(split.texturedTriangles, 0);
    EXPECT_LE(split.texturedTriangles, 2 * 2 * (1 + 8 + 1));
    EXPECT_EQ(plain.flatTriangles, 0);
    EXPECT_EQ(plain.texturedTriangles, split.flatTriangles + split.texturedTriangles);
    ASSERT_EQ(flat.rgba.size(), sampled.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < flat.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(flat.rgba[i]) - int(sampled.rgba[i])));
    EXPECT_LE(worst, 2);
}

// Rounded corners and discs are cut out per pixel: each covers its area
// (corners taken off) to within a fraction of its rim, with a rim a pixel
// or two soft rather than a staircase.
TEST(UiRender, RoundedCornersAndDiscsCoverTheirAreaWithASoftRim) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(1920, 1080);  // a canvas unit is a pixel
    GameObject* panel = backdrop(Color(0, 0, 0, 1));
    auto shape = [&](const char* name, float x, UiVec2 size, ImageShape kind, float radius) {
        Image* i = placed(name, &panel->transform(), {x, 0}, size)->addComponent<Image>();
        i->color = Color::white();
        i->shape = kind;
        i->cornerRadius = radius;
        return i->gameObject().getComponent<UiRect>();
    };
    struct Case {
        const char* what;
        UiRect* rect;
        double area, rim;
    };
    const float kPiF = 3.14159265f;
    const Case cases[] = {
        {"ellipse 400x200", shape("Ellipse", -600, {400, 200}, ImageShape::Ellipse, 0), kPiF * 200 * 100, 969},
        {"circle 150", shape("Circle", -150, {150, 150}, ImageShape::Ellipse, 0), kPiF * 75 * 75, kPiF * 150},
        {"rounded 400x300 r60", shape("Rounded", 350, {400, 300}, ImageShape::RoundedRect, 60),
         400.0 * 300 - (4 - kPiF) * 60 * 60, 2 * kPiF * 60},
        {"pill 300x80", shape("Pill", 750, {300, 80}, ImageShape::RoundedRect, 40), 220.0 * 80 + kPiF * 40 * 40,
         2 * kPiF * 40},
    };
    win.engine().runFrames(2);
    ASSERT_EQ(Screen::width(), 1920);
    const UiFrame f = win.capture();
    SCOPED_TRACE(win.save(f, "ui_shapes_coverage.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double covered = 0;
        int soft = 0;
        const UiPixelRect r = c.rect->pixelRect();
        ASSERT_NEAR(r.w * r.h, c.rect->size.x * c.rect->size.y, 1);
        for (int y = int(r.y) - 3; y < int(r.bottom()) + 3; ++y)
            for (int x = int(r.x) - 3; x < int(r.right()) + 3; ++x) {
                const int v = f.at(x, y)[0];
                covered += v / 255.0;
                soft += v > 20 && v < 235;
            }
        EXPECT_NEAR(covered, c.area, c.rim * 0.3);
        EXPECT_GT(soft, c.rim * 0.3) << "the rim should be smoothed";
        EXPECT_LT(soft, c.rim * 2.5) << "the rim should be about a pixel wide";
    }
    // A rounded corner is cut away; its straight edges next to it are not.
    const UiPixelRect r = cases[2].rect->pixelRect();
    EXPECT_LT(f.at(int(r.x) + 4, int(r.y) + 4)[0], 10);
    EXPECT_GT(f.at(int(r.x) + 70, int(r.y) + 1)[0], 245);
    EXPECT_GT(f.at(int(r.x) + 1, int(r.y) + 70)[0], 245);
    EXPECT_GT(f.at(int(r.x) + 20, int(r.y) + 20)[0], 245);  // inside the arc: 28 px from its centre of 60
}

// Outlined text draws its outline in one pass from the atlas's distance
// channel: the same dark ring round the letters, to within a pixel's
// softness, as the ring of offset copies it stands in for.
TEST(UiRender, OneOutlinePassCoversWhatTheRingOfCopiesDid) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    UiWindow win;
    win.open(1920, 1080);
    GameObject* panel = backdrop(Color::rgb8(200, 200, 200));
    struct Case {
        const char* what;
        float size, outline;
        Text* text = nullptr;
    } cases[] = {
        {"caption size, 3 px", 40, 3},
        {"title size, 3 px", 120, 3},
        {"big, 5 px", 90, 5},
    };
    float y = -300;
    for (Case& c : cases) {
        c.text = placed(c.what, &panel->transform(), {0, y}, {1500, c.size * 1.6f})->addComponent<Text>();
        c.text->text = "PARK 42 &Wy";
        c.text->fontSize = c.size;
        c.text->outlineWidth = c.outline;
        c.text->shadowOffset = 0;
        y += c.size * 1.6f + 40;
    }
    win.engine().runFrames(2);
    ImGuiPainter* painter = win.ui().painter();
    ASSERT_NE(painter, nullptr);
    painter->waitForOutlineChannel();
    const UiFrame onePass = win.capture();
    const int onePassGlyphTris = painter->gl().lastFrame().texturedTriangles;
    painter->setOutlineFromAtlas(false);
    const UiFrame copies = win.capture();
    const int copiesGlyphTris = painter->gl().lastFrame().texturedTriangles;
    painter->setOutlineFromAtlas(true);
    SCOPED_TRACE(win.save(onePass, "ui_outline_one_pass.png"));
    SCOPED_TRACE(win.save(copies, "ui_outline_copies.png"));

    // Outline and letters: two passes of the glyphs for each line, where the
    // copies were 8 round the first two and 16 round the thicker third, and
    // the letters.
    EXPECT_EQ(onePassGlyphTris * ((8 + 1) + (8 + 1) + (16 + 1)), copiesGlyphTris * (2 + 2 + 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UiPixelRect r = c.text->gameObject().getComponent<UiRect>()->pixelRect();
        int darkOne = 0, darkCopies = 0, disagree = 0;
        long diff = 0, n = 0;
        for (int py = int(r.y); py < int(r.bottom()); ++py)
            for (int px = int(r.x); px < int(r.right()); ++px) {
                const int a = onePass.at(px, py)[0], b = copies.at(px, py)[0];
                darkOne += a < 60;
                darkCopies += b < 60;
                disagree += (a < 60 && b > 150) || (b < 60 && a > 150);
                diff += std::abs(a - b);
                ++n;
            }
        ASSERT_GT(darkCopies, 500);
        EXPECT_NEAR(darkOne, darkCopies, darkCopies * 0.15);
        EXPECT_LT(disagree, darkCopies * 0.04) << "dark in one picture where the other is light";
        EXPECT_LT(double(diff) / double(n), 4.0);
    }
}

}  // namespace
}  // namespace curbside::testing
