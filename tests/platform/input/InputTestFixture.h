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
#include "support/Harness.h"

namespace curbside::testing {

class InputFixture : public EngineTest {
protected:
    void SetUp() override { start({}); }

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

    static bool logHas(std::string_view part) {
        for (const auto& l : Log::lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    EventPump* pump = nullptr;
    InputSystem* input = nullptr;
};

}  // namespace curbside::testing
