/*
 * Copies the state of the on-screen pads into one model each frame, and lets the player's vehicle
 * read that model in place of its own controls. The steering wheel writes to the same model
 * directly from pointer events, so buttons and wheel share state but are shown one at a time.
 * buildDrivingControls creates and wires the objects once; after that update polls the buttons,
 * picks the visible steering and connects the model to the car. Disabling the component resets the
 * model.
 */
#include "content/gameplay/DrivingControls.h"

#include <cmath>
#include <string>

#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/PersonInputSource.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside::content {

namespace {

constexpr float kPi = 3.14159265f;

GameObject* placed(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size) {
    GameObject* o = createObject(name, &parent->transform());
    o->addComponent<UiRect>()->place(anchor, pos, size);
    return o;
}

Button* pedal(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size,
              const std::string& caption, Color color, float captionSize) {
    Button* b = placed(name, parent, anchor, pos, size)->addComponent<Button>();
    b->color = color;
    b->caption = caption;
    b->captionSize = captionSize;
    b->cornerRadius = 36;
    b->navigable = false;  // the arrow keys drive; they must not wander over the pedals
    return b;
}

// Touches the object only when its state would change, so it can be called every frame; an empty
// reference is ignored.
void setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}

// An unset or dead reference counts as not held.
bool held(const Ref<Button>& b) { return b && b->isHeld(); }

} // namespace

// Angles here run clockwise from the top of the wheel: x takes the sine and y subtracts the
// cosine. A wheel angle of 90 degrees therefore puts the top mark at the right edge. Without a
// model the wheel is drawn straight.
void SteeringWheelWidget::draw(UiPainter& p, const UiPixelRect& r) const {
    const float cx = r.centerX(), cy = r.centerY();
    const float radius = std::min(r.w, r.h) * 0.5f;
    const float turn = (model ? model->wheelAngle() : 0) * kPi / 180.0f;
    auto dot = [&](float x, float y, float size, Color c) { p.fillEllipse({x - size, y - size, size * 2, size * 2}, c); };
    // Soft backing, then the rim as a ring of beads, three spokes and the hub.
    p.fillEllipse({cx - radius, cy - radius, radius * 2, radius * 2}, Color(0, 0, 0, 0.25f));
    // Rim and bead add up to 0.94 of the radius, and the larger top mark to 0.955, so both stay
    // within the backing.
    const float rim = radius * 0.84f, bead = radius * 0.1f;
    // The beads sit about 0.11 radius apart and are 0.2 across, so they overlap into a closed
    // ring. It looks the same at every angle, which is why turn is left out.
    for (int i = 0; i < 48; ++i) {
        float a = i * 2 * kPi / 48;
        dot(cx + rim * std::sin(a), cy - rim * std::cos(a), bead, Color(0.12f, 0.12f, 0.14f, 0.95f));
    }
    // Right, bottom and left; the top stays free for the mark.
    for (float spoke : {kPi * 0.5f, kPi, kPi * 1.5f}) {
        float a = turn + spoke;
        // Starts at 1 and stops at 8 of 9 steps, leaving the centre to the hub and the end to the
        // rim.
        for (int i = 1; i < 9; ++i) {
            float d = rim * static_cast<float>(i) / 9.0f;
            dot(cx + d * std::sin(a), cy - d * std::cos(a), bead * 0.8f, Color(0.2f, 0.2f, 0.23f, 0.95f));
        }
    }
    dot(cx, cy, radius * 0.22f, Color(0.25f, 0.25f, 0.28f, 1));
    // The top mark shows how far the wheel is turned.
    dot(cx + rim * std::sin(turn), cy - rim * std::cos(turn), bead * 1.15f, Color::rgb8(255, 150, 0));
}

void SteeringWheelWidget::pointerDown(const UiPointerEvent& e) {
    // The centre is handed over only at the press; later drags send just the pointer position.
    if (model) model->beginWheelDrag(e.x, e.y, e.rect.centerX(), e.rect.centerY());
}
void SteeringWheelWidget::pointerDrag(const UiPointerEvent& e) {
    if (model) model->dragWheel(e.x, e.y);
}
void SteeringWheelWidget::pointerUp(const UiPointerEvent&, bool) {
    if (model) model->endWheelDrag();
}
void SteeringWheelWidget::pointerCancel() {
    // A cancelled press must end the drag as a release does, or the model would keep a drag that
    // no pointer is making.
    if (model) model->endWheelDrag();
}

void OnScreenDrivingControls::update() {
    model_.gasHeld = held(gas);
    model_.brakeHeld = held(brake);
    model_.handbrakeHeld = held(handbrake);
    model_.leftHeld = held(left);
    model_.rightHeld = held(right);

    const bool wheel = VehicleSettings::steerByWheel;
    // The wheel wins when both settings are on; the buttons appear only when both are off.
    const bool tilt = !wheel && VehicleSettings::steerByAccelerometer;
    setActive(buttonSteering, !wheel && !tilt);
    setActive(wheelSteering, wheel);

    // The vehicle is spawned before the first frame; plug these controls into
    // a person-driven one (a script or the autopilot keeps its own input).
    if (GameObject* car = G_manager::car.get())
        if (auto* vc = car->getComponent<VehicleController>())
            if (auto* person = dynamic_cast<PersonInputSource*>(vc->inputSource()); person && person->controls() != &model_)
                person->setControls(&model_);
}

void OnScreenDrivingControls::onDisable() { model_.reset(); }

GameObject* buildDrivingControls(GameObject* parent) {
    GameObject* root = createObject("DrivingControls", &parent->transform());
    root->addComponent<UiRect>()->stretch();
    auto* c = root->addComponent<OnScreenDrivingControls>();

    c->gas = pedal("GasPedal", root, {1, 0}, {-50, 50}, {210, 330}, "GAS", Color::rgb8(46, 190, 100), 50);
    c->brake = pedal("BrakePedal", root, {1, 0}, {-290, 50}, {210, 230}, "BRAKE", Color::rgb8(225, 70, 60), 44);
    // Offsets count from the anchored corner: the brake ends at 50 + 230 = 280, so the handbrake
    // at 310 leaves a gap of 30. Resizing one means moving the other.
    c->handbrake = pedal("Handbrake", root, {1, 0}, {-290, 310}, {210, 110}, "HAND", Color::rgb8(120, 120, 130), 40);

    GameObject* buttons = placed("SteerButtonsPad", root, {0, 0}, {0, 0}, {620, 320});
    c->buttonSteering = buttons;
    c->left = pedal("SteerLeft", buttons, {0, 0}, {50, 50}, {240, 240}, "<", Color::rgb8(52, 140, 220), 120);
    c->right = pedal("SteerRight", buttons, {0, 0}, {330, 50}, {240, 240}, ">", Color::rgb8(52, 140, 220), 120);

    GameObject* wheel = placed("SteeringWheel", root, {0, 0}, {50, 40}, {420, 420});
    // A bare pointer into the component on the root, so the wheel must not outlive that component.
    wheel->addComponent<SteeringWheelWidget>()->model = &c->model();
    c->wheelSteering = wheel;
    // Hidden until the first update reads the steering mode.
    wheel->setActive(false);
    return root;
}

} // namespace curbside::content
