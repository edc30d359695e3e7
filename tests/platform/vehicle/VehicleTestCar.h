#pragma once
// The physics test car with a VehicleController on it, driven by a script.
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsTestWorld.h"
#include "platform/vehicle/ScriptedInputSource.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside::test {

class DrivingWorld : public PhysicsWorld {
public:
    /// `withAudio` adds a headless AudioSystem before the car, so its engine is heard.
    explicit DrivingWorld(Vec3 at = {0, 0.1f, 0}, float heading = 0, bool withAudio = false) {
        if (withAudio)
            audio = engine->addSystem(
                std::make_unique<AudioSystem>(AudioSettings{.headless = true, .mixWithoutDevice = true}));
        ground(2000);
        car = PhysicsWorld::car(at, heading);
        controller = car.root->addComponent<VehicleController>();
        controller->setInputSource(&script);
        steps(1);
    }

    /// Starts the engine and waits until it runs.
    void startEngine() {
        controller->ToggleEngine();
        seconds(controller->tuning.engineStartTime + 0.05f);
    }
    float speedKmh() const { return controller->speedKmh(); }
    Vec3 position() const { return car.root->transform().position(); }

    TestCar car;
    VehicleController* controller = nullptr;
    ScriptedInputSource script;
    AudioSystem* audio = nullptr;
};

}  // namespace curbside::test
