/*
 * Forwards each query from game code to the input system of the current engine, and holds no input
 * state of its own. Every call looks the system up afresh through sys(), so a query is allowed
 * before the engine exists or after it has gone, and then gives the neutral value. The names and
 * their meaning are left to the input system; nothing is checked or converted here.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace curbside {

namespace {
// Asks hasCurrent() before current(), and keeps no pointer between calls that could outlive the
// engine.
InputSystem* sys() { return Engine::hasCurrent() ? Engine::current().system<InputSystem>() : nullptr; }
}  // namespace

float Input::getAxis(std::string_view name) {
    auto* s = sys();
    return s ? s->axis(name) : 0.0f;
}
float Input::getAxisRaw(std::string_view name) {
    auto* s = sys();
    return s ? s->axisRaw(name) : 0.0f;
}
bool Input::getButton(std::string_view name) {
    auto* s = sys();
    return s && s->button(name);
}
bool Input::getButtonDown(std::string_view name) {
    auto* s = sys();
    return s && s->buttonDown(name);
}
bool Input::getButtonUp(std::string_view name) {
    auto* s = sys();
    return s && s->buttonUp(name);
}
bool Input::getKey(std::string_view keyName) {
    auto* s = sys();
    return s && s->key(keyName);
}
bool Input::getKeyDown(std::string_view keyName) {
    auto* s = sys();
    return s && s->keyDown(keyName);
}
bool Input::getKeyUp(std::string_view keyName) {
    auto* s = sys();
    return s && s->keyUp(keyName);
}
bool Input::anyKeyDown() {
    auto* s = sys();
    return s && s->anyKeyDown();
}
bool Input::backPressed() {
    auto* s = sys();
    return s && s->backPressed();
}
ScreenPoint Input::pointerPosition() {
    auto* s = sys();
    return s ? s->pointerPosition() : ScreenPoint{};
}
bool Input::pointerDown() {
    auto* s = sys();
    return s && s->pointerDown();
}
bool Input::pointerHeld() {
    auto* s = sys();
    return s && s->pointerHeld();
}
bool Input::pointerUp() {
    auto* s = sys();
    return s && s->pointerUp();
}
float Input::tilt() {
    auto* s = sys();
    return s ? s->tilt() : 0.0f;
}

const std::vector<Touch>& Input::touches() {
    // Static because the function returns a reference: a local vector would be gone by the time
    // the caller reads it.
    static const std::vector<Touch> none;
    auto* s = sys();
    return s ? s->touches() : none;
}

}  // namespace curbside
