#include "platform/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace curbside {

VehicleController* EngineSound::controller() const { return controller_.get(); }

void EngineSound::awake() {
    controller_ = getComponent<VehicleController>();
    AudioSource* s = getComponent<AudioSource>();
    if (!s) {
        s = gameObject().addComponent<AudioSource>();
        // Mostly heard as if inside the car; a little fall-off for far views.
        s->spatialBlend = 0.2f;
        s->minDistance = 8;
        s->maxDistance = 80;
    }
    // A source the scene gave its own recording keeps it.
    if (!s->clip) s->clip = AudioLibrary::get(AudioLibrary::kEngine);
    s->loop = true;
    s->playOnAwake = false;
    s->volume = idleVolume;
    s->pitch = idlePitch;
    source_ = s;
}

float EngineSound::targetPitch() const {
    const VehicleController* vc = controller();
    if (!vc) return idlePitch;
    switch (vc->engineState()) {
    case VehicleController::EngineState::Stopped: return idlePitch;
    case VehicleController::EngineState::Starting:
        return crankPitch + (idlePitch - crankPitch) * vc->engineStartProgress();
    case VehicleController::EngineState::Running: break;
    }
    // A frozen car's engine is left to idle; its last rpm no longer means anything.
    if (!vc->isActiveAndEnabled()) return idlePitch;
    const float span = std::max(vc->tuning.shiftUpRpm - vc->tuning.idleRpm, 1.0f);
    const float x = (vc->engineRpm() - vc->tuning.idleRpm) / span;
    return std::clamp(idlePitch + x * (topPitch - idlePitch), idlePitch, maxPitch);
}

float EngineSound::targetVolume() const {
    const VehicleController* vc = controller();
    if (!vc) return 0;
    switch (vc->engineState()) {
    case VehicleController::EngineState::Stopped: return 0;
    case VehicleController::EngineState::Starting: return idleVolume * (0.5f + 0.5f * vc->engineStartProgress());
    case VehicleController::EngineState::Running: break;
    }
    // lastInput() is zero while the controller is disabled.
    return std::clamp(idleVolume + throttleVolume * vc->lastInput().throttle, 0.0f, 1.0f);
}

void EngineSound::update() {
    // Put on by a scene before the controller was: find it now.
    if (!controller_) controller_ = getComponent<VehicleController>();
    AudioSource* s = source_.get();
    if (!s) return;
    const VehicleController* vc = controller();
    const bool sounding = vc && vc->engineState() != VehicleController::EngineState::Stopped;
    if (!sounding) {
        if (s->isClipPlaying()) s->stop();
        return;
    }
    const float pitch = targetPitch();
    const float volume = targetVolume();
    if (!s->isClipPlaying()) {
        s->pitch = pitch;
        s->volume = volume;
        s->play();
        return;
    }
    const bool starting = vc->engineStarting();
    // Start-up is already a smooth ramp; while running, follow quickly so a
    // gear change is heard as a drop rather than a jump.
    const float k = starting ? 1.0f : 1.0f - std::exp(-response * Time::deltaTime());
    s->pitch += (pitch - s->pitch) * k;
    s->volume += (volume - s->volume) * k;
}

void EngineSound::onDisable() {
    if (AudioSource* s = source_.get()) s->stop();
}

}  // namespace curbside
