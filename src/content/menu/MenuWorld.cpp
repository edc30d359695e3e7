/*
 * Builds the solid scenery behind the menu pages: a camera with the sound listener, a light, a
 * street of buildings and trees, and a turning stand that carries the vehicles. buildWorld() runs
 * the three builders in turn and leaves the camera, the stand and the vehicle roots in the shared
 * Built record, so later menu code can find them. The stand starts hidden, with just its first
 * vehicle switched on.
 */
#include "content/menu/MenuPages.h"

#include <string>

#include "content/VehicleLooks.h"
#include "game/menu/Turntable.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshKit.h"

namespace curbside::content::menupages {

// The 3D part: backdrop, display stand and the four vehicles.
namespace {

Camera* buildMenuCamera() {
    GameObject* cam = createObject("MenuCamera");
    cam->tag = "MainCamera";
    Camera* c = cam->addComponent<Camera>();
    c->fieldOfView = 38;
    cam->transform().setPosition(kMenuEye);
    cam->transform().lookAt({0, 0.75f, 0});
    cam->addComponent<AudioListener>();

    GameObject* sun = createObject("Sun");
    sun->addComponent<Light>();
    sun->transform().setEulerAngles({48, 35, 0});
    return c;
}

// A row of shops and trees behind the stand, so the menu sits in the town.
void buildBackdrop() {
    GameObject* ground = MeshKit::createShape("Ground", MeshKit::plane(300, 300), Color::rgb8(98, 110, 104));
    ground->transform().setPosition({0, 0, 0});
    GameObject* road = MeshKit::createShape("Road", MeshKit::roadStrip(300, 10, 2), Color::white());
    // Lifted 1 cm above the ground plane; at the same height the two surfaces would flicker
    // against each other.
    road->transform().setPosition({0, 0.01f, 52});
    road->transform().setEulerAngles({0, 90, 0});

    const Color walls[] = {Color::rgb8(214, 180, 140), Color::rgb8(170, 190, 210), Color::rgb8(200, 120, 100),
                           Color::rgb8(230, 220, 190), Color::rgb8(150, 170, 150), Color::rgb8(190, 160, 200)};
    for (int i = 0; i < 9; ++i) {
        float x = -40.0f + i * 10.0f;
        // The remainder varies the heights without random numbers, so the street is the same at
        // each start: buildings 0 to 4 get 0, 2, 4, 1, 3 and stand 8, 14, 20, 11 and 17 high.
        Vec3 size{8.5f, 8.0f + (i * 7 % 5) * 3.0f, 8.0f};
        GameObject* b = MeshKit::createShape("Building" + std::to_string(i), MeshKit::building(size, 2 + (i * 7 % 5)),
                                             walls[i % 6]);
        b->transform().setPosition({x * 1.6f, 0, 62});
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* t = MeshKit::createShape("Tree" + std::to_string(i), MeshKit::tree(4.5f + (i % 3)), Color::white());
        t->transform().setPosition({(-35.0f + i * 10.0f) * 1.4f, 0, 44});
    }
}

// The display stand turns the vehicle slowly; only one vehicle shows at a time.
void buildDisplayStand(Built& built) {
    GameObject* stand = createObject("PlaneModel");
    stand->addComponent<Turntable>();
    GameObject* disc = MeshKit::createShape("StandDisc", MeshKit::cylinder(3.3f, 0.3f, 40), Color::rgb8(60, 64, 72),
                                            &stand->transform());
    disc->transform().setLocalPosition({0, 0.15f, 0});
    GameObject* rim =
        MeshKit::createShape("StandRim", MeshKit::cylinder(3.45f, 0.14f, 40), kOrange, &stand->transform());
    rim->transform().setLocalPosition({0, 0.07f, 0});
    for (int i = 0; i < kVehicleCount; ++i) {
        CarShape car = createVehicleModel(i, "Vehicle" + std::to_string(i), &stand->transform());
        // The disc is 0.3 thick and centred at 0.15, so its top is at 0.3 and the wheels rest on
        // it.
        car.root->transform().setLocalPosition({0, 0.3f, 0});
        car.root->setActive(i == 0);
        // Pushed in vehicle order, hidden ones too, so an index into planes is also the vehicle's
        // index.
        built.planes.push_back(car.root);
    }
    stand->transform().setEulerAngles({0, 210, 0});
    stand->setActive(false);
    built.planemodel = stand;
}

}  // namespace

void buildWorld(Built& built) {
    built.camera = buildMenuCamera();
    buildBackdrop();
    buildDisplayStand(built);
}

}  // namespace curbside::content::menupages
