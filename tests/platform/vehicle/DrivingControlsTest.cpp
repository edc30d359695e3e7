/*
 * Runs the on-screen driving controls in a small engine scene and checks them from both ends.
 * Pointer events go in through the buttons and the wheel area, a frame carries held buttons to the
 * model, and the tests read the model and the visibility of the parts. Settings travel the other
 * way: they are static or shared values, so the tests that depend on them write them first and
 * then run a frame before looking. No car exists here, so nothing but the test advances the
 * model's time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/UserSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDragArea.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside {
namespace {

class DrivingControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        root = DrivingControls::build(&canvas->transform());
        controls = root->getComponent<DrivingControls>();
    }
    // A pointer on a 400 px wheel centred at (200, 200), `deg` clockwise from the top.
    static UiPointerEvent onWheel(float deg) {
        // Screen y grows downward, hence the minus: 0 degrees gives (200, 50), the top, and 90
        // gives (350, 200), the right.
        UiPointerEvent e;
        e.rect = {0, 0, 400, 400};
        e.x = 200 + 150 * std::sin(deg * kDeg2Rad);
        e.y = 200 - 150 * std::cos(deg * kDeg2Rad);
        return e;
    }
    Engine engine;
    GameObject* root = nullptr;
    DrivingControls* controls = nullptr;
};

TEST_F(DrivingControlsTest, ShowsTheSteeringLayoutTheSettingsAskForEveryFrame) {
    struct Row {
        bool byWheel, byTilt;
        bool buttons, hint, wheel;
    };
    const Row rows[] = {
        {false, false, true, false, false},
        {false, true, false, true, false},
        {true, false, false, false, true},
        {true, true, false, false, true},  // the wheel wins, as in the input source
    };
    for (const Row& r : rows) {
        VehicleSettings::steerByWheel = r.byWheel;
        VehicleSettings::steerByAccelerometer = r.byTilt;
        // The same controls go through all the rows, so each row after the first also checks that
        // the previous layout is put away.
        engine.frame(1.0f / 60);
        EXPECT_EQ(controls->steerButtons->activeSelf(), r.buttons);
        EXPECT_EQ(controls->tiltHint->activeSelf(), r.hint);
        EXPECT_EQ(controls->wheel->activeSelf(), r.wheel);
    }
}

TEST_F(DrivingControlsTest, TheKeyboardAndGamepadModeKeepsPedalsAndSteeringAwayUntilAFingerComes) {
    struct Row {
        OnScreenControls mode;
        bool touched;
        bool shown;
    } rows[] = {
        {OnScreenControls::Shown, false, true},
        {OnScreenControls::OnTouch, false, false},
        {OnScreenControls::OnTouch, true, true},  // at once, on the frame after the first touch
        {OnScreenControls::Hidden, true, false},
    };
    // With both off, the buttons are the layout that would show, so a hidden steerButtons can only
    // be due to the mode.
    VehicleSettings::steerByWheel = false;
    VehicleSettings::steerByAccelerometer = false;
    for (const Row& r : rows) {
        UserSettings::current().onScreenControls = r.mode;
        InputSystem::setTouchSeen(r.touched);
        engine.frame(1.0f / 60);
        for (Button* b : {controls->gas, controls->brake, controls->handbrake})
            EXPECT_EQ(b->gameObject().activeSelf(), r.shown) << b->gameObject().name;
        EXPECT_EQ(controls->steerButtons->activeSelf(), r.shown);
        EXPECT_TRUE(controls->camera->gameObject().activeSelf()) << "the view button stays";
    }
}

TEST_F(DrivingControlsTest, HeldPedalsAndButtonsReachTheModelAndHidingLetsGo) {
    UiPointerEvent e;
    controls->gas->pointerDown(e);
    controls->right->pointerDown(e);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(controls->model().gasHeld);
    EXPECT_TRUE(controls->model().rightHeld);
    EXPECT_FALSE(controls->model().brakeHeld);
    controls->gas->pointerUp(e, true);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(controls->model().gasHeld);
    EXPECT_TRUE(controls->model().rightHeld);
    // No frame follows, so the hold must be dropped inside the setActive call itself.
    root->setActive(false);  // game code hides the controls
    EXPECT_FALSE(controls->model().rightHeld);
}

TEST_F(DrivingControlsTest, WheelFollowsTheDragAndSpringsBack) {
    VehicleSettings::steerByWheel = true;
    // The wheel only becomes the active layout once a frame has read the setting, so this comes
    // before the press.
    engine.frame(1.0f / 60);
    controls->wheelArea->pointerDown(onWheel(0));
    for (int d = 10; d <= 120; d += 10) {
        controls->wheelArea->pointerDrag(onWheel(static_cast<float>(d)));
        engine.frame(1.0f / 60);
    }
    EXPECT_NEAR(controls->model().wheelAngle(), 120, 0.5f);
    controls->wheelArea->pointerUp(onWheel(120), true);
    engine.frame(1.0f / 60);
    // The check wants exactly zero, so the return has to end on the centre and not merely near it.
    controls->model().update(1.0f);  // the input source advances it each step
    EXPECT_EQ(controls->model().wheelAngle(), 0.0f);
}

TEST_F(DrivingControlsTest, CameraButtonAdvancesTheDrivingCamera) {
    // The camera is made after the controls were built, so the button cannot have picked it up at
    // build time.
    GameObject* camObject = engine.createObject("VHC_MainCamera");
    auto* cam = camObject->addComponent<VehicleCamera>();
    controls->camera->click();
    EXPECT_EQ(cam->cameraMode(), VehicleCamera::Mode::FarChase);
}

}  // namespace
}  // namespace curbside
