#include <gtest/gtest.h>
#include <set>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/RenderTestScene.h"

namespace curbside::testing {

namespace {

class RenderScene : public WindowedTest {
protected:
    RenderScene() {
        width = 640;
        height = 360;
    }
};

TEST_F(RenderScene, TownShowsSkyAboveAndGroundBelow) {
    Camera* cam = buildTown();
    engine->frame(1.0f / 60);
    Image img = render->captureFrame();
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);
    ASSERT_TRUE(RenderSystem::writePng((outputDir() / "town.png").string(), img));

    // Not blank: many distinct colours.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            Rgb p = pixel(img, x, y);
            colours.insert((p.r / 8) << 10 | (p.g / 8) << 5 | (p.b / 8));
        }
    EXPECT_GT(colours.size(), 60u);

    // Sky at the top: blue over red.
    Rgb sky = meanColor(img, 0, 0, img.width, 8);
    EXPECT_GT(sky.b, sky.r + 30);
    EXPECT_GT(sky.b, 150);
    // Ground in the bottom right corner, beside the road: green over red and blue.
    Rgb ground = meanColor(img, img.width - 20, img.height - 10, img.width, img.height);
    EXPECT_GT(ground.g, ground.r + 20);
    EXPECT_GT(ground.g, ground.b + 20);
    EXPECT_GT(render->stats().drawCalls, 3);
    EXPECT_EQ(render->stats().cameras, 1);
    (void)cam;
}

} // namespace
} // namespace curbside::testing
