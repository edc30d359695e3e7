/*
 * Turns a VehicleInput into motor torque, brake torque and steer angle on the wheel colliders,
 * once per physics step. fixedUpdate hands the input source a snapshot of the car and clamps the
 * answer; applyInput then picks the gear first, because the gear decides both the torque and
 * whether a pressed throttle counts as brake. gear_ is shared between these steps: negative is
 * reverse, 0 is no gear, 1 and up are forward. The engine state runs apart from that path and
 * moves on when it is asked for. Wheels are sorted into roles in start, before the steps that
 * drive them.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/PersonInputSource.h"

namespace curbside {

namespace {
// A gentle hump: most of the torque from idle, the peak in the middle of the range.
float torqueAt(float rpm, float idle, float maxRpm) {
    // With idle 1000 and maxRpm 6000 the peak sits at 3300; at 6000 d is 0.54 and the factor about
    // 0.65, at idle about 0.75. The span is kept at 1 or more so that equal limits cannot divide
    // by zero.
    float mid = 0.55f * maxRpm;
    float span = std::max(maxRpm - idle, 1.0f);
    float d = (rpm - mid) / span;
    return std::clamp(1.0f - 1.2f * d * d, 0.6f, 1.0f);
}

bool listed(const std::vector<Ref<WheelCollider>>& list, const WheelCollider* w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}
}  // namespace

// Takes ownership and destroys the source owned before, so source_ must be renewed right after.
// With null, fixedUpdate falls back to a default VehicleInput.
void VehicleController::setInputSource(std::unique_ptr<VehicleInputSource> source) {
    owned_ = std::move(source);
    source_ = owned_.get();
}

void VehicleController::ToggleEngine() {
    // Asks engineState() rather than state_, so a start whose time has run out counts as Running
    // and this press stops it.
    switch (engineState()) {
    case EngineState::Stopped:
        state_ = EngineState::Starting;
        startedAt_ = Engine::current().time();
        break;
    case EngineState::Starting: break;  // a second press while it cranks does nothing
    case EngineState::Running:
        state_ = EngineState::Stopped;
        gear_ = 0;
        engineRpm_ = 0;
        break;
    }
}

VehicleController::EngineState VehicleController::engineState() const {
    // No timer ends the start-up: the first query after the deadline does, which is why a const
    // getter writes state_. The small tolerance keeps rounding in the clock from costing an extra
    // step.
    if (state_ == EngineState::Starting && Engine::hasCurrent() &&
        Engine::current().time() + 1e-6 >= startedAt_ + tuning.engineStartTime)
        const_cast<VehicleController*>(this)->state_ = EngineState::Running;
    return state_;
}

float VehicleController::engineStartProgress() const {
    switch (engineState()) {
    case EngineState::Stopped: return 0;
    case EngineState::Running: return 1;
    case EngineState::Starting: break;
    }
    if (tuning.engineStartTime <= 0 || !Engine::hasCurrent()) return 1;
    return std::clamp(static_cast<float>((Engine::current().time() - startedAt_) / tuning.engineStartTime), 0.0f, 1.0f);
}

bool VehicleController::engineRunning() const { return engineState() == EngineState::Running; }
bool VehicleController::engineStarting() const { return engineState() == EngineState::Starting; }

float VehicleController::forwardSpeed() const {
    if (!body_) return 0;
    // Signed: negative when rolling backward, and a purely sideways slide reads as 0.
    return Vec3::dot(body_->velocity(), transform().forward());
}

float VehicleController::speedKmh() const { return forwardSpeed() * 3.6f; }

void VehicleController::awake() {
    body_ = getComponent<Rigidbody>();
    if (!body_) Log::warning("VehicleController on '" + gameObject().name + "' has no Rigidbody");
    // A source set before awake is kept.
    if (!source_) setInputSource(std::make_unique<PersonInputSource>());
    EngineSound* sound = getComponent<EngineSound>();
    if (!sound) sound = gameObject().addComponent<EngineSound>();
    sound_ = sound;
}

void VehicleController::start() {
    findWheels();
    listWheels();
}

void VehicleController::findWheels() {
    // One entry in any list means the wheels were assigned by hand, so the whole search is
    // skipped, the wheelbase measurement included.
    if (!steeredWheels.empty() || !drivenWheels.empty() || !rearWheels.empty()) return;
    for (WheelCollider* w : gameObject().getComponentsInChildren<WheelCollider>(true)) {
        // Sorted by the car's local z: wheels ahead of its origin both steer and drive, the
        // others, z of exactly 0 included, are rear.
        bool front = transform().inverseTransformPoint(w->transform().position()).z > 0;
        if (front) {
            steeredWheels.push_back(w);
            drivenWheels.push_back(w);
        } else {
            rearWheels.push_back(w);
        }
    }
    if (steeredWheels.empty() && rearWheels.empty())
        Log::warning("VehicleController on '" + gameObject().name + "' found no wheels");
    // Wheelbase is the mean front z minus the mean rear z: fronts at 1.3 and rears at -1.2 give
    // 2.5. It needs wheels at both ends.
    float front = 0, rear = 0;
    for (const Ref<WheelCollider>& w : steeredWheels)
        front += transform().inverseTransformPoint(w->transform().position()).z;
    for (const Ref<WheelCollider>& w : rearWheels)
        rear += transform().inverseTransformPoint(w->transform().position()).z;
    if (!steeredWheels.empty() && !rearWheels.empty())
        wheelbase_ = front / static_cast<float>(steeredWheels.size()) - rear / static_cast<float>(rearWheels.size());
}

void VehicleController::listWheels() {
    wheels_.clear();
    for (const auto* list : {&steeredWheels, &drivenWheels, &rearWheels})
        for (const Ref<WheelCollider>& r : *list) {
            WheelCollider* w = r.get();
            // A front wheel is usually in two lists but gets one entry. Its flags are looked up in
            // the lists themselves, so it does not matter which list it was met in first.
            const bool known =
                std::any_of(wheels_.begin(), wheels_.end(), [w](const Wheel& k) { return k.collider == w; });
            if (w && !known) wheels_.push_back({r, listed(drivenWheels, w), listed(rearWheels, w)});
        }
}

float VehicleController::steerLimitAt(float speed) const {
    const VehicleTuning& t = tuning;
    // Blends linearly by speed in m/s, either direction: from 35 degrees down to 10 at 30 m/s, a
    // car at 15 gets 22.5. A highSpeedForSteer of 0 or less gives the high-speed angle throughout.
    float s = t.highSpeedForSteer > 0 ? std::clamp(std::fabs(speed) / t.highSpeedForSteer, 0.0f, 1.0f) : 1.0f;
    return t.maxSteerAngle + (t.highSpeedSteerAngle - t.maxSteerAngle) * s;
}

int VehicleController::drivenWheelCount() const {
    // Counts only handles that still resolve, so the drive of a lost wheel is shared by the rest.
    return static_cast<int>(std::count_if(drivenWheels.begin(), drivenWheels.end(),
                                          [](const Ref<WheelCollider>& w) { return w.get() != nullptr; }));
}

const WheelCollider* VehicleController::firstDrivenWheel() const {
    for (const Ref<WheelCollider>& w : drivenWheels)
        if (const WheelCollider* c = w.get()) return c;
    return nullptr;
}

float VehicleController::drivenWheelRpm() const {
    const int n = drivenWheelCount();
    if (n == 0) return 0;
    float sum = 0;
    for (const Ref<WheelCollider>& w : drivenWheels)
        if (const WheelCollider* c = w.get()) sum += c->rpm();
    return sum / static_cast<float>(n);
}

void VehicleController::fixedUpdate() {
    float dt = Time::deltaTime();
    VehicleState st;
    st.forwardSpeed = forwardSpeed();
    st.speedKmh = st.forwardSpeed * 3.6f;
    st.engineRunning = engineRunning();
    st.gear = gear_;
    st.dt = dt;
    st.steerLimit = steerLimitAt(st.forwardSpeed);
    st.wheelbase = wheelbase_;
    VehicleInput in = source_ ? source_->read(st) : VehicleInput{};
    in.throttle = std::clamp(in.throttle, 0.0f, 1.0f);
    in.brake = std::clamp(in.brake, 0.0f, 1.0f);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    in.handbrake = std::clamp(in.handbrake, 0.0f, 1.0f);
    applyInput(in, dt);
    // Keeps the clamped request, not the pedals selectGear makes of it: throttle that ends up
    // braking the car is still throttle here.
    last_ = in;
}

void VehicleController::applyInput(const VehicleInput& in, float dt) {
    const float v = forwardSpeed();
    const bool running = engineRunning();
    // The sign is dropped because gear_ carries the direction and the rpm thresholds are compared
    // with positive values.
    const float wheelRpm = std::fabs(drivenWheelRpm());
    const Pedals pedals = selectGear(in, v, running, wheelRpm);
    const float drive = driveTorque(v, running, wheelRpm, pedals.throttle);
    applyDrive(drive, in.handbrake);
    applyBrakes(pedals, in.handbrake, v, running);
    steer(in.steer, v, dt);
}

VehicleController::Pedals VehicleController::selectGear(const VehicleInput& in, float v, bool running, float wheelRpm) {
    Pedals p{in.throttle, in.brake};
    // Throttle against the motion becomes brake, and the harder of the two wins: reverse asked at
    // 5 m/s with throttle 0.8 and brake 0.3 brakes at 0.8 and leaves the gear alone.
    auto brakeFirst = [&p] {
        p.brake = std::max(p.brake, p.throttle);
        p.throttle = 0;
    };
    // Reverse engages only near a standstill; asking for the other direction
    // while still rolling brakes first.
    if (in.reverse) {
        if (gear_ >= 0) {
            if (v < 1.0f) gear_ = -1;
            else brakeFirst();
        }
        // Covers a car already in reverse gear but moving forward, for instance after a shove.
        if (gear_ < 0 && v > 1.0f) brakeFirst();
    } else {
        if (gear_ < 0) {
            if (v > -1.0f) gear_ = 1;
            else brakeFirst();
        }
        if (gear_ == 0) gear_ = 1;
    }
    // The brake survives a stopped engine, including one made from throttle above; only the drive
    // and the gear are dropped.
    if (!running) {
        p.throttle = 0;
        gear_ = 0;
        return p;
    }
    // The forward gears shift on the engine speed the driven wheels would give.
    const std::vector<float>& ratios = tuning.gearRatios;
    if (gear_ > 0 && !ratios.empty()) {
        const int n = static_cast<int>(ratios.size());
        // Keeps the index valid if the ratio list has become shorter since the last step.
        gear_ = std::min(gear_, n);
        float rpm = wheelRpm * ratios[static_cast<size_t>(gear_ - 1)] * tuning.finalDrive;
        // Both tests use the rpm of the lower gear of the pair. With an overall first ratio of 14,
        // shift-up at 5500 and shift-down at 2000, second comes in above about 393 wheel rpm and
        // first returns below about 143. shiftDownRpm must stay below shiftUpRpm, or the gears
        // would flip back and forth. One step changes at most one gear.
        if (rpm > tuning.shiftUpRpm && gear_ < n) ++gear_;
        else if (gear_ > 1 &&
                 wheelRpm * ratios[static_cast<size_t>(gear_ - 2)] * tuning.finalDrive < tuning.shiftDownRpm)
            --gear_;
    }
    return p;
}

float VehicleController::driveTorque(float v, bool running, float wheelRpm, float throttle) {
    const VehicleTuning& t = tuning;
    if (!running) {
        engineRpm_ = 0;
        return 0;
    }
    // The engine turns with the driven wheels through the gear; no drive at
    // the rev limiter, nor in reverse past its top speed.
    float drive = 0;  // total torque at the driven wheels (Nm)
    if (gear_ > 0 && !t.gearRatios.empty()) {
        // Relies on selectGear having limited gear_ to the list in this same step.
        float ratio = t.gearRatios[static_cast<size_t>(gear_ - 1)] * t.finalDrive;
        // Held at idle or above, so a standing car still gets torque to pull away.
        engineRpm_ = std::max(t.idleRpm, wheelRpm * ratio);
        // For example 150 Nm at peak, ratio 14, half throttle and a curve of 2 give 150 * 14 *
        // 0.25 = 525 Nm.
        if (engineRpm_ < t.maxRpm)
            drive = t.maxEngineTorque * torqueAt(engineRpm_, t.idleRpm, t.maxRpm) * ratio *
                std::pow(throttle, t.throttleCurve);
    } else if (gear_ < 0) {
        float ratio = t.reverseRatio * t.finalDrive;
        engineRpm_ = std::max(t.idleRpm, wheelRpm * ratio);
        // v is negative when backing up, so -v * 3.6 is the reverse speed in km/h; the negative
        // torque turns the wheels backward.
        if (-v * 3.6f < t.reverseTopSpeedKmh && engineRpm_ < t.maxRpm)
            drive = -t.maxEngineTorque * torqueAt(engineRpm_, t.idleRpm, t.maxRpm) * ratio *
                std::pow(throttle, t.throttleCurve);
    }
    engineRpm_ = std::min(engineRpm_, t.maxRpm);
    return drive;
}

void VehicleController::applyDrive(float drive, float handbrake) {
    // Shared among the driven wheels still there; the handbrake takes the drive off the rear.
    const int driven = drivenWheelCount();
    float perDriven = driven == 0 ? 0 : drive / static_cast<float>(driven);
    for (const Wheel& w : wheels_) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        // Zero is written too, so no torque from an earlier step lingers. A rear wheel's share
        // lost to the handbrake is not passed to the front.
        float m = w.driven ? perDriven : 0;
        if (handbrake > 0 && w.rear) m = 0;
        c->motorTorque = m;
    }
}

void VehicleController::applyBrakes(const Pedals& pedals, float handbrake, float v, bool running) {
    const VehicleTuning& t = tuning;
    // Judged on the pedals after selectGear, so throttle turned into brake does not count as hands
    // off.
    const bool hold = pedals.throttle <= 0 && pedals.brake <= 0 && std::fabs(v) < t.holdSpeed;
    // Off the gas the engine drags the car down gently, so a tap of gas
    // rolls it on a little instead of the hold catching it at once.
    float engineBrake = 0;
    const WheelCollider* first = firstDrivenWheel();
    // Force is deceleration times mass, and torque is force times radius: 0.5 * 1200 * 0.3 over
    // two driven wheels is 90 Nm apiece. Having a first wheel also guarantees the count is not
    // zero.
    if (running && pedals.throttle <= 0 && first && body_)
        engineBrake = t.engineBrakeDecel * body_->mass * first->radius / static_cast<float>(drivenWheelCount());
    for (const Wheel& w : wheels_) {
        WheelCollider* c = w.collider.get();
        if (!c) continue;
        float b = pedals.brake * t.maxBrakeTorque;
        if (w.driven) b += engineBrake;
        if (hold) b += t.holdBrakeTorque;
        if (handbrake > 0 && w.rear) b += handbrake * t.handbrakeTorque;
        c->brakeTorque = b;
    }
}

void VehicleController::steer(float input, float v, float dt) {
    // Less lock as speed rises; the wheels turn at a hand's pace and spring
    // back toward the centre faster, as a let-go wheel does.
    const float want = input * steerLimitAt(v);
    // Crossing the centre counts as returning even toward a larger angle: from 20 to -30 the
    // wheels move at the return speed until they pass 0, then at the steering speed.
    const bool returning = std::fabs(want) < std::fabs(currentSteer_) || want * currentSteer_ < 0;
    currentSteer_ =
        maths::moveTowards(currentSteer_, want, (returning ? tuning.steerReturnSpeed : tuning.steerSpeed) * dt);
    for (const Ref<WheelCollider>& w : steeredWheels)
        if (WheelCollider* c = w.get()) c->steerAngle = currentSteer_;
}

// The colliders keep the last torque written, and no step runs to replace it while disabled. The
// steer angle is left as it was.
void VehicleController::releaseWheels() {
    for (const Wheel& w : wheels_)
        if (WheelCollider* c = w.collider.get()) {
            c->motorTorque = 0;
            c->brakeTorque = 0;
        }
}

void VehicleController::onDisable() {
    // No more input: the car rolls out under its drag alone.
    releaseWheels();
    // state_ is untouched, so a running engine keeps running, now with no throttle reported.
    last_ = VehicleInput{};
}

}  // namespace curbside
