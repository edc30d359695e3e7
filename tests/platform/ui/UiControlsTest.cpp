// Reaching controls without a pointer: by name (scripts, --list-controls) and
// by keyboard or gamepad focus, through the events the platform delivers.
#include <SDL2/SDL.h>

#include "platform/ui/Slider.h"
#include "platform/ui/UiTestFixture.h"

namespace curbside::testing {
namespace {

using UiByName = UiFixture;

// A press by name needs an object of that exact name whose button is interactable and active, its
// parents included. The return value tells whether a press happened and the counters whether a
// handler ran, so both are checked.
TEST_F(UiByName, ClickByNamePressesOnlyAnActiveInteractableButton) {
    GameObject* menu = object("MainMenu", nullptr, {0, 0}, {800, 600});
    int play = 0, settings = 0;
    Button* playBtn = button("Play", menu, {0, 100}, {300, 100}, &play);
    button("Settings", menu, {0, -100}, {300, 100}, &settings);
    object("NotAButton", menu, {0, 0}, {10, 10});

    EXPECT_TRUE(ui->clickByName("Play"));
    EXPECT_EQ(play, 1);
    EXPECT_FALSE(ui->clickByName("NotAButton"));
    EXPECT_FALSE(ui->clickByName("Nope"));
    EXPECT_FALSE(ui->clickByName("play")) << "names are case-sensitive";
    playBtn->interactable = false;
    EXPECT_FALSE(ui->clickByName("Play"));
    // The button is made usable again before its menu is hidden, so the next refusals can come
    // from the inactive parent alone.
    playBtn->interactable = true;
    menu->setActive(false);
    EXPECT_FALSE(ui->clickByName("Play"));
    EXPECT_FALSE(ui->clickByName("Settings"));
    EXPECT_EQ(play, 1);
    EXPECT_EQ(settings, 0);

    // Of two buttons with one name, the live one is pressed.
    int other = 0;
    // The first Play is still under the hidden menu, so its counter stays at 1 while the new one
    // goes to 1.
    button("Play", nullptr, {0, 0}, {100, 100}, &other);
    EXPECT_TRUE(ui->clickByName("Play"));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(play, 1);
}

// The list has one entry per listener, and a button without listeners still gets one with an empty
// label: two for Level3 and one for Unbound make three. Hidden and greyed-out buttons are listed
// too, with separate flags for the two states.
TEST_F(UiByName, ListControlsNamesEveryButtonWithItsHandlers) {
    GameObject* levels = object("LevelSelection", nullptr, {0, 0}, {800, 600});
    Button* b = object("Level3", levels, {0, 0}, {100, 100})->addComponent<Button>();
    b->addListener([] {}, "PlayButtonSound");
    b->addListener([] {}, "levelselection(2)");
    object("Unbound", levels, {0, 0}, {100, 100})->addComponent<Button>()->interactable = false;
    levels->setActive(false);

    auto controls = ui->listControls();
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].name, "Level3");
    EXPECT_EQ(controls[0].label, "PlayButtonSound");
    EXPECT_EQ(controls[1].label, "levelselection(2)");
    EXPECT_FALSE(controls[1].active);
    EXPECT_TRUE(controls[1].interactable);
    EXPECT_EQ(controls[2].name, "Unbound");
    EXPECT_EQ(controls[2].label, "");
    EXPECT_FALSE(controls[2].interactable);
}

// Three buttons in a row and a slider below, between the middle and right ones.
class UiNavigation : public UiFixture {
protected:
    // This override replaces the base SetUp, so the base one has to be called by hand, before
    // button() and object() are used.
    void SetUp() override {
        UiFixture::SetUp();
        left = button("Left", nullptr, {-400, 0}, {200, 100}, &leftClicks);
        middle = button("Middle", nullptr, {0, 0}, {200, 100}, &middleClicks);
        right = button("Right", nullptr, {400, 0}, {200, 100}, &rightClicks);
        volume = object("Volume", nullptr, {200, -300}, {400, 40})->addComponent<Slider>();
    }
    // Keys by position, the way the menus read them.
    void key(SDL_Scancode k) {
        // Zeroing the event leaves its repeat count at 0, which marks a fresh press. No key-up
        // follows, so the tests see the effect of the press alone.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = k;
        pump->inject(e);
    }
    void pad(SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Uint8(b);
        pump->inject(e);
    }
    Button *left = nullptr, *middle = nullptr, *right = nullptr;
    Slider* volume = nullptr;
    int leftClicks = 0, middleClicks = 0, rightClicks = 0;
};

TEST_F(UiNavigation, ArrowsMoveTheFocusAndEnterClicks) {
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(leftClicks + middleClicks + rightClicks, 0) << "nothing is focused yet";
    key(SDL_SCANCODE_RIGHT);  // the first press shows the focus on the first control
    EXPECT_EQ(ui->focused(), left);
    EXPECT_TRUE(left->focused());
    key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ui->focused(), middle);
    EXPECT_FALSE(left->focused());
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(middleClicks, 1);
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RIGHT);  // nothing further right: stays
    EXPECT_EQ(ui->focused(), right);
    // The pad moves and presses the same focus as the keys: from Right back to Middle, whose count
    // goes from 1 to 2.
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(middleClicks, 2);
}

TEST_F(UiNavigation, UnusableControlsAreSkippedAndSlidersTakeLeftRight) {
    middle->interactable = false;
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ui->focused(), right) << "the greyed-out middle button is passed over";
    key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ui->focused(), volume);
    // On a slider, left and right change the value by 0.1 and leave the focus alone: 0.1, 0.2,
    // then back to 0.1.
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RIGHT);
    EXPECT_NEAR(volume->value(), 0.2f, 1e-6f);
    EXPECT_EQ(ui->focused(), volume);
    key(SDL_SCANCODE_LEFT);
    EXPECT_NEAR(volume->value(), 0.1f, 1e-6f);
    // Middle is still disabled, so the choice is between Left, 600 units to the side, and Right,
    // 200 to the side.
    key(SDL_SCANCODE_UP);
    EXPECT_EQ(ui->focused(), right) << "up from the slider: the nearest control above, straight ahead wins";
}

TEST_F(UiNavigation, PointerUseHidesTheRingAndNavigationCanBeSwitchedOff) {
    key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(left->focused());
    tap(5, 5);  // anywhere
    EXPECT_FALSE(left->focused());
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(leftClicks, 0) << "no click through a hidden focus";
    // With navigation off the arrow neither shows nor moves the focus, so Enter has nothing to
    // click.
    ui->setKeyboardNavigation(false);  // driving with the arrow keys
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(left->focused());
    EXPECT_EQ(leftClicks, 0);
}

}  // namespace
}  // namespace curbside::testing
