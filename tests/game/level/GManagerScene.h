/*
 * Supplies the fixture that the run manager's tests derive from. SetUp only registers a menu scene
 * and a gameplay scene on a new engine; the objects appear when startLevel stores the level and
 * loads scene 1, which calls build(). build() refills s on each load, reloads asked for by the
 * manager included, so tests should reach objects through s and not keep pointers of their own.
 * From there run and runUntil step scaled time, and the car helpers follow the manager's static
 * car. TearDown destroys the engine, after which the pointers in s must not be used.
 */
#pragma once
// A small gameplay scene for the level run manager's tests: the ten layout
// roots with their loader, the panels, the clock and gauge widgets, the
// driving and minimap cameras, a spawn point and one vehicle template, on a
// fresh engine of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdManager.h"
#include "game/level/G_manager.h"
#include "game/level/LevelManager.h"
#include "game/menu/Menumanager.h"
#include "game/camera/followCar.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/RunReport.h"
#include "platform/host/Url.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/Harness.h"

namespace curbside::test {

/// What the scene builder made, refreshed on every load of scene 1.
struct LevelScene {
    // These pointers own nothing and hold only until the next load of scene 1 or TearDown.
    G_manager* gm = nullptr;
    LevelManager* loader = nullptr;
    // Index i holds the root named Level i+1, so level 1 is at 0.
    std::vector<GameObject*> roots;
    GameObject* failedPanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* completePanel = nullptr;
    GameObject* gamePlay = nullptr;
    GameObject* rateUsPanel = nullptr;
    GameObject* completeSound = nullptr;
    GameObject* failSound = nullptr;
    GameObject* controlsPanel = nullptr;
    GameObject* loadingBar = nullptr;
    GameObject* fuelBtn = nullptr;
    GameObject* spawnPoint = nullptr;
    Text* timer = nullptr;
    Text* coins = nullptr;
    Image* fuel = nullptr;
    VehicleCamera* drivingCam = nullptr;
    followCar* minimap = nullptr;
    int loads = 0;
};

class GManagerScene : public testing::EngineTest {
protected:
    static constexpr float kSceneTime = 60;  // the scene's own set_time
    LevelScene s;
    // Set it before startLevel, because build() reads it during the load.
    bool loaderFirst = false;  // build the level loader before the run manager

    void SetUp() override {
        engine = std::make_unique<Engine>();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->registerScene(0, SceneDefinition{"menu", {[] { createObject("MenuRoot"); }}});
        // The builder captures the fixture, so the engine must not load scenes once the fixture is
        // gone; TearDown destroys the engine first.
        engine->registerScene(1, SceneDefinition{"gameplay", {[this] { build(); }}});
    }
    void TearDown() override { engine.reset(); }

    static Template vehicleTemplate(const std::string& name) {
        // The result is a function, not a car: each call makes a new one. The name is captured by
        // value because the caller's string may be gone by then.
        return [name] {
            GameObject* car = createObject(name);
            car->tag = "Player";
            auto* rb = car->addComponent<Rigidbody>();
            // There is no ground in this scene, so with gravity on the car would fall for the
            // whole test.
            rb->useGravity = false;
            car->addComponent<BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
            car->addComponent<VehicleController>();
            return car;
        };
    }

