#pragma once
// A headless engine with the UI system on a 1280x720 screen, and builders for
// the small panels the tests click at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/host/EventPump.h"
#include "platform/host/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"

namespace curbside::testing {

class UiFixture : public EngineTest {
protected:
    void SetUp() override {
        Screen::setSize(1280, 720);
        engine = std::make_unique<Engine>();
        pump = engine->addSystem(std::make_unique<EventPump>(false));
        ui = engine->addSystem(std::make_unique<UiSystem>(*engine, true, pump));
        canvas = engine->createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    void TearDown() override {
        ui = nullptr;
        engine.reset();
    }

    /// An object with a rect centred on `anchor` of its parent (canvas units).
    GameObject* object(const std::string& name, GameObject* parent, UiVec2 pos, UiVec2 size,
                       UiVec2 anchor = {0.5f, 0.5f}) {
        GameObject* o = engine->createObject(name, &(parent ? parent : canvas)->transform());
        o->addComponent<UiRect>()->place(anchor, pos, size);
        return o;
    }
    /// A button whose handler counts its clicks into `*count`.
    Button* button(const std::string& name, GameObject* parent, UiVec2 pos, UiVec2 size, int* count,
                   const std::string& label = "count") {
        Button* b = object(name, parent, pos, size)->addComponent<Button>();
        b->addListener([count] { ++*count; }, label);
        return b;
    }
    void tap(float x, float y, int pointer = 0) {
        ui->injectPointer(x, y, true, pointer);
        ui->injectPointer(x, y, false, pointer);
    }

    EventPump* pump = nullptr;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
};

}  // namespace curbside::testing
