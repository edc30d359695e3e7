#include "game/world/Basicmovement.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

namespace {

void setMotor(const Ref<WheelCollider>& w, float torque) {
    if (WheelCollider* c = w.get()) c->motorTorque = torque;
}
void setBrake(const Ref<WheelCollider>& w, float torque) {
    if (WheelCollider* c = w.get()) c->brakeTorque = torque;
}
void setSteer(const Ref<WheelCollider>& w, float degrees) {
    if (WheelCollider* c = w.get()) c->steerAngle = degrees;
}

void spin(const Ref<Transform>& mesh, const Ref<WheelCollider>& wheel) {
    Transform* m = mesh.get();
    WheelCollider* w = wheel.get();
    if (!m || !w) return;
    m->rotate(Vec3::right(), Time::deltaTime() * (w->rpm() / 60.0f * 360.0f));
}

void putMaterial(const Ref<GameObject>& light, const std::shared_ptr<Material>& m) {
    GameObject* o = light.get();
    if (!o || !m) return;
    if (MeshRenderer* r = o->getComponent<MeshRenderer>()) r->setMaterial(m);
}

}  // namespace

// Worked out by hand rather than with the current rounding mode, which
// other code in the process could have changed.
float Basicmovement::wholeSpeed(float v) {
    if (!std::isfinite(v)) return v;
    const float lower = std::floor(v);
    const float diff = v - lower;
    if (diff > 0.5f) return lower + 1;
    if (diff < 0.5f) return lower;
    return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

void Basicmovement::fixedUpdate() {
    control();
    handbrake();
}

void Basicmovement::update() {
    spin(flw, lfw);
    spin(blw, lbw);
    spin(frw, rfw);
    spin(brw, rbw);
    backlight();
}

void Basicmovement::control() {
    // The factor 6 (not 2 pi) is how this car has always read its speedometer.
    float speed = 0;
    if (WheelCollider* w = lbw.get()) speed = w->radius * 6.0f * w->rpm() * 60.0f / 1000.0f;
    currentspeed = wholeSpeed(speed);

    const float vertical = Input::getAxis("Vertical");
    // `braked` still holds the previous step's handbrake here, so drive comes
    // back one step after the handbrake is let go.
    const bool drive = currentspeed <= topspeed && currentspeed > -maxreversespeed && !braked;
    const float torque = drive ? maxTorque * vertical : 0.0f;
    setMotor(rbw, torque);
    setMotor(lbw, torque);

    const float rolling = Input::getButton("Vertical") ? 0.0f : decelarationspeed;
    setBrake(rbw, rolling);
    setBrake(lbw, rolling);

    float v = 0;
    if (Rigidbody* rb = getComponent<Rigidbody>()) v = rb->velocity().length();
    // A scene that sets no speed range gets the high-speed lock rather than a
    // NaN steer angle (0 / 0 at standstill) handed to the wheels.
    const float ratio = loweststeeratspeed > 0 ? maths::clamp01(v / loweststeeratspeed) : 1.0f;
    const float angle = lowspeedsteerangle + (highspeedsteerangle - lowspeedsteerangle) * ratio;
    const float horizontal = Input::getAxis("Horizontal");
    setSteer(lfw, angle * horizontal);
    setSteer(rfw, angle * horizontal);
}

void Basicmovement::handbrake() {
    braked = Input::getButton("Jump");
    if (!braked) return;
    setBrake(rbw, maxbraketorque);
    setBrake(lbw, maxbraketorque);
    setMotor(rbw, 0);
    setMotor(lbw, 0);
}

void Basicmovement::backlight() {
    const float vertical = Input::getAxis("Vertical");
    std::shared_ptr<Material> m;
    if (currentspeed > 0 && vertical < 0) m = bbl;  // braking while rolling forward
    else if (currentspeed <= 0 && vertical > 0 && braked) m = bbl;
    else if (currentspeed < 0 && vertical < 0) m = rbl;  // driving backwards
    else m = ibl;
    putMaterial(lightp, m);
    putMaterial(lightp1, m);
}

}  // namespace curbside