    void build() {
        const int loads = s.loads;  // kept across reloads
        // Clears the pointers of the previous load. Without this a reload would leave twenty
        // entries in roots, the first ten of them stale.
        s = LevelScene{};
        s.loads = loads;
        auto panel = [](const char* name, bool active) {
            GameObject* o = createObject(name);
            o->setActive(active);
            return o;
        };
        // Copies s.roots at the moment of the call, so it must run after the ten roots are made;
        // both places that call it do.
        auto makeLoader = [this] {
            s.loader = createObject("LevelManager")->addComponent<LevelManager>();
            for (GameObject* r : s.roots) s.loader->Levels.push_back(r);
        };
        // All ten start inactive, so a root found active was switched on after it was built.
        for (int i = 0; i < 10; ++i) s.roots.push_back(panel(("Level" + std::to_string(i + 1)).c_str(), false));
        if (loaderFirst) makeLoader();

        s.spawnPoint = createObject("SpawnPoint");
        s.spawnPoint->tag = "Inst_point";
        // A position and turn away from the default pose, so a car that was not placed here can be
        // told apart.
        s.spawnPoint->transform().setPosition({12, 0.5f, -30});
        s.spawnPoint->transform().setRotation(Quat::euler({0, 90, 0}));

        GameObject* cam = createObject("VHC_MainCamera");
        s.drivingCam = cam->addComponent<VehicleCamera>();
        s.drivingCam->setEnabled(false);
        GameObject* mm = createObject("MiniMapCamera");
        auto* mmCam = mm->addComponent<Camera>();
        s.minimap = mm->addComponent<followCar>();
        s.minimap->setEnabled(false);

        s.failedPanel = panel("LevelFailed", false);
        s.pausePanel = panel("Pause", false);
        s.completePanel = panel("LevelComplete", false);
        s.gamePlay = panel("GamePlay", true);
        s.rateUsPanel = panel("RateUs", false);
        s.completeSound = panel("CompleteSound", false);
        s.failSound = panel("FailSound", false);
        s.controlsPanel = panel("Controls", true);
        s.loadingBar = panel("Loading", false);
        s.fuelBtn = panel("GetFuel", false);
        s.timer = createObject("Timer")->addComponent<Text>();
        s.timer->text = "--:--";
        s.coins = createObject("Coins")->addComponent<Text>();
        s.fuel = createObject("FuelFill")->addComponent<Image>();

        GameObject* gmObj = createObject("GameManager");
        s.gm = gmObj->addComponent<G_manager>();
        G_manager& g = *s.gm;
        g.coins = 35;
        g.set_time = kSceneTime;
        g.timer = s.timer;
        g.d_coins = s.coins;
        g.levelfailed_panel = s.failedPanel;
        g.levelpause_panel = s.pausePanel;
        g.levelcomplete_panel = s.completePanel;
        g.gamePlay = s.gamePlay;
        g.rateUsPanel = s.rateUsPanel;
        g.levelCompleteSound = s.completeSound;
        g.levelFailSound = s.failSound;
        // Four templates, Vehicle0 to Vehicle3, that differ only in name. No car exists until one
        // of them is called.
        for (int v = 0; v < 4; ++v) g.cars.push_back(vehicleTemplate("Vehicle" + std::to_string(v)));
        // The manager and the loader point to the same ten objects, so a root switched by one is
        // seen switched by the other.
        for (GameObject* r : s.roots) g.levels.push_back(r);
        // The shipped table beside the level files (LevelDataTest checks that file against these).
        g.limits = {180, 180, 120, 150, 120, 150, 180, 200, 200, 200};
        g.vhc_cam = cam;
        g.loading_bar = s.loadingBar;
        g.miniMap = mmCam;
        g.BtnSound = gmObj->addComponent<AudioSource>();
        g.controlsPanel = s.controlsPanel;
        g.fuelFillImg = s.fuel;
        g.getFuelBtn = s.fuelBtn;
        g.rateLink = "https://store.example/rate";
        g.adLink3 = "https://store.example/app3";
        g.adLink4 = "https://store.example/app4";

        // The other half of the loaderFirst choice: each build makes one loader, by default after
        // the manager.
        if (!loaderFirst) makeLoader();
        ++s.loads;
    }

    /// Loads the gameplay scene for `level` and runs its first frame.
    void startLevel(int level) {
        // Stored before the load because the level loader picks its root from this value while the
        // scene is being loaded.
        Prefs::setInt("LevelLoad", level);
        engine->loadSceneNow(1);
        frames(1);
    }
    /// As a player would: choose a steering mode, which starts the clock.
    void chooseSteering(int btn = 3) { s.gm->ControlSelection(btn); }

    void run(float scaledSeconds) {
        // Scaled time stands still at scale 0; waiting on it would never end.
        if (Time::timeScale() <= 0) {
            // Marks the test as failed without aborting it: only run() returns, and the test's
            // next lines still execute.
            ADD_FAILURE() << "run() with the time scale at 0";
            return;
        }
        seconds(scaledSeconds);
    }
    /// Frames until the scaled clock has reached `t` seconds.
    void runUntil(double t) {
        // Runs no frame if t has already passed. The guard ends the wait after 100000 frames, for
        // instance when the time scale is 0 and the clock never gets there.
        for (int guard = 0; engine->time() < t && guard < 100000; ++guard) frames(1);
    }

    AdManager& ads() { return *AdManager::Instance(); }
    // Reads as 0 while no ad manager exists, whereas ads() above needs one.
    int adCount(const char* op) { return AdManager::Instance() ? AdManager::Instance()->count(op) : 0; }
    // Null while the manager has no car, and also when the car has no body; frozen() in the
    // end-of-level tests relies on that.
    Rigidbody* carBody() { return G_manager::car ? G_manager::car->getComponent<Rigidbody>() : nullptr; }
    VehicleController* carController() {
        return G_manager::car ? G_manager::car->getComponent<VehicleController>() : nullptr;
    }
};

}  // namespace curbside::test
