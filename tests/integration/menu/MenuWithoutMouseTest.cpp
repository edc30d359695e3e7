// The whole road from a first start to a running level with only a keyboard,
// and again with only a gamepad (SDL's virtual controller, through SDL's own
// controller events): claim the reward, buy and select a vehicle, pick a level,
// choose the steering and drive off. Focus never strays behind a panel.
#include <SDL2/SDL.h>

#include <functional>

#include "integration/gameplay/GameplaySceneFixture.h"
#include "support/TempDir.h"
#include "platform/input/InputBindings.h"
#include "platform/input/KeyNames.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSelectable.h"

namespace curbside::testing {
namespace {

enum class Press { Up, Down, Left, Right, Select };

class MenuWithoutMouse : public GameplaySceneTest {
protected:
    void TearDown() override {
        if (pad_) SDL_GameControllerClose(pad_);
        if (virtualIndex_ >= 0) SDL_JoystickDetachVirtual(virtualIndex_);
        if (sdl_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GameplaySceneTest::TearDown();
    }

    void startMenu() {
        makeEngine();
        engine->loadSceneNow(0);
        tick(3);
    }

    // Past the reward, through the settings, by keyboard.
    void openControlsPage() {
        Prefs::setInt(PrefKeys::claimcar, 1);
        startMenu();
        choose("SettingsButton");
        tick(3);
        choose("ControlsButton");
        tick(3);
    }
    std::string text(const std::string& name) { return obj(name)->getComponent<Text>()->text; }

    /// A frame, with whatever SDL has to say (the virtual pad) handed to the game first.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (sdl_) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) pump->inject(e);
            }
            frames(1);
        }
    }

