#pragma once
// A headless engine with the event pump and the input system, stepped at 60
// frames a second, the way the game runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/EventPump.h"
#include "platform/host/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

namespace curbside::testing {

class InputFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Log::clear();
        screenW_ = Screen::width();
        screenH_ = Screen::height();
        start({});
    }
    void TearDown() override {
        ScriptedInput::setClickHandler(nullptr);
        Screen::setSize(screenW_, screenH_);  // touch and tilt tests set their own
    }

    void start(InputSettings settings) {
        input = nullptr;
        engine.reset();
        engine = std::make_unique<Engine>();
        pump = engine->addSystem(std::make_unique<EventPump>(false));
        settings.openDevices = false;  // whatever is plugged into this machine stays out of it
        input = engine->addSystem(std::make_unique<InputSystem>(*pump, settings));
    }

    void script(std::string_view text) {
        auto parsed = ScriptedInput::parse(text, "test.txt");
        ASSERT_EQ(parsed.error, "");
        input->setScript(std::make_unique<ScriptedInput>(std::move(parsed.commands)));
    }

    void frames(int n = 1) { engine->runFrames(n, kFrame); }

    static bool logHas(std::string_view part) {
        for (const auto& l : Log::lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<Engine> engine;
    EventPump* pump = nullptr;
    InputSystem* input = nullptr;

private:
    int screenW_ = 0, screenH_ = 0;
};

} // namespace curbside::testing
