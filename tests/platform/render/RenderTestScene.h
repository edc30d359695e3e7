/*
 * Gives the render tests a window to draw in, a scene to draw and helpers to measure the result.
 * WindowedTest builds the engine first, then the event pump, then the renderer that is handed the
 * pump; the engine owns both systems. buildTown takes no engine, so it has to be called after that
 * set-up. Tests then read captured frames through pixel() and meanColor().
 */
#pragma once
// Shared set-up of the render tests: an engine with a real window (skipped
// when there is no display) and a small town scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/host/EventPump.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/Harness.h"

namespace curbside::testing {

// A DISPLAY that is set but empty counts as no display, the same as one that is unset.
inline bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

/// Where tests leave their pictures for a person to look at.
inline std::filesystem::path outputDir() {
    auto dir = std::filesystem::current_path() / "render_output";
    // Does nothing when the folder is already there, so each test may call this without checking.
    std::filesystem::create_directories(dir);
    return dir;
}

// Channels are held as int, so tests can subtract and add margins without wrapping at 0 or 255.
struct Rgb {
    int r, g, b;
};

// Rows follow one another with four bytes per pixel: at width 320, x 5 and y 2 start at byte (640
// + 5) * 4 = 2580. There is no range check, so x and y must lie inside the picture.
inline Rgb pixel(const FrameImage& img, int x, int y) {
    const uint8_t* p =
        img.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

/// Mean colour of a rectangle of pixels (top-left origin).
inline Rgb meanColor(const FrameImage& img, int x0, int y0, int x1, int y1) {
    // x1 and y1 are exclusive, so passing the width and height reaches the last pixel. The means
    // are rounded down.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = pixel(img, x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    // An empty rectangle gives black instead of dividing by zero.
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

class WindowedTest : public EngineTest {
protected:
    void SetUp() override {
        // Skipping returns from here with the engine still null. The test body is then not run,
        // and resetting a null pointer in TearDown does nothing.
        if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
        engine = std::make_unique<Engine>();
        pump = engine->addSystem(std::make_unique<EventPump>(true));
        WindowOptions opt;
        opt.windowWidth = width;
        opt.windowHeight = height;
        render = engine->addSystem(std::make_unique<RenderSystem>(opt, pump));
    }
    void TearDown() override { engine.reset(); }

    // A derived fixture that wants another size must set these in its constructor, before SetUp
    // opens the window.
    int width = 320, height = 240;
    EventPump* pump = nullptr;
    RenderSystem* render = nullptr;
};

// Green leads red by 54 and blue by 70, which leaves room for lighting in tests that look for
// green ground.
inline Color kGround = Color::rgb8(96, 150, 80);

/// Ground, a road, a red car, a building and the sun; the camera behind the car
/// looking along +z.
inline Camera* buildTown() {
    GameObject* sun = createObject("Sun");
    sun->transform().setEulerAngles({40, 60, 0});
    sun->addComponent<Light>();

    MeshKit::createShape("Ground", MeshKit::plane(400, 400), kGround);
    // Raised one centimetre so that road and ground do not compete for the same depth. White
    // leaves the tinted asphalt unchanged.
    MeshKit::createShape("Road", MeshKit::roadStrip(400, 8, 2), Color::white())
        ->transform()
        .setPosition({-2, 0.01f, 0});
    GameObject* building =
        MeshKit::createShape("Building", MeshKit::building({10, 14, 10}, 4), Color::rgb8(225, 205, 170));
    building->transform().setPosition({11, 0, 22});
    GameObject* shop = MeshKit::createShape("Shop", MeshKit::building({8, 6, 12}, 2), Color::rgb8(170, 200, 220));
    shop->transform().setPosition({-10, 0, 18});
    for (int i = 0; i < 6; ++i) {
        GameObject* t = MeshKit::createShape("Tree", MeshKit::tree(5), Color::white());
        // Alternates between two rows: tree 0 stands at x -6, z 4 and tree 3 at x -8, z 25.
        t->transform().setPosition({-6.0f - static_cast<float>(i % 2) * 2.0f, 0, 4.0f + static_cast<float>(i) * 7.0f});
    }
    CarShapeOptions red;
    red.paint = Color::rgb8(210, 40, 40);
    MeshKit::createCar("Car", red).root->transform().setPosition({-3.8f, 0, 6});
    CarShapeOptions bus;
    bus.bus = true;
    bus.length = 9;
    bus.height = 3;
    bus.width = 2.4f;
    bus.paint = Color::rgb8(245, 190, 30);
    MeshKit::createCar("SchoolBus", bus).root->transform().setPosition({0, 0, 16});
    GameObject* person = MeshKit::createPerson("Passenger");
    person->transform().setPosition({3.5f, 0, 6});
    person->transform().setEulerAngles({0, -60, 0});

    GameObject* cam = createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 3.2f, -3});
    cam->transform().setEulerAngles({10, 0, 0});
    return cam->addComponent<Camera>();
}

}  // namespace curbside::testing
