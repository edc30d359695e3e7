#pragma once
// The hum of a VehicleController's engine. The controller adds one to its own
// object when it wakes, so every drivable car sounds without scene work.
//
// It is a behaviour of its own because the sound must outlive a disabled
// controller: a level that freezes the car disables the controller, and the
// engine idles on until ToggleEngine stops it. Deactivating the object stops
// the sound; it comes back with the object if the engine still runs.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class AudioSource;
class VehicleController;

class EngineSound : public Behaviour {
public:
    float crankPitch = 0.4f;      ///< at the first moment of start-up
    float idlePitch = 0.7f;       ///< at idle rpm
    float topPitch = 1.8f;        ///< at the controller's shift-up rpm, the top of each gear
    float maxPitch = 2.0f;        ///< ceiling when top gear revs on toward the limiter
    float idleVolume = 0.45f;     ///< running with no throttle
    float throttleVolume = 0.2f;  ///< added at full throttle
    float response = 14.0f;       ///< 1/s: how fast pitch and volume follow the engine

    /// The source the hum plays on (found on the object or added at awake).
    AudioSource* source() const { return source_.get(); }
    /// Pitch and volume the engine asks for now, before smoothing.
    float targetPitch() const;
    float targetVolume() const;

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    VehicleController* controller() const;
    Ref<VehicleController> controller_;
    Ref<AudioSource> source_;
};

}  // namespace curbside