    bool openPad() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        sdl_ = true;
        virtualIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0);
        if (virtualIndex_ < 0) return false;
        pad_ = SDL_GameControllerOpen(virtualIndex_);
        return pad_ != nullptr;
    }

    void padButton(SDL_GameControllerButton b) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(pad_);
        SDL_JoystickSetVirtualButton(j, b, SDL_PRESSED);
        tick(2);
        SDL_JoystickSetVirtualButton(j, b, SDL_RELEASED);
        tick(2);
    }

    void padStick(SDL_GameControllerAxis axis, int16_t value) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(pad_);
        SDL_JoystickSetVirtualAxis(j, axis, value);
        tick(2);
        SDL_JoystickSetVirtualAxis(j, axis, 0);
        tick(2);
    }

    void key(const char* name) {
        auto* input = engine->system<InputSystem>();
        input->pressKey(name, true);
        tick(1);
        input->pressKey(name, false);
        tick(1);
    }

    void press(Press p) {
        if (!usePad_) {
            static const char* keys[] = {"Up", "Down", "Left", "Right", "Return"};
            return key(keys[static_cast<int>(p)]);
        }
        switch (p) {
        // Up and down on the left stick, the rest on the d-pad, so both are used.
        case Press::Up: return padStick(SDL_CONTROLLER_AXIS_LEFTY, -30000);
        case Press::Down: return padStick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
        case Press::Left: return padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        case Press::Right: return padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        case Press::Select: return padButton(SDL_CONTROLLER_BUTTON_A);
        }
    }

    std::string focusedName() const {
        UiSelectable* f = ui->focused();
        return f ? f->gameObject().name : "";
    }

    /// Steps the focus toward the control named `name` the way a player would,
    /// looking at where it is on the screen; then presses it.
    void choose(const std::string& name) {
        GameObject* target = engine->find(name);
        ASSERT_NE(target, nullptr) << name << " is not on screen";
        if (!ui->focused()) press(Press::Down);  // the first press shows the focus
        for (int step = 0; step < 30 && focusedName() != name; ++step) {
            ASSERT_NE(ui->focused(), nullptr);
            const UiPixelRect from = ui->focused()->gameObject().getComponent<UiRect>()->pixelRect();
            const UiPixelRect to = target->getComponent<UiRect>()->pixelRect();
            const float dx = to.centerX() - from.centerX(), dy = to.centerY() - from.centerY();
            // Another row first, then along it.
            if (std::fabs(dy) > from.h / 2) press(dy > 0 ? Press::Down : Press::Up);
            else press(dx > 0 ? Press::Right : Press::Left);
        }
        ASSERT_EQ(focusedName(), name);
        press(Press::Select);
    }

    bool adUp() const {
        GameObject* a = engine->find("AdShowing");
        return a && a->activeInHierarchy();
    }
    bool adClosable() const {
        GameObject* x = engine->find("AdCloseButton");
        return x && x->activeInHierarchy();
    }

    /// Frames until `done`, closing with keys or pad whatever advert shows up
    /// in between (its close button comes after a countdown).
    bool waitClosingAds(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (adClosable()) {
                choose("AdCloseButton");
                tick(3);
            }
            if (done()) return true;
            tick(1);
        }
        return done();
    }

    void playTheWholeRoad() {
        startMenu();
        ASSERT_TRUE(shown("ClaimPanel"));
        // The first press lands on the panel's own button, not on the menu behind it.
        press(Press::Down);
        EXPECT_EQ(focusedName(), "ClaimButton");
        press(Press::Down);
        press(Press::Left);
        EXPECT_EQ(focusedName(), "ClaimButton") << "the focus stays inside the panel";
        press(Press::Select);
        EXPECT_EQ(Prefs::getInt(PrefKeys::claimcar), 1);
        tick(90);  // the panel leaves after a second
        ASSERT_FALSE(shown("ClaimPanel"));

        Prefs::setInt(PrefKeys::Cash, 1000);  // as if earned in a few levels
        choose("PlayButton");
        tick(5);
        choose("GarageNextButton");
        tick(5);
        choose("BuyButton");
        tick(5);
        choose("ConfirmBuyButton");  // yes to the question it asks
        tick(5);
        ASSERT_EQ(Prefs::getInt("Vehicle 1"), 1);
        EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 0);
        choose("GarageSelectButton");
        tick(5);
        EXPECT_EQ(Prefs::getInt(PrefKeys::SelectedVehicle), 1);
        choose("Level1Button");
        EXPECT_EQ(Prefs::getInt(PrefKeys::LevelLoad), 1);
        // An advert may come first; the player closes it with the same keys.
        ASSERT_TRUE(waitClosingAds([&] {
            GameObject* p = engine->activeSceneIndex() == 1 ? engine->find("ControlsPanel") : nullptr;
            return p && !adUp();
        }));
        tick(5);
        // The steering choice: the first press shows the focus inside that panel.
        press(Press::Down);
        ASSERT_NE(ui->focused(), nullptr);
        EXPECT_EQ(ui->focused()->gameObject().transform().parent()->gameObject().name, "ControlsPanelBox");
        press(Press::Select);
        tick(5);
        EXPECT_FALSE(shown("ControlsPanel"));
        ASSERT_NE(gm(), nullptr);
        EXPECT_TRUE(gm()->isgame) << "the level clock runs";
    }

    bool usePad_ = false;
    bool sdl_ = false;
    int virtualIndex_ = -1;
    SDL_GameController* pad_ = nullptr;
};

TEST_F(MenuWithoutMouse, KeyboardOnlyFromFirstStartToARunningLevel) { playTheWholeRoad(); }

