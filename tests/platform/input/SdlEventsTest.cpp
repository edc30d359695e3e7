// Events as the platform delivers them, pushed through the event pump: the
// path a real keyboard, pad or touch screen takes.
#include <SDL2/SDL.h>

#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputTestFixture.h"
#include "support/TempDir.h"

namespace curbside::testing {
namespace {

// The helpers build a zero-initialised SDL event, fill in the fields below and hand it to
// pump->inject. Nothing is asserted until frames() has run, so the tests check what whole frames
// make of the queued input.
class InputFromSdl : public InputFixture {
protected:
    // Just the scancode is filled in; keysym.sym stays 0, so a key has to be recognised by its
    // physical position.
    void key(SDL_Scancode sc, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        pump->inject(e);
    }
    // v runs from -1 to 1 and is cut to a whole number: 0.6 becomes 19660, and -1 becomes -32767,
    // one short of SDL's lowest value. Anything beyond 1 would not fit a Sint16.
    void padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(v * 32767);
        pump->inject(e);
    }
    // cbutton.state stays 0 even for a press, so the event type alone tells press from release.
    void padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        pump->inject(e);
    }
    // x and y are fractions of the window, not pixels. A finger keeps its id from down to up; that
    // is how its later events find the same touch.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        pump->inject(e);
    }
};

// Keys ramp an axis instead of jumping: ten frames reach 0.5, and ten more after the release bring
// it back to exactly 0.
TEST_F(InputFromSdl, ArrowKeysAndWasdMoveTheAxes) {
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_S, true);
    frames(10);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(Input::getAxis("Vertical"), -0.5f, 1e-4f);
    EXPECT_TRUE(Input::getKey("Right"));
    key(SDL_SCANCODE_RIGHT, false);
    key(SDL_SCANCODE_S, false);
    frames(10);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(InputFromSdl, KeyRepeatIsNotANewPress) {
    key(SDL_SCANCODE_SPACE, true);
    frames(1);
    // Asserted first, because without a seen press the checks after the repeat would pass for
    // nothing.
    ASSERT_TRUE(Input::getButtonDown("Jump"));
    key(SDL_SCANCODE_SPACE, true, /*repeat=*/true);
    frames(1);
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getKeyDown("Space"));
}

// No key-up is ever injected here, so the release has to come from the focus event itself, and it
// shows up as an ordinary getKeyUp edge.
TEST_F(InputFromSdl, LosingFocusReleasesHeldKeys) {
    key(SDL_SCANCODE_W, true);
    frames(5);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pump->inject(e);
    frames(1);
    EXPECT_FALSE(Input::getKey("W"));
    EXPECT_TRUE(Input::getKeyUp("W"));
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);  // no runaway car while alt-tabbed
}

TEST_F(InputFromSdl, StickIsRawBeyondItsDeadZone) {
    padAxis(7, SDL_CONTROLLER_AXIS_LEFTX, 0.15f);
    frames(1);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);  // resting drift
    EXPECT_FALSE(Input::getButton("Horizontal"));
    // Full left arrives within one frame, where a key would need many.
    padAxis(7, SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Horizontal"), -1.0f, 1e-4f);  // no ramp
    EXPECT_TRUE(Input::getButton("Horizontal"));
    // These numbers fit a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2) = 0.5. Without the rescaling
    // the axis would jump from 0 to 0.2 at the edge.
    padAxis(7, SDL_CONTROLLER_AXIS_LEFTX, 0.6f);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-3f);  // rescaled from the dead zone's edge
    // Stick up is forward.
    padAxis(7, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // SDL's stick y grows downward, so up is -1 and the sign must be turned for "Vertical".
    padAxis(7, SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 1e-4f);
}

TEST_F(InputFromSdl, TriggersDriveAndBrake) {
    padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 1e-4f);
    padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    // Let go before the same frame, so the -1 comes from the left trigger alone.
    padAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Vertical"), -1.0f, 1e-4f);
}

