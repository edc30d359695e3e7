#pragma once
// The menu scene headless: engine, input, UI and audio systems, a fresh
// memory preference store, and a stand-in gameplay scene that takes a few
// frames to build, as the real one does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/menu/MenuScene.h"
#include "game/ads/AdManager.h"
#include "game/audio/MyAudioSettings.h"
#include "game/menu/Menumanager.h"
#include "game/menu/ScrollbarIncrementer.h"
#include "game/progress/PrefKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/EventPump.h"
#include "platform/host/Screen.h"
#include "platform/host/Url.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"

namespace curbside::testing {

class MenuSceneTest : public EngineTest {
protected:
    void SetUp() override {
        Screen::setSize(1920, 1080);
        engine = std::make_unique<Engine>();
        pump = engine->addSystem(std::make_unique<EventPump>(false));
        InputSettings in;
        in.openDevices = false;
        input = engine->addSystem(std::make_unique<InputSystem>(*pump, in));
        ui = engine->addSystem(std::make_unique<UiSystem>(*engine, true));
        engine->addSystem(std::make_unique<AudioSystem>(true));
        engine->registerScene(0, content::menuScene());
        SceneDefinition gameplay;
        gameplay.name = "GameplayStandIn";
        for (int i = 0; i < 3; ++i)
            gameplay.stages.push_back([i] { createObject("GameplayStage" + std::to_string(i)); });
        engine->registerScene(1, std::move(gameplay));
    }

    void TearDown() override {
        ui = nullptr;
        input = nullptr;
        engine.reset();
    }

    /// Loads the menu and runs its first frame.
    void open() {
        engine->loadSceneNow(0);
        frames(1);
    }

    Menumanager* menu() const { return engine->findObjectOfType<Menumanager>(true); }
    Scrollbar* levelScroll() const { return obj("LevelScrollbar")->getComponent<Scrollbar>(); }

    /// Opens the garage from the main menu and selects the free vehicle: the level selection shows.
    void toLevelSelection() {
        ASSERT_TRUE(click("PlayButton"));
        ASSERT_TRUE(click("GarageSelectButton"));
        frames(1);
    }

    EventPump* pump = nullptr;
    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
};

}  // namespace curbside::testing