TEST_F(MenuWithoutMouse, GamepadOnlyFromFirstStartToARunningLevelAndStartPauses) {
    ASSERT_TRUE(openPad()) << SDL_GetError();
    usePad_ = true;
    playTheWholeRoad();
    padButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(shown("PausePanel")) << "Start pauses the level";
    ASSERT_TRUE(waitClosingAds([&] { return !adUp(); }));
    tick(2);
    EXPECT_EQ(focusedName(), "ResumeButton") << "the pause panel's default";
    padButton(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(shown("PausePanel")) << "and Start again resumes";
}

TEST_F(MenuWithoutMouse, TheControlsPageListsTheBindingsInForce) {
    openControlsPage();
    ASSERT_TRUE(shown("ControlsPage"));
    EXPECT_EQ(focusedName(), "ControlsBackButton") << "the page opens on its way out";
    EXPECT_EQ(text("ControlsAction5"), "Change view");
    EXPECT_EQ(text("ControlsKeys5"), "C");
    EXPECT_EQ(text("ControlsPad5"), "Y");
    EXPECT_EQ(text("ControlsPad8"), "D-pad up");
    EXPECT_EQ(text("ControlsKeys0"), "Up, W");
    key("Return");
    tick(2);
    EXPECT_FALSE(shown("ControlsPage"));
    EXPECT_TRUE(shown("SettingsPanel"));
}

// The controls page is the remap screen: a cell pressed waits for the key to bind, Escape keeps what
// was there, steering takes left then right, the stick rows swap, and input.json holds it all after.
TEST_F(MenuWithoutMouse, TheControlsPageRemapsKeysAndSticksIntoInputJson) {
    testing::TempFolder config;
    const char* was = std::getenv("XDG_CONFIG_HOME");
    const std::string before = was ? was : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    openControlsPage();
    auto* input = engine->system<InputSystem>();

    ASSERT_TRUE(click("RemapKeys5"));  // Change view
    EXPECT_EQ(text("ControlsKeys5"), "PRESS A KEY (ESC KEEPS IT)");
    key("V");
    EXPECT_EQ(text("ControlsKeys5"), "V");
    EXPECT_TRUE(input->bindings().keyDoes("View", KeyNames::code("V")));
    EXPECT_FALSE(input->bindings().keyDoes("View", KeyNames::code("C")));

    ASSERT_TRUE(click("RemapKeys6"));  // Pause
    key("Escape");
    EXPECT_EQ(text("ControlsKeys6"), "P") << "Escape keeps the key";

    ASSERT_TRUE(click("RemapKeys2"));  // Steer: left, then right
    key("J");
    EXPECT_EQ(text("ControlsKeys2"), "PRESS THE KEY FOR RIGHT");
    key("L");
    EXPECT_EQ(text("ControlsKeys2"), "J / L");

    ASSERT_TRUE(click("RemapPad2"));  // the sticks swap
    EXPECT_EQ(input->bindings().steerStick, InputBindings::Stick::Right);
    EXPECT_EQ(input->bindings().tiltStick, InputBindings::Stick::Left);
    EXPECT_EQ(text("ControlsPad2"), "Right stick");
    EXPECT_EQ(text("ControlsPad3"), "Left stick");
    EXPECT_FALSE(click("RemapPad0")) << "the pedals stay on the triggers";

    // What a later start reads back is what the page showed.
    InputBindings reread;
    ASSERT_TRUE(reread.loadFile((config.path() / "curbside" / "input.json").string()));
    EXPECT_EQ(reread.toJson(), input->bindings().toJson());
    EXPECT_TRUE(reread.keyDoes("View", KeyNames::code("V")));
    EXPECT_EQ(reread.steerStick, InputBindings::Stick::Right);
    was ? setenv("XDG_CONFIG_HOME", before.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

TEST_F(MenuWithoutMouse, TheExitQuestionStartsOnStaying) {
    Prefs::setInt(PrefKeys::claimcar, 1);
    startMenu();
    engine->system<InputSystem>()->pressBack();
    tick(2);
    ASSERT_TRUE(shown("QuitOptions"));
    key("Down");
    EXPECT_EQ(focusedName(), "QuitNoButton");
    key("Return");
    tick(2);
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_FALSE(shown("QuitOptions"));
}

}  // namespace
}  // namespace curbside::testing
