#include "content/gameplay/GameplayScene.h"

#include <array>
#include <memory>

#include "content/Palette.h"
#include "content/VehicleLooks.h"
#include "content/gameplay/DrivingHud.h"
#include "content/gameplay/FinishGate.h"
#include "content/gameplay/GameplayHud.h"
#include "content/gameplay/LevelData.h"
#include "content/gameplay/LevelTitleCard.h"
#include "content/gameplay/OccluderHider.h"
#include "content/gameplay/ParkingFit.h"
#include "content/gameplay/PlayerVehicles.h"
#include "content/gameplay/Radar.h"
#include "content/gameplay/SliderFuelBar.h"
#include "content/gameplay/Town.h"
#include "content/gameplay/TownSounds.h"
#include "content/links/MusicPace.h"
#include "content/links/SoundCue.h"
#include "game/audio/PlaySound.h"
#include "content/links/MinimapPlayerLink.h"
#include "content/links/ResultsAdHold.h"
#include "content/links/TrafficRoads.h"
#include "content/MenuConfig.h"
#include "game/ads/AdManager.h"
#include "game/level/CarParking.h"
#include "game/level/Character_Animation.h"
#include "game/level/G_manager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelStars.h"
#include "game/level/PlayerOdometer.h"
#include "game/world/WorldEdge.h"
#include "game/camera/followCar.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside::content {

