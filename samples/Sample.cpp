/*
 * Takes a sample from command line to exit code. run() parses the options and loads the input
 * script before the engine exists, then adds the platform's systems, registers the sample's build
 * callback as scene 0, loads it and steps frames until something asks to stop. The finish callback
 * comes last, while the engine is still alive, because samples read their scene objects in it. The
 * small add functions serve the build callbacks.
 */
#include "Sample.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

#include "platform/app/FramePacer.h"
#include "platform/app/Options.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshKit.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace curbside::samples {

namespace {

struct SampleOptions {
    AppOptions app;
    double seconds = 0;
    std::string inputScript;
};

// The whole text has to be a number above zero: "2.5" passes, while "2.5s", "0" and an empty
// argument fail. out is written even on failure.
bool positive(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out > 0;
}

// False (with the message printed) when the line cannot be read.
bool parse(int argc, char** argv, const std::string& name, SampleOptions& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option in last place has no value, so a lone "--screenshot" falls through to the
        // usage message, as does "--seconds 0".
        bool hasValue = i + 1 < argc;
        if (arg == "--headless") out.app.headless = true;
        else if (arg == "--seconds" && hasValue && positive(argv[i + 1], out.seconds)) ++i;
        else if (arg == "--screenshot" && hasValue) out.app.screenshot = argv[++i];
        else if (arg == "--input-script" && hasValue) out.inputScript = argv[++i];
        else {
            std::fprintf(stderr,
                         "%s: cannot use '%s'\nusage: %s [--headless] [--seconds S] [--screenshot FILE] "
                         "[--input-script FILE]\n",
                         name.c_str(), arg.c_str(), name.c_str());
            return false;
        }
    }
    // 0 stands for no limit; a headless run has no window to close, so it gets 5 seconds.
    if (out.app.headless && out.seconds <= 0) out.seconds = 5;
    return true;
}

}  // namespace

void addSun() {
    GameObject* sun = createObject("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    sun->addComponent<Light>();
}

Camera* addCamera(Vec3 eye, Vec3 target) {
    GameObject* eyeObject = createObject("Camera");
    eyeObject->tag = "MainCamera";
    eyeObject->transform().setPosition(eye);
    eyeObject->transform().lookAt(target);
    return eyeObject->addComponent<Camera>();
}

GameObject* addGround(float size) {
    GameObject* ground = MeshKit::createShape("Ground", MeshKit::plane(size, size), Color::rgb8(118, 124, 120));
    auto* box = ground->addComponent<BoxCollider>();
    box->size = {size, 1, size};
    box->center = {0, -0.5f, 0};
    return ground;
}

int run(int argc, char** argv, const Sample& sample) {
    SampleOptions o;
    if (!parse(argc, argv, sample.name, o)) return 2;
    std::unique_ptr<ScriptedInput> script;
    if (!o.inputScript.empty()) {
        ScriptedInput::Parsed parsed = ScriptedInput::load(o.inputScript);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", sample.name.c_str(), parsed.error.c_str());
            return 2;
        }
        script = std::make_unique<ScriptedInput>(std::move(parsed.commands));
    }
    try {
        // Headless, the UI still lays out at this size, so pointers and clicks land as in a window.
        Screen::setSize(o.app.windowWidth, o.app.windowHeight);
        Engine engine;
        PlatformSystems systems = addPlatformSystems(engine, o.app);
        if (script) systems.input->setScript(std::move(script));
        UiSystem* ui = systems.ui;
        ScriptedInput::setClickHandler([ui](const std::string& button) { return ui->clickByName(button); });

        engine.registerScene(0, {sample.name, {[&] { sample.build(engine, systems); }}});
        engine.loadSceneNow(0);

        FramePacer pacer;
        auto last = std::chrono::steady_clock::now();
        while (!engine.quitRequested() && !Input::backPressed()) {
            // Unscaled time keeps the limit independent of the time scale, and 1e-9 absorbs
            // rounding that would leave the clock a hair short and cost an extra frame.
            if (o.seconds > 0 && engine.unscaledTime() + 1e-9 >= o.seconds) break;
            // Headless keeps this fixed step, so game time does not depend on the machine's speed;
            // a window replaces it with the time measured since the last pass.
            float dt = o.app.frameTime;
            if (!o.app.headless) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine.frame(dt);
            if (!o.app.headless)
                std::this_thread::sleep_until(
                    pacer.frameShown(std::chrono::steady_clock::now(), systems.render->refreshRate()));
        }
        if (!o.app.screenshot.empty() && !o.app.headless) {
            // The request needs one more frame to be drawn, so the picture shows the frame after
            // the loop's last.
            systems.render->requestScreenshot(o.app.screenshot);
            engine.frame(o.app.frameTime);
        }
        // The handler holds the UI system by raw pointer and is set through a static call, so it
        // is taken back before the block that owns the engine ends.
        ScriptedInput::setClickHandler(nullptr);
        return sample.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: cannot run: %s\n", sample.name.c_str(), e.what());
        return 1;
    }
}

}  // namespace curbside::samples
