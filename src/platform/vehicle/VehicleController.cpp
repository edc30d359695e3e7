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
    float mid = 0.55f * maxRpm;
    float span = std::max(maxRpm - idle, 1.0f);
    float d = (rpm - mid) / span;
    return std::clamp(1.0f - 1.2f * d * d, 0.6f, 1.0f);
}
} // namespace

void VehicleController::setInputSource(std::unique_ptr<VehicleInputSource> source) {
    owned_ = std::move(source);
    source_ = owned_.get();
}

void VehicleController::ToggleEngine() {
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
    if (state_ == EngineState::Starting && Engine::hasCurrent() &&
        Engine::current().time() + 1e-6 >= startedAt_ + engineStartTime)
        const_cast<VehicleController*>(this)->state_ = EngineState::Running;
    return state_;
}

float VehicleController::engineStartProgress() const {
    switch (engineState()) {
    case EngineState::Stopped: return 0;
    case EngineState::Running: return 1;
    case EngineState::Starting: break;
    }
    if (engineStartTime <= 0 || !Engine::hasCurrent()) return 1;
    return std::clamp(static_cast<float>((Engine::current().time() - startedAt_) / engineStartTime), 0.0f, 1.0f);
}

bool VehicleController::engineRunning() const { return engineState() == EngineState::Running; }
bool VehicleController::engineStarting() const { return engineState() == EngineState::Starting; }

float VehicleController::forwardSpeed() const {
    if (!body_) return 0;
    return Vec3::dot(body_->velocity(), transform().forward());
}

float VehicleController::speedKmh() const { return forwardSpeed() * 3.6f; }

void VehicleController::awake() {
    body_ = getComponent<Rigidbody>();
    if (!body_) Log::warning("VehicleController on '" + gameObject().name + "' has no Rigidbody");
    if (!source_) setInputSource(std::make_unique<PersonInputSource>());
    EngineSound* sound = getComponent<EngineSound>();
    if (!sound) sound = gameObject().addComponent<EngineSound>();
    sound_ = sound;
}

void VehicleController::start() { findWheels(); }

