// The OpenGL ES 3.0 path that browsers (WebGL 2) and phones take, run here on
// Mesa's ES context: the same town and widgets must come out as on desktop GL,
// at the High level too, whose multisampled scene is resolved into the window
// (ES only allows that between matching formats).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRenderHarness.h"
#include "platform/ui/UiSystem.h"

namespace curbside::testing {
namespace {

struct Drawn {
    UiFrame frame;
    std::string version;
    UiPixelRect panel;
};

Drawn drawTownWithPanel(bool gles, RenderQuality quality) {
    UiWindow win;
    win.open(480, 270, gles);
    win.render().setQuality(quality);
    GameObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = createObject("Panel", &canvas->transform());
    panel->addComponent<UiRect>()->place({0.5f, 0.5f}, {0, 0}, {900, 400});
    Image* back = panel->addComponent<Image>();
    back->color = Color::rgb8(200, 30, 160);
    back->shape = ImageShape::RoundedRect;
    back->cornerRadius = 30;
    GameObject* title = createObject("Title", &panel->transform());
    title->addComponent<UiRect>()->place({0.5f, 0.5f}, {0, 0}, {800, 200});
    Text* text = title->addComponent<Text>();
    text->text = "CURBSIDE";
    text->fontSize = 110;
    text->color = Color::yellow();

    win.engine().runFrames(2);
    Drawn d;
    d.frame = win.capture();
    d.version = win.render().glVersionName();
    d.panel = panel->getComponent<UiRect>()->pixelRect();
    win.save(d.frame, std::string("gles_") + (gles ? "es" : "gl") + "_" + qualityName(quality) + ".png");
    return d;
}

TEST(GlesRender, TownAndWidgetsMatchDesktopGlAtBothQualityLevels) {
    if (!UiWindow::displayAvailable()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
        SCOPED_TRACE(qualityName(q));
        const Drawn gl = drawTownWithPanel(false, q);
        const Drawn es = drawTownWithPanel(true, q);
        EXPECT_EQ(es.version.rfind("OpenGL ES 3", 0), 0u) << "the context is " << es.version;
        EXPECT_EQ(gl.version.find("OpenGL ES"), std::string::npos) << "the desktop context is " << gl.version;
        ASSERT_EQ(es.frame.width, gl.frame.width);
        ASSERT_EQ(es.frame.height, gl.frame.height);

        // Sky at the top, the magenta panel in the middle, yellow letters on it.
        const auto sky = es.frame.at(4, 4);
        EXPECT_GT(sky[2], 150);
        EXPECT_GT(sky[2], sky[0] + 30);
        const auto face = es.frame.at(int(es.panel.x + 12), int(es.panel.centerY()));
        EXPECT_NEAR(face[0], 200, 20);
        EXPECT_LT(face[1], 60);
        int yellow = 0;
        for (int y = int(es.panel.y); y < int(es.panel.bottom()); ++y)
            for (int x = int(es.panel.x); x < int(es.panel.right()); ++x) {
                auto p = es.frame.at(x, y);
                if (p[0] > 220 && p[1] > 200 && p[2] < 80) ++yellow;
            }
        EXPECT_GT(yellow, 400) << "the title's letters";

        // Pixel for pixel the two contexts agree, up to rounding at edges.
        long total = 0;
        int far = 0;
        for (int y = 0; y < es.frame.height; ++y)
            for (int x = 0; x < es.frame.width; ++x) {
                auto a = es.frame.at(x, y), b = gl.frame.at(x, y);
                int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                total += d;
                if (d > 60) ++far;
            }
        const double pixels = double(es.frame.width) * es.frame.height;
        EXPECT_LT(double(total) / pixels, 3.0) << "mean difference per pixel (sum of channels)";
        EXPECT_LT(double(far) / pixels, 0.01) << "pixels that differ clearly";
    }
}

}  // namespace
}  // namespace curbside::testing