namespace {

// What one stage builds and a later one wires.
struct Built {
    std::array<LevelObjects, kLevelCount> levels{};
    GameObject* drivingCamera = nullptr;
    VehicleCamera* vehicleCamera = nullptr;
    Camera* miniMap = nullptr;
    MinimapPlayerLink* minimapLink = nullptr;
    G_manager* gm = nullptr;
    AudioSource* click = nullptr;
    GameObject* completeSound = nullptr;
    GameObject* failSound = nullptr;
};

// An object whose source plays its clip each time the object is activated.
GameObject* soundObject(const char* name, const char* clip, bool loop, float volume, bool active) {
    GameObject* o = createObject(name);
    auto* s = o->addComponent<AudioSource>();
    s->clip = AudioLibrary::get(clip);
    s->loop = loop;
    s->volume = volume;
    s->playOnAwake = true;
    o->setActive(active);
    return o;
}

void buildLevelRoots(Built& b) {
    // The loader comes first: it switches its root on at creation, and the
    // root's own behaviours must be woken after that, in the same batch.
    auto* loader = createObject("LevelManager")->addComponent<LevelManager>();
    b.levels = buildLevels();
    for (const LevelObjects& l : b.levels) loader->Levels.emplace_back(l.root);
}

// The driving camera; the level run manager switches it on once the
// vehicle is there, and the passenger borrows it for the viewpoints.
void buildDrivingCamera(Built& b) {
    b.drivingCamera = createObject("VHC_MainCamera");
    b.drivingCamera->tag = "MainCamera";
    b.drivingCamera->transform().setPosition({0, 30, -80});
    b.drivingCamera->transform().lookAt({0, 0, 0});
    Camera* cam = b.drivingCamera->addComponent<Camera>();
    cam->fieldOfView = 58;
    cam->farClip = 500;
    b.vehicleCamera = b.drivingCamera->addComponent<VehicleCamera>();
    b.vehicleCamera->setEnabled(false);
    b.drivingCamera->addComponent<OccluderHider>();
    b.drivingCamera->addComponent<AudioListener>();
}

// The minimap: a top-down orthographic camera kept over the vehicle.
void buildMinimap(Built& b) {
    GameObject* mm = createObject("MiniMapCamera");
    mm->transform().setPosition({0, 80, 0});
    mm->transform().setEulerAngles({90, 0, 0});
    b.miniMap = mm->addComponent<Camera>();
    b.miniMap->orthographic = true;
    b.miniMap->orthographicSize = 36;
    b.miniMap->farClip = 200;
    b.miniMap->depth = -10;
    b.miniMap->shadows = false;
    b.miniMap->clear = CameraClear::SolidColor;
    b.miniMap->backgroundColor = Color::rgb8(106, 170, 84);
    auto* follower = mm->addComponent<followCar>();
    follower->offset = {0, 80, 0};  // above the rooftops, so the map shows the streets whole
    follower->setEnabled(false);

    GameObject* kit = createObject("Minimap");
    auto* map = kit->addComponent<Minimap>();
    map->setCamera(b.miniMap);
    const bool safe = Palette::colourSafe();
    map->addMarker({"pick", Palette::pickUpMarker(safe), MarkerShape::Square, 22});
    map->addMarker({"Traffic_Car", Palette::trafficMarker(safe), MarkerShape::Dot, 12});
    b.minimapLink = kit->addComponent<MinimapPlayerLink>();
    b.minimapLink->minimap = map;
}

void buildSounds(Built& b) {
    b.click = soundObject("ButtonSound", AudioLibrary::kClick, false, 0.8f, true)->getComponent<AudioSource>();
    b.click->playOnAwake = false;
    b.completeSound = createObject("LevelCompleteSound");
    b.completeSound->addComponent<SoundCue>()->effect = &PlaySound::PlayCompleteSound;
    b.completeSound->setActive(false);
    b.failSound = createObject("LevelFailSound");
    b.failSound->addComponent<SoundCue>()->effect = &PlaySound::PlayFailedSound;
    b.failSound->setActive(false);
    // The sound player starts the music and the town's ambience, each as its switch says.
    GameObject* music = soundObject("Music", AudioLibrary::kMusic, true, 0.35f, true);
    music->getComponent<AudioSource>()->playOnAwake = false;
    music->getComponent<AudioSource>()->music = true;
    music->addComponent<MusicPace>()->music = music->getComponent<AudioSource>();
    buildTownSoundPlayer(music->getComponent<AudioSource>(), &b.drivingCamera->transform());
}

void buildCamerasAndManager(Built& b) {
    buildDrivingCamera(b);
    buildMinimap(b);
    buildSounds(b);

    GameObject* manager = createObject("GameManager");
    b.gm = manager->addComponent<G_manager>();
    manager->addComponent<LevelStars>();
    manager->addComponent<PlayerOdometer>();
    manager->addComponent<WorldEdge>();  // the town's ground is at y = 0
    for (int v = 0; v < kVehicleCount; ++v) b.gm->cars.push_back(playerVehicleTemplate(v));
    for (const LevelObjects& l : b.levels) b.gm->levels.emplace_back(l.root);
}

// The level run manager's screens, sounds and links.
void wireManager(const Built& b, const HudObjects& h) {
    const MenuConfig cfg = loadMenuConfig();
    G_manager* gm = b.gm;
    gm->coins = 0;
    gm->set_time = 180;  // only used when no layout is active
    // Each layout's limit, from the table beside the level files.
    if (const LimitsLoad& limits = levelCatalogue().limits; limits.error.empty())
        gm->limits.assign(limits.seconds.begin(), limits.seconds.end());
    gm->timer = h.timer;
    gm->d_coins = h.coins;
    gm->levelfailed_panel = h.failedPanel;
    gm->levelpause_panel = h.pausePanel;
    gm->levelcomplete_panel = h.completePanel;
    gm->gamePlay = h.gamePlay;
    gm->rateUsPanel = h.rateUsPanel;
    gm->levelCompleteSound = b.completeSound;
    gm->levelFailSound = b.failSound;
    gm->vhc_cam = b.drivingCamera;
    gm->loading_bar = h.loadingBar;
    gm->miniMap = b.miniMap;
    gm->BtnSound = b.click;
    gm->controlsPanel = h.controlsPanel;
    gm->fuelFillImg = h.fuel;
    gm->getFuelBtn = h.fuelButton;
    gm->rateLink = cfg.rateLink;
    gm->adLink3 = cfg.adLink1;
    gm->adLink4 = cfg.adLink2;
}

// Each level's zones and passenger on the radar and tied to the HUD and the driving camera.
void wireLevels(Built& b, const HudObjects& h) {
    for (LevelObjects& l : b.levels) {
        // The zone marker moves to the drop-off after boarding: its blip is the active zone's.
        if (!l.boxes.empty()) trackOnRadar(l.boxes.front()->parkArea.get(), RadarBlip::Zone);
        if (l.passenger) trackOnRadar(&l.passenger->gameObject(), RadarBlip::Passenger);
        for (CarParking* box : l.boxes) box->park_image = h.parkGauge;
        if (Character_Animation* p = l.passenger) {
            p->fadingImage = h.fade;
            p->vhc_cam = b.drivingCamera;
            p->car_cam_pos = b.drivingCamera;
        }
    }
}

void buildHudAndWire(Built& b) {
    const HudObjects h = buildHud(b.gm);
    if (h.drivingHud) h.drivingHud->view = &b.drivingCamera->transform();
    b.minimapLink->shownWith = h.gamePlay;
    b.minimapLink->canvas = h.canvas->getComponent<Canvas>();
    if (h.viewButton) b.minimapLink->under = h.viewButton->getComponent<UiRect>();
    wireManager(b, h);

    buildRadar(h.gamePlay);
    addLevelTitleCard(h.canvas);
    // The variants each level's file asks for.
    const LevelCatalogue& catalogue = levelCatalogue();
    for (size_t i = 0; i < b.levels.size(); ++i) {
        const std::optional<LevelSpec>& spec = catalogue.levels[i].level;
        const LevelObjects& l = b.levels[i];
        if (!spec) continue;
        if (spec->finishGate && l.boxes.size() > 2)
            if (Transform* zone = l.boxes[2]->transform().parent()) addFinishGate(l.root, &zone->gameObject(), b.gm);
        if (spec->sliderFuel) addSliderFuelBar(h, l.root, b.gm);
    }
    wireLevels(b, h);

    ensureAdManager(&shippedAdConfig());
    createObject("ResultsAdHold")->addComponent<ResultsAdHold>();
}

}  // namespace

SceneDefinition gameplayScene() {
    auto built = std::make_shared<Built>();
    SceneDefinition def;
    def.name = "Gameplay";
    def.stages.push_back([built] {
        *built = Built{};
        separateParkingLayers();
        buildTown();
        createObject("TrafficRoads")->addComponent<TrafficRoads>();
    });
    def.stages.push_back([built] { buildLevelRoots(*built); });
    def.stages.push_back([built] { buildCamerasAndManager(*built); });
    def.stages.push_back([built] { buildHudAndWire(*built); });
    return def;
}

}  // namespace curbside::content