void VehicleController::findWheels() {
    if (!steeredWheels.empty() || !drivenWheels.empty() || !rearWheels.empty()) return;
    for (WheelCollider* w : gameObject().getComponentsInChildren<WheelCollider>(true)) {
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
    float front = 0, rear = 0;
    for (WheelCollider* w : steeredWheels) front += transform().inverseTransformPoint(w->transform().position()).z;
    for (WheelCollider* w : rearWheels) rear += transform().inverseTransformPoint(w->transform().position()).z;
    if (!steeredWheels.empty() && !rearWheels.empty())
        wheelbase_ = front / static_cast<float>(steeredWheels.size()) - rear / static_cast<float>(rearWheels.size());
}

float VehicleController::steerLimitAt(float speed) const {
    float t = highSpeedForSteer > 0 ? std::clamp(std::fabs(speed) / highSpeedForSteer, 0.0f, 1.0f) : 1.0f;
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

float VehicleController::drivenWheelRpm() const {
    if (drivenWheels.empty()) return 0;
    float sum = 0;
    for (WheelCollider* w : drivenWheels) sum += w->rpm();
    return sum / static_cast<float>(drivenWheels.size());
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
    last_ = in;
}

void VehicleController::applyInput(const VehicleInput& in, float dt) {
    const float v = forwardSpeed();
    const bool running = engineRunning();
    float throttle = in.throttle;
    float brake = in.brake;

    // Gear selection: reverse engages only near a standstill; asking for the
    // other direction while still rolling brakes first.
    if (in.reverse) {
        if (gear_ >= 0) {
            if (v < 1.0f) gear_ = -1;
            else {
                brake = std::max(brake, throttle);
                throttle = 0;
            }
        }
        if (gear_ < 0 && v > 1.0f) {
            brake = std::max(brake, throttle);
            throttle = 0;
        }
    } else {
        if (gear_ < 0) {
            if (v > -1.0f) gear_ = 1;
            else {
                brake = std::max(brake, throttle);
                throttle = 0;
            }
        }
        if (gear_ == 0) gear_ = 1;
    }
    if (!running) {
        throttle = 0;
        gear_ = 0;
    }

    float drive = 0;  // total torque at the driven wheels (Nm)
    float wheelRpm = std::fabs(drivenWheelRpm());
    if (running) {
        if (gear_ > 0 && !gearRatios.empty()) {
            int n = static_cast<int>(gearRatios.size());
            gear_ = std::min(gear_, n);
            float rpm = wheelRpm * gearRatios[static_cast<size_t>(gear_ - 1)] * finalDrive;
            if (rpm > shiftUpRpm && gear_ < n) ++gear_;
            else if (gear_ > 1 && wheelRpm * gearRatios[static_cast<size_t>(gear_ - 2)] * finalDrive < shiftDownRpm)
                --gear_;
            float ratio = gearRatios[static_cast<size_t>(gear_ - 1)] * finalDrive;
            engineRpm_ = std::max(idleRpm, wheelRpm * ratio);
            if (engineRpm_ < maxRpm)
                drive = maxEngineTorque * torqueAt(engineRpm_, idleRpm, maxRpm) * ratio *
                        std::pow(throttle, throttleCurve);
        } else if (gear_ < 0) {
            float ratio = reverseRatio * finalDrive;
            engineRpm_ = std::max(idleRpm, wheelRpm * ratio);
            if (-v * 3.6f < reverseTopSpeedKmh && engineRpm_ < maxRpm)
                drive = -maxEngineTorque * torqueAt(engineRpm_, idleRpm, maxRpm) * ratio *
                        std::pow(throttle, throttleCurve);
        }
        engineRpm_ = std::min(engineRpm_, maxRpm);
    } else {
        engineRpm_ = 0;
    }

    const bool hold = throttle <= 0 && brake <= 0 && std::fabs(v) < holdSpeed;
    auto isDriven = [&](WheelCollider* w) {
        return std::find(drivenWheels.begin(), drivenWheels.end(), w) != drivenWheels.end();
    };
    auto isRear = [&](WheelCollider* w) { return std::find(rearWheels.begin(), rearWheels.end(), w) != rearWheels.end(); };

    std::vector<WheelCollider*> all = steeredWheels;
    for (auto* list : {&drivenWheels, &rearWheels})
        for (WheelCollider* w : *list)
            if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(w);

    float perDriven = drivenWheels.empty() ? 0 : drive / static_cast<float>(drivenWheels.size());
    // Off the gas the engine drags the car down gently, so a tap of gas
    // rolls it on a little instead of the hold catching it at once.
    float engineBrake = 0;
    if (running && throttle <= 0 && !drivenWheels.empty() && body_)
        engineBrake = engineBrakeDecel * body_->mass * drivenWheels.front()->radius / static_cast<float>(drivenWheels.size());
    for (WheelCollider* w : all) {
        bool driven = isDriven(w);
        float b = brake * maxBrakeTorque;
        if (driven) b += engineBrake;
        if (hold) b += holdBrakeTorque;
        float m = driven ? perDriven : 0;
        if (in.handbrake > 0 && isRear(w)) {
            b += in.handbrake * handbrakeTorque;
            m = 0;
        }
        w->motorTorque = m;
        w->brakeTorque = b;
    }

    // Less lock as speed rises; the wheels turn at a hand's pace and spring
    // back toward the centre faster, as a let-go wheel does.
    const float want = in.steer * steerLimitAt(v);
    const bool returning = std::fabs(want) < std::fabs(currentSteer_) || want * currentSteer_ < 0;
    currentSteer_ = maths::moveTowards(currentSteer_, want, (returning ? steerReturnSpeed : steerSpeed) * dt);
    for (WheelCollider* w : steeredWheels) w->steerAngle = currentSteer_;
}

void VehicleController::releaseWheels() {
    for (auto* list : {&steeredWheels, &drivenWheels, &rearWheels})
        for (WheelCollider* w : *list) {
            w->motorTorque = 0;
            w->brakeTorque = 0;
        }
}

void VehicleController::onDisable() {
    // No more input: the car rolls out under its drag alone.
    releaseWheels();
    last_ = VehicleInput{};
}

} // namespace curbside
