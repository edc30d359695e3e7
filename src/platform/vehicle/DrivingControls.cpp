/*
 * Builds the on-screen driving controls in code and keeps them in step with the settings and the
 * player's fingers. build() creates all three steering layouts at once, and refresh(), run on each
 * update, picks which to show and then copies the held state into the model. Wheel drags are
 * followed by comparing this frame's hold with the last one, so the model gets a begin, then
 * moves, then an end. Disabling the component clears both the model and that memory.
 */
#include "platform/vehicle/DrivingControls.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/UserSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDragArea.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside {

namespace {

GameObject* panel(const char* name, Transform* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size) {
    GameObject* o = createObject(name, parent);
    o->addComponent<UiRect>()->place(anchor, pos, size);
    return o;
}

Button* pedal(const char* name, const char* caption, Transform* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size,
              Color color) {
    GameObject* o = panel(name, parent, anchor, pos, size);
    auto* b = o->addComponent<Button>();
    b->caption = caption;
    b->captionSize = 44;
    b->color = color;
    return b;
}

}  // namespace

GameObject* DrivingControls::build(Transform* canvasParent) {
    GameObject* root = createObject("DrivingControls", canvasParent);
    root->addComponent<UiRect>()->stretch();
    auto* c = root->addComponent<DrivingControls>();
    Transform* r = &root->transform();
    const Color pedalColor = Color::rgb8(60, 60, 70);

    c->gas = pedal("Gas", "GAS", r, {1, 0}, {-60, 60}, {220, 320}, Color::rgb8(40, 160, 60));
    // Both pedals are 220 wide and their offsets differ by 250, which leaves a gap of 30 units.
    c->brake = pedal("Brake", "BRAKE", r, {1, 0}, {-310, 60}, {220, 240}, Color::rgb8(190, 50, 40));
    c->handbrake = pedal("Handbrake", "HAND", r, {1, 0}, {-310, 330}, {220, 130}, pedalColor);
    c->camera = pedal("CameraButton", "CAM", r, {1, 1}, {-40, -40}, {160, 160}, pedalColor);
    // The camera is looked up at each click, so no pointer to it can go stale, and a click with no
    // camera in the scene does nothing.
    c->camera->addListener(
        [] {
            if (auto* cam = Engine::current().findObjectOfType<VehicleCamera>()) cam->NextCameraMode();
        },
        "NextCameraMode");

    // This pad, the tilt hint and the wheel share one corner and offset; they don't overlap
    // because refresh() shows at most one of them.
    c->steerButtons = panel("SteerButtonsPad", r, {0, 0}, {60, 60}, {520, 240});
    c->left = pedal("Left", "<", &c->steerButtons->transform(), {0, 0}, {0, 0}, {240, 240}, pedalColor);
    c->right = pedal("Right", ">", &c->steerButtons->transform(), {1, 0}, {0, 0}, {240, 240}, pedalColor);

    c->tiltHint = panel("TiltHint", r, {0, 0}, {60, 60}, {560, 160});
    auto* hint = c->tiltHint->addComponent<Text>();
    hint->text = "Tilt to steer";
    hint->fontSize = 56;

    c->wheel = panel("SteeringWheel", r, {0, 0}, {60, 60}, {420, 420});
    auto* ring = c->wheel->addComponent<Image>();
    ring->shape = ImageShape::Ellipse;
    ring->color = Color::black(0.35f);
    ring->outlineWidth = 28;
    ring->outlineColor = Color::rgb8(30, 30, 30);
    c->wheelArea = c->wheel->addComponent<UiDragArea>();
    GameObject* spoke = createObject("Spoke", &c->wheel->transform());
    c->wheelSpoke = spoke->addComponent<UiRect>();
    c->wheelSpoke->place({0.5f, 0.5f}, {0, c->spokeRadius}, {70, 70});
    auto* dot = spoke->addComponent<Image>();
    dot->shape = ImageShape::Ellipse;
    dot->color = Color::rgb8(255, 153, 0);
    // Leaves presses on the dot to the wheel beneath, whose drag area has to receive them.
    dot->raycastTarget = false;

    // Settles which parts show before the first update; otherwise all three steering layouts would
    // start out active.
    c->refresh();
    return root;
}

bool DrivingControls::onScreenShown() {
    switch (UserSettings::current().onScreenControls) {
    case OnScreenControls::Shown: return true;
    case OnScreenControls::Hidden: return false;
    case OnScreenControls::OnTouch: return InputSystem::touchScreenInUse();
    }
    // Reached just for a value outside the enumerators, in which case the controls show.
    return true;
}

void DrivingControls::refresh() {
    // The settings are class-wide and read every frame; the wheel wins if both are set.
    const bool byWheel = VehicleSettings::steerByWheel;
    const bool byTilt = !byWheel && VehicleSettings::steerByAccelerometer;
    // In the keyboard and gamepad mode the pedals and the steering stay away until a finger comes.
    const bool shown = onScreenShown();
    // Tolerates a missing part, and calls setActive() on a real change alone, since this runs
    // every frame.
    auto show = [](GameObject* o, bool on) {
        if (o && o->activeSelf() != on) o->setActive(on);
    };
    show(steerButtons, shown && !byWheel && !byTilt);
    show(tiltHint, byTilt);
    show(wheel, shown && byWheel);
    // The camera button is not in this list, so it stays up when the pedals are hidden.
    for (Button* pedal : {gas, brake, handbrake})
        if (pedal) show(&pedal->gameObject(), shown);

    model_.gasHeld = gas && gas->isHeld();
    model_.brakeHeld = brake && brake->isHeld();
    model_.handbrakeHeld = handbrake && handbrake->isHeld();
    model_.leftHeld = left && left->isHeld();
    model_.rightHeld = right && right->isHeld();

    const bool held = wheelArea && wheelArea->isHeld();
    if (held) {
        // The drag area is y up; the model works in screen terms, y down.
        UiVec2 p = wheelArea->pointerPosition();
        if (!wheelWasHeld_) {
            // Start where the finger went down, so the sweep of the first frame counts.
            UiVec2 s = p - wheelArea->dragDelta();
            // With the finger now at (50, 100) and a drag delta of (50, 0), the start is (0, 100),
            // passed on as (0, -100), which is 0 degrees. The dragWheel() call below then sees
            // (50, -100), about 26.6 degrees, and turns the wheel by that much, within its limit.
            model_.beginWheelDrag(s.x, -s.y, 0, 0);
        }
        model_.dragWheel(p.x, -p.y);
    } else if (wheelWasHeld_) {
        // Sent once, on the frame the hold ends; from then on the model's update() eases the wheel
        // back to zero.
        model_.endWheelDrag();
    }
    wheelWasHeld_ = held;
    if (wheelSpoke) {
        float a = model_.wheelAngle() * kDeg2Rad;
        // The angle runs clockwise from straight up, hence sine for x and cosine for y: 0 degrees
        // puts the dot at (0, 150), and 90 degrees at (150, 0).
        wheelSpoke->setPosition({spokeRadius * std::sin(a), spokeRadius * std::cos(a)});
    }
}

// No refresh comes from update() while disabled, so a pedal held at that moment would stay held in
// the model. Clearing wheelWasHeld_ makes the next hold begin a new drag.
void DrivingControls::onDisable() {
    model_.reset();
    wheelWasHeld_ = false;
}

}  // namespace curbside
