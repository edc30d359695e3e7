/*
 * Keeps a table of measured driving figures for the garage vehicles and holds the rig that
 * measures them. HandlingTrack builds a headless engine with flat ground and one running vehicle,
 * which callers drive by pressing keys and stepping frames. measureHandlingFigures uses a fresh
 * track for each of its two runs and returns the result without touching the table.
 */
#include "content/gameplay/HandlingFigures.h"

#include <algorithm>
#include <array>

#include "content/gameplay/PlayerVehicles.h"
#include "platform/app/PlatformSystems.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace curbside::content {

namespace {

// Measured by measureHandlingFigures from each vehicle's tuning
// (content/VehicleHandling.cpp); HandlingFiguresTest keeps them honest.
constexpr std::array<HandlingFigures, 4> kHandlingFigures{{
    {43.89f, 2.350f, 8.37f},
    {46.89f, 2.267f, 10.21f},
    {51.45f, 2.117f, 8.04f},
    {53.62f, 2.033f, 8.00f},
}};

}  // namespace

// Index -1 gives the first row and 7 the fourth; the upper bound must follow the table's length.
const HandlingFigures& keptHandlingFigures(int index) {
    return kHandlingFigures[static_cast<size_t>(std::clamp(index, 0, 3))];
}

// The shared steering settings are saved in the initialisers, before the body overwrites them, so
// the destructor can put them back.
HandlingTrack::HandlingTrack(int vehicle, bool wall)
    : wheel_(VehicleSettings::steerByWheel), tilt_(VehicleSettings::steerByAccelerometer) {
    VehicleSettings::steerByWheel = false;
    VehicleSettings::steerByAccelerometer = false;
    engine_ = std::make_unique<Engine>();
    AppOptions o;
    o.headless = true;
    input_ = addPlatformSystems(*engine_, o).input;
    GameObject* g = engine_->createObject("Ground");
    auto* box = g->addComponent<BoxCollider>();
    box->size = {6000, 1, 6000};
    // Half the one metre thickness below zero puts the driving surface at y = 0.
    box->center = {0, -0.5f, 0};
    if (wall) {
        GameObject* w = engine_->createObject("Wall");
        w->transform().setPosition({0, 1.5f, 40});
        w->addComponent<BoxCollider>()->size = {20, 3, 1};
    }
    car_ = playerVehicleTemplate(vehicle)();
    car_->transform().setPosition({0, 0.15f, 0});
    vc_ = car_->getComponent<VehicleController>();
    engine_->runFrames(2, kFrame);
    vc_->ToggleEngine();
    // Running just past the start time means the caller's first key press meets a started engine.
    run(vc_->tuning.engineStartTime + 0.1f);
}

HandlingTrack::~HandlingTrack() {
    // The engine goes first, so nothing in it ever runs under the restored settings.
    engine_.reset();
    VehicleSettings::steerByWheel = wheel_;
    VehicleSettings::steerByAccelerometer = tilt_;
}

void HandlingTrack::key(const char* name, bool down) { input_->pressKey(name, down); }
void HandlingTrack::run(float seconds) { engine_->runFor(seconds, kFrame); }
float HandlingTrack::speed() const { return vc_->forwardSpeed(); }
float HandlingTrack::heading() const { return car_->transform().eulerAngles().y; }
Vec3 HandlingTrack::position() const { return car_->transform().position(); }
Rigidbody* HandlingTrack::body() const { return vc_->body(); }

void HandlingTrack::reach(float mps) {
    key("W", true);
    // 3000 frames are 50 s, so a speed the vehicle cannot reach ends the loop too.
    for (int i = 0; i < 3000 && speed() < mps; ++i) run(kFrame);
    key("W", false);
}

HandlingFigures measureHandlingFigures(int index) {
    HandlingFigures f;
    {
        HandlingTrack t(index);
        t.key("W", true);
        float time = 0;
        // Negative means 50 km/h has not been reached, so only the first crossing is recorded.
        f.zeroTo50 = -1;
        while (time < 40) {
            t.run(HandlingTrack::kFrame);
            time += HandlingTrack::kFrame;
            f.topSpeed = std::max(f.topSpeed, t.speed());
            if (f.zeroTo50 < 0 && t.speed() * 3.6f >= 50) f.zeroTo50 = time;
        }
    }
    {
        // Full right at a crawl: gas on and off to hold about 8 km/h.
        HandlingTrack t(index);
        t.key("D", true);
        float turned = 0, last = t.heading(), minX = 1e9f, maxX = -1e9f;
        bool gas = false;
        for (int i = 0; i < 6000 && turned < 400; ++i) {
            const bool want = t.speed() < 2.2f;
            if (want != gas) t.key("W", gas = want);
            t.run(HandlingTrack::kFrame);
            // Summing wrapped differences lets the total pass 360: from 359 to 1 degree adds 2.
            turned += maths::deltaAngle(last, t.heading());
            last = t.heading();
            // The first 30 degrees are left out while speed and steering settle. The remaining 370
            // still cover a full circle, so both x extremes are met.
            if (turned > 30) minX = std::min(minX, t.position().x), maxX = std::max(maxX, t.position().x);
        }
        f.turningCircle = maxX - minX;
    }
    return f;
}

}  // namespace curbside::content