TEST_F(InputFromSdl, UnpluggedPadStopsSteering) {
    padAxis(5, SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    frames(1);
    ASSERT_GT(Input::getAxis("Horizontal"), 0.9f);
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal this is the instance id, the same 5 the axis event carried. No centring event
    // follows, so the last value of 1 must be dropped with the pad.
    e.cdevice.which = 5;
    pump->inject(e);
    frames(1);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputFromSdl, PadButtonsAreJumpAndBack) {
    padButton(1, SDL_CONTROLLER_BUTTON_A, true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::backPressed());
    frames(1);
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    // backPressed is an edge: with the button still held, the second frame already reads false.
    for (auto b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
        padButton(1, b, true);
        frames(1);
        EXPECT_TRUE(Input::backPressed());
        frames(1);
        EXPECT_FALSE(Input::backPressed());
        // No frame runs between this release and the next button's press, so both reach the
        // following frame together.
        padButton(1, b, false);
    }
}

TEST_F(InputFromSdl, RightStickTilts) {
    padAxis(2, SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    // Tilt is smoothed, unlike the left stick: fifteen frames at full deflection give 0.5.
    frames(15);
    EXPECT_NEAR(Input::tilt(), 0.5f, 1e-3f);
}

TEST_F(InputFromSdl, TouchesHaveOneFramePhasesInPixels) {
    // Unequal sides show up swapped axes: 0.5 of each is x 500 and y 250.
    Screen::setSize(1000, 500);
    finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
    frames(1);
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(Input::touches()[0].position, (ScreenPoint{500, 250}));
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), (ScreenPoint{500, 250}));

    // A second finger is a new touch but not a new pointer press. Finger 11 sent nothing this
    // frame, so it turns Stationary.
    finger(SDL_FINGERDOWN, 12, 0.1f, 0.2f);
    frames(1);
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touches()[1].phase, TouchPhase::Began);
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());

    finger(SDL_FINGERMOTION, 11, 0.6f, 0.5f);
    finger(SDL_FINGERUP, 12, 0.1f, 0.2f);
    frames(1);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touches()[0].position, (ScreenPoint{600, 250}));
    EXPECT_EQ(Input::touches()[1].phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::pointerUp());  // one finger is still down

    // Finger 12 has left the list after its one Ended frame. Now the last finger lifts, which is
    // what raises pointerUp.
    finger(SDL_FINGERUP, 11, 0.6f, 0.5f);
    frames(1);
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_TRUE(Input::pointerUp());
    frames(1);
    EXPECT_TRUE(Input::touches().empty());
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(InputFromSdl, QuickTapIsSeenBeganThenEnded) {
    Screen::setSize(1000, 500);
    finger(SDL_FINGERDOWN, 3, 0.2f, 0.2f);
    // Both events come before one frame, yet the end is held over to the next; otherwise code that
    // polls once a frame would miss the tap.
    finger(SDL_FINGERUP, 3, 0.2f, 0.2f);
    frames(1);
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(Input::pointerDown());
    frames(1);
    ASSERT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::pointerUp());
}

TEST_F(InputFromSdl, MouseIsThePointerButTouchEmulationIsNot) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 30;
    pump->inject(e);
    frames(1);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), (ScreenPoint{40, 30}));
    // The event is reused, so the button and position from the press stay in it.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.which = SDL_TOUCH_MOUSEID;  // a copy of a finger, already counted as a touch
    pump->inject(e);
    frames(1);
    EXPECT_TRUE(Input::pointerHeld());
    // 0 is the id the press was sent with, so this release counts.
    e.button.which = 0;
    pump->inject(e);
    frames(1);
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
}

TEST(InputDevices, OpensAndClosesTheControllerSubsystemCleanly) {
    Log::clear();
    Engine engine;
    auto* pump = engine.addSystem(std::make_unique<EventPump>(false));
    InputSettings s;
    s.openDevices = true;
    const TempFolder dir;
    // The test never writes this file; a missing mapping file must not stop the input system from
    // starting.
    s.controllerMappingFile = (dir / "no_such_mappings.txt").string();
    auto* input = engine.addSystem(std::make_unique<InputSystem>(*pump, s));
    // A hot-plug notice for a pad that is gone again by the time we open it.
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device this is a device index, not an instance id, and index 99 cannot be
    // opened. The failed opening must not be logged as a connection.
    e.cdevice.which = 99;
    pump->inject(e);
    engine.runFrames(2);
    EXPECT_EQ(input->axis("Horizontal"), 0.0f);
    EXPECT_FALSE(Log::contains("input: controller connected: ?"));
}

}  // namespace
}  // namespace curbside::testing
