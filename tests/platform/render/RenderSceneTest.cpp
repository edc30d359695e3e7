/*
 * Draws scenes in a real window and judges them by the pixels that captureFrame() returns, by the
 * counters in stats() and by what reaches the game. frames() advances the engine and draws, while
 * captureFrame() draws again with the settings of that moment, so a test can change one setting
 * between two captures and compare them. Window events are injected through the pump instead of
 * waiting for the desktop to send them. The pixel helpers, the window set-up and the town come
 * from the shared header.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/host/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/RenderTestScene.h"

namespace curbside::testing {

namespace {

// The size is set in the constructor because GoogleTest runs SetUp after it, and SetUp reads width
// and height when it opens the window.
class RenderScene : public WindowedTest {
protected:
    RenderScene() {
        width = 640;
        height = 360;
    }
};

TEST_F(RenderScene, TownShowsSkyAboveAndGroundBelow) {
    Camera* cam = buildTown();
    frames();
    FrameImage img = render->captureFrame();
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);
    ASSERT_TRUE(RenderSystem::writePng((outputDir() / "town.png").string(), img));

    // Not blank: many distinct colours.
    std::set<int> colours;
    // Looks at every third pixel in both directions: 214 by 120 samples in a 640 by 360 picture,
    // enough to tell a scene from a blank one.
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            Rgb p = pixel(img, x, y);
            // Dividing by 8 leaves five bits per channel, so slight shading differences fall
            // together. The three are packed into one key: (210, 40, 40) becomes 26, 5 and 5,
            // which gives 26789.
            colours.insert((p.r / 8) << 10 | (p.g / 8) << 5 | (p.b / 8));
        }
    EXPECT_GT(colours.size(), 60u);

    // Sky at the top: blue over red.
    Rgb sky = meanColor(img, 0, 0, img.width, 8);
    // Row 0 is the top of the picture, so the first eight rows should hold nothing but sky.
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

// The cheap look draws the 3D view smaller and scales it up: the whole window
// must still show the same scene in the same place, only softer.
TEST_F(RenderScene, AScaledDownViewFillsTheWindowWithTheSameScene) {
    buildTown();
    // Multisampling is off for both captures, so the scale is the only setting that differs
    // between them.
    render->settings().msaaSamples = 0;
    render->settings().renderScale = 1.0f;
    frames();
    FrameImage full = render->captureFrame();
    render->settings().renderScale = 0.5f;
    // No frames() call in between: the capture draws anew with the changed scale, and the engine
    // has not moved the scene on, so the two pictures can be compared.
    FrameImage half = render->captureFrame();
    ASSERT_TRUE(RenderSystem::writePng((outputDir() / "town-half-scale.png").string(), half));
    ASSERT_EQ(half.width, width);
    ASSERT_EQ(half.height, height);

    // Without this check a setting that did nothing would pass all the comparisons below, as the
    // pictures would be identical.
    EXPECT_NE(full.rgba, half.rgba) << "the scale was not applied";
    // Every band of the window, its edges included, matches the full-size picture.
    const int bw = width / 4, bh = height / 4;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            Rgb a = meanColor(full, bx * bw, by * bh, (bx + 1) * bw, (by + 1) * bh);
            Rgb b = meanColor(half, bx * bw, by * bh, (bx + 1) * bw, (by + 1) * bh);
            EXPECT_NEAR(a.r, b.r, 10) << "block " << bx << "," << by;
            EXPECT_NEAR(a.g, b.g, 10) << "block " << bx << "," << by;
            EXPECT_NEAR(a.b, b.b, 10) << "block " << bx << "," << by;
        }
    Rgb sky = meanColor(half, 0, 0, half.width, 8);
    EXPECT_GT(sky.b, sky.r + 30);
    Rgb ground = meanColor(half, half.width - 20, half.height - 10, half.width, half.height);
    EXPECT_GT(ground.g, ground.r + 20);
}

TEST_F(RenderScene, WithoutSunShadowsNoShadowPassIsDrawnAndNothingIsDarkened) {
    buildTown();
    render->settings().msaaSamples = 0;
    render->settings().sunShadows = true;
    frames();
    FrameImage shadowed = render->captureFrame();
    // Read before the next capture, because the counters then describe the newer frame.
    const int shadowedCalls = render->stats().drawCalls;
    render->settings().sunShadows = false;
    FrameImage plain = render->captureFrame();
    const int plainCalls = render->stats().drawCalls;

    EXPECT_LT(plainCalls, shadowedCalls) << "the shadow map was still drawn";
    // Shadows only darken: without them no pixel gets darker, and some get lighter.
    long lighter = 0, darker = 0;
    // Steps through RGBA pixels four bytes at a time and leaves alpha out. The difference is
    // summed over three channels, so the limit of 30 is about 10 levels per channel.
    for (size_t i = 0; i + 3 < plain.rgba.size(); i += 4) {
        int d = (plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2]) -
            (shadowed.rgba[i] + shadowed.rgba[i + 1] + shadowed.rgba[i + 2]);
        if (d > 30) ++lighter;
        if (d < -30) ++darker;
    }
    EXPECT_GT(lighter, 200);
    // Zero is required here, while the lighter pixels need only pass a count: one clearly darker
    // pixel already shows that the setting changed more than shadows.
    EXPECT_EQ(darker, 0);
}

// A renderer started at Low has made nothing for sun shadows (no shadow map,
// no depth program, no shadow code in the lit shader); switching them on
// later must still draw them, and the shadow-free shader must draw exactly
// what the shadowed one draws where no shadow falls.
class RenderStartedLow : public RenderScene {
protected:
    // The variable must be set before the base SetUp, which creates the renderer, and is removed
    // afterwards so that later tests in the same process are not affected. When the base skips for
    // lack of a display, it returns only from itself, so the removal still runs.
    void SetUp() override {
        ::setenv("CURBSIDE_QUALITY", "low", 1);
        RenderScene::SetUp();
        ::unsetenv("CURBSIDE_QUALITY");
    }
};

TEST_F(RenderStartedLow, ShadowsSwitchedOnLaterAreDrawnAndTheShadowFreeShaderMatchesTheShadowedOne) {
    // Confirms that the low quality took hold. Otherwise the renderer would have had its shadow
    // parts from the start and the test would prove nothing.
    ASSERT_FALSE(render->settings().sunShadows);
    buildTown();
    render->settings().msaaSamples = 0;
    frames();
    FrameImage plain = render->captureFrame();

    render->settings().sunShadows = true;  // built now, at its first use
    FrameImage shadowed = render->captureFrame();
    long darker = 0, lighter = 0;
    for (size_t i = 0; i + 3 < plain.rgba.size(); i += 4) {
        int d = (shadowed.rgba[i] + shadowed.rgba[i + 1] + shadowed.rgba[i + 2]) -
            (plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2]);
        if (d < -30) ++darker;
        if (d > 30) ++lighter;
    }
    EXPECT_GT(darker, 200) << "no shadows after switching them on";
    EXPECT_EQ(lighter, 0);

    // The shadowed shader with nothing casting (the sun's shadows off) draws
    // what the shadow-free one drew.
    Light::active()->shadows = false;
    FrameImage unlitShadows = render->captureFrame();
    // Compared byte for byte, with no tolerance: the two shaders have to agree exactly where no
    // shadow falls.
    EXPECT_EQ(unlitShadows.rgba, plain.rgba);
    // Now the other way round: the light may cast again but the setting is off, and the picture
    // must return to the first one.
    render->settings().sunShadows = false;
    Light::active()->shadows = true;
    EXPECT_EQ(render->captureFrame().rgba, plain.rgba);
}

}  // namespace
}  // namespace curbside::testing

namespace curbside::testing {
namespace {

// The pixels found by findRed: how many there are and their mean position in picture coordinates,
// with y counted down from the top. With a count of 0 the means stay 0 and say nothing, so check
// the count first.
struct RedBlob {
    int count = 0;
    float meanX = 0, meanY = 0;
};

RedBlob findRed(const FrameImage& img) {
    RedBlob b;
    double sx = 0, sy = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgb p = pixel(img, x, y);
            // Strict enough that only nearly pure red passes. The town's car paint, 40 in green
            // and blue, would pass in full light, so the scene searched must hold no other red
            // thing.
            if (p.r > 180 && p.g < 60 && p.b < 60) {
                ++b.count;
                sx += x;
                sy += y;
            }
        }
    if (b.count) {
        b.meanX = static_cast<float>(sx / b.count);
        b.meanY = static_cast<float>(sy / b.count);
    }
    return b;
}

class Handedness : public WindowedTest {};

TEST_F(Handedness, ObjectsLandOnTheirSideOfTheScreen) {
    GameObject* camObj = createObject("Cam");
    Camera* cam = camObj->addComponent<Camera>();
    // A plain black background keeps the sky out of the search for red.
    cam->clear = CameraClear::SolidColor;
    cam->backgroundColor = Color::black();
    GameObject* box = MeshKit::createShape("Box", MeshKit::box({1, 1, 1}), Color::red());
    // This scene has no light of its own, and unlit keeps each face at the same flat red, so all
    // visible faces count towards the blob.
    box->getComponent<MeshRenderer>()->material().unlit = true;
    struct Case {
        const char* what;
        Vec3 at;
        bool right, top;
    };
    // The camera stands at y 0.5, so a box at y 0 falls below the middle of the picture and one at
    // 2.5 above it. At equal heights the vertical check would hang on rounding.
    const Case cases[] = {
        {"+x, looking along +z", {3, 0, 10}, true, false},
        {"-x, looking along +z", {-3, 0, 10}, false, false},
        {"+y is the top of the screen", {3, 2.5f, 10}, true, true},
    };
    for (const Case& c : cases) {
        box->transform().setPosition(c.at);
        cam->transform().setPosition({0, 0.5f, 0});
        FrameImage img = render->captureFrame();
        RedBlob blob = findRed(img);
        // Has to hold before the means are used, as an empty blob reports position 0, 0, which
        // would look like the top left corner.
        ASSERT_GT(blob.count, 50) << c.what;
        EXPECT_EQ(blob.meanX > img.width / 2.0f, c.right) << c.what << " at x " << blob.meanX;
        EXPECT_EQ(blob.meanY < img.height / 2.0f, c.top) << c.what << " at y " << blob.meanY;
        // The picture agrees with the camera's own projection.
        Vec3 s = cam->worldToScreenPoint(c.at);
        EXPECT_NEAR(blob.meanX, s.x, 6.0f) << c.what;
        // worldToScreenPoint counts y from the bottom and the picture counts rows from the top. In
        // a picture 240 high, a screen y of 90 is row 150. The tolerance allows for the box's
        // depth, which shifts the blob away from the projected centre.
        EXPECT_NEAR(blob.meanY, img.height - s.y, 6.0f) << c.what;
    }
    RenderSystem::writePng((outputDir() / "handedness.png").string(), render->captureFrame());
}

TEST_F(Handedness, ObjectsOutsideTheViewAreCulled) {
    GameObject* camObj = createObject("Cam");
    camObj->addComponent<Camera>();
    MeshKit::createShape("Ahead", MeshKit::box({1, 1, 1}), Color::red())->transform().setPosition({0, 0, 10});
    MeshKit::createShape("Behind", MeshKit::box({1, 1, 1}), Color::red())->transform().setPosition({0, 0, -10});
    MeshKit::createShape("FarLeft", MeshKit::box({1, 1, 1}), Color::red())->transform().setPosition({-60, 0, 10});
    GameObject* hidden = MeshKit::createShape("Hidden", MeshKit::box({1, 1, 1}), Color::red());
    hidden->transform().setPosition({0, 0, 12});
    // A disabled renderer is left out altogether: of the four boxes one is visible and two are
    // culled, and this one is in neither count.
    hidden->getComponent<MeshRenderer>()->setEnabled(false);
    frames();
    EXPECT_EQ(render->stats().visibleObjects, 1);
    EXPECT_EQ(render->stats().culledObjects, 2);
    EXPECT_EQ(render->stats().drawCalls, 1);
    // A box has six faces of two triangles each. With no light in the scene, no shadow pass adds
    // to the single draw call either.
    EXPECT_EQ(render->stats().triangles, 12);
}

TEST_F(RenderScene, FiguresInAWindowArePosedEveryFrameAsSteppingThemPoses) {
    // The reference is stepped by hand with each frame's time; the engine steps the walker.
    GameObject* walker = MeshKit::createPerson("Walker");
    GameObject* reference = MeshKit::createPerson("Reference");
    auto* byEngine = walker->getComponent<Animator>();
    auto* byHand = reference->getComponent<Animator>();
    // Disabled so that the engine does not step it as well, which would move it on twice per
    // frame. Calling step() directly still works.
    byHand->setEnabled(false);
    for (Animator* a : {byEngine, byHand}) {
        a->setBool("Grounded", true);
        a->setFloat("MoveSpeed", 1.4f);
    }
    for (int i = 0; i < 20; ++i) {
        frames();
        // Read after the frame, so this is the same time step that the engine has just used for
        // the walker.
        byHand->step(Time::deltaTime());
    }
    const auto& got = walker->getComponent<SkinnedMeshRenderer>()->bones;
    const auto& want = reference->getComponent<SkinnedMeshRenderer>()->bones;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Exact equality is intended: the same steps in the same order must give the same floats.
        EXPECT_EQ(got[i].pose, want[i].pose) << got[i].name;
        EXPECT_EQ(got[i].joint, want[i].joint) << got[i].name;
    }
    // Two figures that never moved would also match, so this makes sure that the walker has left
    // its rest pose.
    EXPECT_NE(walker->getComponent<SkinnedMeshRenderer>()->bone("LeftUpperLeg")->pose, Quat::identity());
}

class RenderOutput : public WindowedTest {};

TEST_F(RenderOutput, ScreenshotIsWrittenFromTheNextFinishedFrame) {
    buildTown();
    auto path = outputDir() / "screenshot.png";
    // A picture left by an earlier run would make the next check fail and could hide a screenshot
    // that was never written.
    std::filesystem::remove(path);
    render->requestScreenshot(path.string());
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing until the frame is drawn";
    frames();
    ASSERT_TRUE(std::filesystem::exists(path));
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Enough for the PNG signature, the length and type of the first chunk, and then the width at
    // byte 16 and the height at byte 20.
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(head, signature, 8), 0);
    // PNG stores numbers with the highest byte first: 320 is 0, 0, 1, 64, and 1 << 8 | 64 gives
    // 320 again.
    int w = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
    int h = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_TRUE(Log::contains("screenshot written: " + path.string()));
    // A missing folder is reported by the return value; writePng does not create it.
    EXPECT_FALSE(RenderSystem::writePng((outputDir() / "no-such-dir" / "x.png").string(), render->captureFrame()));
}

TEST_F(RenderOutput, OverlaysRunEveryFrameInTheirOrderUntilRemoved) {
    std::vector<std::string> calls;
    render->addOverlay([&] { calls.push_back("ui"); });
    // Added second but runs first, as lower numbers go first. The default order of the "ui"
    // overlay falls between -100 and 10.
    int map = render->addOverlay([&] { calls.push_back("minimap"); }, -100);
    render->addOverlay([&] { calls.push_back("top"); }, 10);
    frames();
    EXPECT_EQ(calls, (std::vector<std::string>{"minimap", "ui", "top"}));
    calls.clear();
    render->removeOverlay(map);
    frames();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "top"}));
    EXPECT_EQ(render->framesDrawn(), 2);
}

// Records focus changes in the order they arrive, so a test can check their number and sequence as
// well as the last state.
class FocusProbe : public Behaviour {
public:
    std::vector<bool> seen;
    void onApplicationFocus(bool focused) override { seen.push_back(focused); }
};

TEST_F(RenderOutput, WindowEventsReachScreenAndBehaviours) {
    EXPECT_EQ(Screen::width(), width);
    EXPECT_EQ(Screen::height(), height);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(render->glRendererName().empty());
    EXPECT_NE(render->sdlWindow(), nullptr);
    EXPECT_NE(render->glContext(), nullptr);

    auto* probe = createObject("Probe")->addComponent<FocusProbe>();
    frames();
    auto* win = static_cast<SDL_Window*>(render->sdlWindow());
    probe->seen.clear();  // the real window may have reported its own focus by now
    // One event is reused for all the injections below; only the fields that change are set again,
    // so the window ID carries over until it is replaced.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(win);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pump->inject(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    pump->inject(e);
    e.window.windowID = SDL_GetWindowID(win) + 100;  // another window's events are not ours
    pump->inject(e);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));

    // Minimised: the game hears it as a focus loss and nothing is drawn until the window is back.
    e.window.windowID = SDL_GetWindowID(win);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    pump->inject(e);
    EXPECT_EQ(probe->seen.back(), false);
    EXPECT_TRUE(render->minimised());
    int64_t drawn = render->framesDrawn();
    // The engine runs five frames while minimised, and the drawn count must not move.
    engine->runFrames(5, 1.0f / 60);
    EXPECT_EQ(render->framesDrawn(), drawn);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    pump->inject(e);
    frames();
    EXPECT_EQ(render->framesDrawn(), drawn + 1);

    // Turning the window on its side makes the screen portrait.
    SDL_SetWindowSize(win, 240, 400);
    // The desktop applies a new size in its own time, so this waits up to about a second, running
    // frames to let the event reach Screen, and stops as soon as the height is right.
    for (int i = 0; i < 100 && Screen::height() != 400; ++i) {
        SDL_Delay(10);
        frames();
    }
    EXPECT_EQ(Screen::width(), 240);
    EXPECT_EQ(Screen::height(), 400);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // The renderer must follow the new size along with Screen, or captures would keep the old one.
    EXPECT_EQ(render->width(), 240);
    FrameImage img = render->captureFrame();
    EXPECT_EQ(img.width, 240);
    EXPECT_EQ(img.height, 400);
}

}  // namespace
}  // namespace curbside::testing
