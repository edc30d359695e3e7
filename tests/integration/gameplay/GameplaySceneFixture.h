#pragma once
// The real gameplay scene (and the real menu behind it) headless: the
// platform systems a run has, on the harness's fresh process state. Tests store a level and a vehicle, load scene 1 and play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "content/gameplay/GameplayScene.h"
#include "content/menu/MenuScene.h"
#include "game/level/CarParking.h"
#include "game/level/Character_Animation.h"
#include "game/audio/MyAudioSettings.h"
#include "game/level/G_manager.h"
#include "game/menu/Menumanager.h"
#include "game/progress/PrefKeys.h"
#include "platform/host/EventPump.h"
#include "platform/app/Options.h"
#include "platform/host/RunReport.h"
#include "platform/host/Screen.h"
#include "platform/host/Url.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/app/PlatformSystems.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/Harness.h"

namespace curbside::testing {

class GameplaySceneTest : public EngineTest {
protected:
    void SetUp() override { Screen::setSize(1920, 1080); }
    void TearDown() override { stop(); }

    /// A fresh engine with the run's systems in the run's order, both scenes registered.
    void makeEngine() {
        stop();
        engine = std::make_unique<Engine>();
        AppOptions o;
        o.headless = true;
        PlatformSystems sys = addPlatformSystems(*engine, o);
        pump = sys.pump;
        physics = sys.physics;
        ui = sys.ui;
        engine->registerScene(0, content::menuScene());
        engine->registerScene(1, content::gameplayScene());
    }

    /// Stores the level (and vehicle, when given) as the menu would and loads scene 1.
    void play(int level, int vehicle = -1) {
        Prefs::setInt(PrefKeys::LevelLoad, level);
        if (vehicle >= 0) Prefs::setInt(PrefKeys::SelectedVehicle, vehicle);
        makeEngine();
        engine->loadSceneNow(1);
        frames(1);
    }

    /// Starts `level` as a player does: a steering mode chosen, then the
    /// frames the engine takes to start up. False, with no frames run, when
    /// there is no steering choice to click.
    bool drive(int level, int vehicle = -1) {
        play(level, vehicle);
        if (!click("SteerButtons")) return false;
        frames(70);
        return true;
    }

    void stop() {
        if (engine) Time::setTimeScale(1);
        ui = nullptr;
        physics = nullptr;
        pump = nullptr;
        engine.reset();
        G_manager::car = nullptr;
    }

    G_manager* gm() const { return G_manager::Instance(); }
    GameObject* car() const { return G_manager::car.get(); }
    Rigidbody* carBody() const { return car() ? car()->getComponent<Rigidbody>() : nullptr; }

    /// The `T` of the object named `name`, active or not; a failure, and
    /// null, when either is missing.
    template <class T>
    T* part(std::string_view name) const {
        GameObject* o = obj(name);
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_TRUE(!o || c) << name << " has no such component";
        return c;
    }

    /// Puts the car in the active zone's bay, standing still, shifted `ahead` metres along the bay.
    void parkIn(const std::string& zoneName, float ahead = 0) {
        GameObject* zone = engine->find(zoneName);
        ASSERT_NE(zone, nullptr) << zoneName << " is not active";
        ASSERT_NE(car(), nullptr);
        Transform& z = zone->transform();
        car()->transform().setPosition(z.position() + z.forward() * ahead + Vec3{0, 0.05f, 0});
        car()->transform().setRotation(z.rotation());
        carBody()->setVelocity({0, 0, 0});
        carBody()->setAngularVelocity({0, 0, 0});
    }

    /// Log lines of warning or error level.
    std::vector<std::string> complaints() const {
        std::vector<std::string> out;
        for (const LogLine& l : Log::lines())
            if (l.level >= LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    EventPump* pump = nullptr;
    PhysicsSystem* physics = nullptr;
    UiSystem* ui = nullptr;
};

}  // namespace curbside::testing
