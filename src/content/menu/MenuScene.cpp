#include "content/menu/MenuScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Palette.h"
#include "content/StarRow.h"
#include "content/Strings.h"
#include "content/UiBuild.h"
#include "content/VehicleLooks.h"
#include "content/gameplay/LevelData.h"
#include "content/gameplay/ParkingSensors.h"
#include "content/gameplay/Town.h"
#include "content/links/BackClosesPanel.h"
#include "content/links/LevelSelectBanner.h"
#include "content/links/MenuBackKey.h"
#include "content/links/MenuBanner.h"
#include "content/menu/ControlsPage.h"
#include "content/menu/CrossPromotion.h"
#include "content/menu/GarageShop.h"
#include "content/menu/MenuConfig.h"
#include "content/menu/SettingsPages.h"
#include "content/menu/TestDriveYard.h"
#include "content/menu/VehicleFigures.h"
#include "game/ads/AdManager.h"
#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "game/menu/LevelButtonLock.h"
#include "game/menu/Menumanager.h"
#include "game/menu/ScrollbarIncrementer.h"
#include "game/menu/Turntable.h"
#include "game/menu/VehicleNameplate.h"
#include "game/world/TrafficDensity.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace curbside::content {

namespace {

using namespace ui;

// What the world stage builds and the UI stage wires to the menu.
struct Built {
    Camera* camera = nullptr;
    GameObject* planemodel = nullptr;
    std::vector<GameObject*> planes;
};

// The ad network's banner strip at the top (900 x 100 units, centred; where it
// sits is the network's, not ours): titles start below it, with a little air.
// The edition without advertising keeps no strip for a banner.
constexpr float kBannerHeight = kAdvertsBuilt ? 100 : 0;
constexpr float kBelowBanner = kBannerHeight + 10;

// Moves a centred dialog box down just enough that its top edge clears the
// banner on the shortest canvas (1080 units), keeping it inside the bottom.
void clearOfBanner(GameObject* box) {
    UiRect* r = box->getComponent<UiRect>();
    const float top = (1080 - r->size.y) * 0.5f;
    if (top < kBelowBanner) r->setPosition({0, top - kBelowBanner});
}

// A full-screen page under the canvas, over a shaded backdrop.
GameObject* page(const std::string& name, GameObject* canvas, Color shade) {
    GameObject* o = stretched(name, canvas);
    addImage(o, shade, ImageShape::Rect)->gradient = true;
    return o;
}

// The look of a switch state: a pill with its word.
GameObject* switchLook(const std::string& name, GameObject* parent, const std::string& word, Color c) {
    GameObject* o = stretched(name, parent, 0, 7, 0, 0);
    Image* i = addImage(o, c, ImageShape::RoundedRect, 50);
    i->gradient = true;
    i->raycastTarget = false;
    i->outlineWidth = 3;
    i->outlineColor = Color(0, 0, 0, 0.35f);
    addText(stretched(name + "Text", o), word, 54);
    return o;
}

// A padlock drawn from plain shapes, centred in `parent`.
void padlock(GameObject* parent, float scale) {
    auto part = [&](const char* n, UiVec2 pos, UiVec2 size, ImageShape s, float radius) {
        Image* i =
            addImage(placed(n, parent, {0.5f, 0.5f}, {pos.x * scale, pos.y * scale}, {size.x * scale, size.y * scale}),
                     kGold, s, radius * scale);
        i->raycastTarget = false;
        return i;
    };
    part("ShackleLeft", {-32, 44}, {16, 70}, ImageShape::Rect, 0);
    part("ShackleRight", {32, 44}, {16, 70}, ImageShape::Rect, 0);
    part("ShackleTop", {0, 80}, {80, 16}, ImageShape::RoundedRect, 8);
    Image* body = part("LockBody", {0, -10}, {120, 100}, ImageShape::RoundedRect, 18);
    body->gradient = true;
    Image* hole = part("KeyHole", {0, -10}, {22, 40}, ImageShape::RoundedRect, 10);
    hole->color = Color(0.15f, 0.1f, 0.05f, 1);
}

// A labelled stat bar; returns the fill image the garage sets.
// A bar with the vehicle's measured figure to its right (`figure`).
Image* statBar(GameObject* parent, const std::string& name, const std::string& title, float y, Color fill,
               Text*& figure) {
    label(name + "Label", parent, {0, 1}, {36, y}, {230, 60}, title, 40, Color::white(), TextAlign::MiddleLeft);
    figure = label(name + "Figure", parent, {0, 1}, {520, y}, {240, 60}, "", 36, Color(1, 1, 1, 0.9f),
                   TextAlign::MiddleRight);
    GameObject* track = placed(name + "Track", parent, {0, 1}, {270, y - 10}, {250, 40});
    Image* t = addImage(track, Color(0, 0, 0, 0.55f), ImageShape::RoundedRect, 20);
    t->raycastTarget = false;
    GameObject* bar = stretched(name + "Bar", track, 4, 4, 4, 4);
    Image* f = addImage(bar, fill, ImageShape::RoundedRect, 16);
    f->gradient = true;
    f->raycastTarget = false;
    f->fillMethod = FillMethod::Horizontal;
    f->fillOrigin = FillOrigin::Left;
    return f;
}

// --- the 3D part: backdrop, display stand and the four vehicles ------------------
// Where the menu's camera, and so its listener, stands.
constexpr Vec3 kMenuEye{0, 2.5f, -9.4f};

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
    road->transform().setPosition({0, 0.01f, 52});
    road->transform().setEulerAngles({0, 90, 0});

    const Color walls[] = {Color::rgb8(214, 180, 140), Color::rgb8(170, 190, 210), Color::rgb8(200, 120, 100),
                           Color::rgb8(230, 220, 190), Color::rgb8(150, 170, 150), Color::rgb8(190, 160, 200)};
    for (int i = 0; i < 9; ++i) {
        float x = -40.0f + i * 10.0f;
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
        car.root->transform().setLocalPosition({0, 0.3f, 0});
        car.root->setActive(i == 0);
        built.planes.push_back(car.root);
    }
    stand->transform().setEulerAngles({0, 210, 0});
    stand->setActive(false);
    built.planemodel = stand;
}

void buildWorld(Built& built) {
    built.camera = buildMenuCamera();
    buildBackdrop();
    buildDisplayStand(built);
}

// --- the user interface -----------------------------------------------------------
// What every page's builder needs: the configuration, the menu manager the
// buttons call (each builder hands it the objects it drives) and the canvas
// the pages hang from.
struct MenuUi {
    MenuConfig cfg;
    Menumanager* m = nullptr;
    GameObject* canvas = nullptr;

    // Handlers reach the menu through a handle: a button outliving it does nothing.
    std::function<void()> op(void (Menumanager::*fn)()) const {
        return [mref = Ref<Menumanager>(m), fn] {
            if (Menumanager* mm = mref.get()) (mm->*fn)();
        };
    }
    std::function<void()> opInt(void (Menumanager::*fn)(int), int arg) const {
        return [mref = Ref<Menumanager>(m), fn, arg] {
            if (Menumanager* mm = mref.get()) (mm->*fn)(arg);
        };
    }
};

void buildMenuSounds(Menumanager* m) {
    GameObject* music = createObject("MenuMusic");
    AudioSource* musicSrc = music->addComponent<AudioSource>();
    musicSrc->clip = AudioLibrary::get(AudioLibrary::kMenuMusic);
    musicSrc->loop = true;
    musicSrc->volume = 0.55f;
    musicSrc->music = true;
    m->musicSource = musicSrc;
    // The sound player starts the music, a moment after the menu opens, when music is on.
    GameObject* player = createObject("SoundPlayer");
    // At the camera's ears: its effects are heard from straight ahead, at full volume.
    player->transform().setPosition(kMenuEye);
    player->addComponent<MyAudioSettings>();
    auto* soundPlayer = player->addComponent<PlaySound>();
    soundPlayer->awakeAudioSources.emplace_back(musicSrc);
    soundPlayer->buttonClickSound = AudioLibrary::get(AudioLibrary::kClick);
    soundPlayer->collectSound = AudioLibrary::get(AudioLibrary::kCoin);
    m->soundPlayer = soundPlayer;
    GameObject* clickObj = createObject("ButtonClick");
    AudioSource* clickSrc = clickObj->addComponent<AudioSource>();
    clickSrc->clip = AudioLibrary::get(AudioLibrary::kClick);
    m->BtnSound = clickSrc;
    GameObject* claimSound = createObject("ClaimSound");
    AudioSource* claimSrc = claimSound->addComponent<AudioSource>();
    claimSrc->clip = AudioLibrary::get(AudioLibrary::kCoin);
    claimSrc->playOnAwake = true;
    claimSound->setActive(false);
    m->claimsound = claimSound;
}

// ---------------------------------------------------------------- main menu
// The menu's first page; its "more games" button is wired with the
// cross-promotion panel, through `moreGames`.
GameObject* buildMainMenu(const MenuUi& ui, Button*& moreGames) {
    GameObject* mainmenu = page("MainMenu", ui.canvas, Color(0.03f, 0.06f, 0.14f, 0.35f));
    label("Title", mainmenu, {0.5f, 1}, {0, -kBelowBanner}, {1500, 200}, tr("Title"), 180, kGold);
    label("Subtitle", mainmenu, {0.5f, 1}, {0, -kBelowBanner - 205}, {1500, 70}, tr("Subtitle"), 50);
    Button* play = button("PlayButton", mainmenu, {0.5f, 0.5f}, {0, 0}, {560, 180}, tr("PlayButton"), kGreen,
                          ui.op(&Menumanager::Play), "Play", 92);
    play->cornerRadius = 48;
    // Without advertising there is no rating, sharing or cross-promotion: settings stand alone, centred.
    button("SettingsButton", mainmenu, {0.5f, 0.5f}, {kAdvertsBuilt ? -430.0f : 0.0f, -200}, {390, 130},
           tr("SettingsButton"), kBlue, ui.op(&Menumanager::Setting), "Setting", 48);
    button("RateButton", mainmenu, {0.5f, 0.5f}, {0, -200}, {390, 130}, tr("RateButton"), kOrange,
           ui.op(&Menumanager::Rateus), "Rateus", 48);
    // Opens the cross-promotion panel; the developer's page is one step further, inside it.
    moreGames = button("MoreGamesButton", mainmenu, {0.5f, 0.5f}, {430, -200}, {390, 130}, tr("MoreGamesButton"), kBlue,
                       {}, "", 48);
    button("ExitButton", mainmenu, {0, 1}, {40, -40}, {220, 110}, tr("ExitButton"), kRed, ui.op(&Menumanager::Exit),
           "Exit", 46);
    button("ShareButton", mainmenu, {1, 1}, {-40, -40}, {240, 110}, tr("ShareButton"), kPurple,
           ui.op(&Menumanager::Share), "Share", 46);
    label("PromoTitle", mainmenu, {0.5f, 0}, {0, 175}, {900, 60}, tr("PromoTitle"), 40, Color(1, 1, 1, 0.85f));
    button("AdLink1Button", mainmenu, {0.5f, 0}, {-250, 40}, {470, 120}, ui.cfg.adLinkTitles[0], kPurple,
           ui.op(&Menumanager::AdLink1), "AdLink1", 44);
    button("AdLink2Button", mainmenu, {0.5f, 0}, {250, 40}, {470, 120}, ui.cfg.adLinkTitles[1], kPurple,
           ui.op(&Menumanager::AdLink2), "AdLink2", 44);
    if (!kAdvertsBuilt)
        for (const char* storeFurniture :
             {"RateButton", "MoreGamesButton", "ShareButton", "PromoTitle", "AdLink1Button", "AdLink2Button"})
            if (Transform* t = mainmenu->transform().find(storeFurniture)) t->gameObject().setActive(false);
    ui.m->mainmenu = mainmenu;
    // What the rating, sharing and advertised-game buttons open.
    ui.m->rateLink = ui.cfg.rateLink;
    ui.m->shareLink = ui.cfg.shareLink;
    ui.m->adLink1 = ui.cfg.adLink1;
    ui.m->adLink2 = ui.cfg.adLink2;
    return mainmenu;
}

// ------------------------------------------------------------ cross-promotion
void buildCrossPromotionPanel(const MenuUi& ui, GameObject* mainmenu, Button* moreGames, BackClosesPanel* panelBack) {
    CrossPromotion promo = buildCrossPromotion(ui.canvas, mainmenu, ui.cfg, ui.op(&Menumanager::MoreApps));
    if (!kAdvertsBuilt) promo.featured->setActive(false);  // the edition without advertising promotes nothing
    Ref<GameObject> panel(promo.panel);
    panelBack->panel = panel;
    moreGames->removeAllListeners();
    moreGames->addListener(
        [panel] {
            if (GameObject* p = panel.get()) p->setActive(true);
        },
        "openCrossPromotion");
    ui.m->moreAppsLink = ui.cfg.moreAppsLink;
}

// -------------------------------------------------------------------- garage
// What the purchase question takes from the garage.
struct GarageShopParts {
    Text* priceText = nullptr;
    GameObject* priceCoin = nullptr;
    Button* buyButton = nullptr;
    GameObject* testDrive = nullptr;
};

// The title, the vehicle's name, the way back and the cash held.
void garageHeader(const MenuUi& ui, GameObject* garage) {
    label("GarageTitle", garage, {0.5f, 1}, {0, -kBelowBanner}, {900, 110}, tr("GarageTitle"), 96, kGold);
    Text* name = label("VehicleName", garage, {0.5f, 1}, {0, -kBelowBanner - 115}, {900, 90}, "", 66);
    auto* plate = garage->addComponent<VehicleNameplate>();
    plate->menu = ui.m;
    plate->label = name;
    for (int i = 0; i < kVehicleCount; ++i) plate->names.emplace_back(vehicleLook(i).name);

    button("GarageBackButton", garage, {0, 1}, {40, -40}, {230, 110}, tr("GarageBackButton"), kRed,
           ui.opInt(&Menumanager::planeselection, 3), "planeselection(3)", 46);

    GameObject* cashBox = placed("CashBox", garage, {1, 1}, {-40, -40}, {440, 120});
    addImage(cashBox, kPanel, ImageShape::RoundedRect, 60)->raycastTarget = false;
    Image* coin = addImage(placed("CashCoin", cashBox, {0, 0.5f}, {20, 0}, {84, 84}), kGold, ImageShape::Ellipse);
    coin->raycastTarget = false;
    addText(stretched("CashCoinSign", &coin->gameObject()), "$", 56, Color::rgb8(150, 90, 0));
    ui.m->cashPlaceHolder =
        label("CashText", cashBox, {1, 0.5f}, {-30, 0}, {300, 100}, "0", 64, Color::white(), TextAlign::MiddleRight);

    button("GaragePrevButton", garage, {0, 0.5f}, {50, 80}, {150, 200}, "<", kOrange,
           ui.opInt(&Menumanager::planeselection, 0), "planeselection(0)", 120);
    button("GarageNextButton", garage, {1, 0.5f}, {-50, 80}, {150, 200}, ">", kOrange,
           ui.opInt(&Menumanager::planeselection, 1), "planeselection(1)", 120);
}

// The vehicle's bars, each with its measured figure.
void garageStats(const MenuUi& ui, GameObject* garage) {
    GameObject* stats = placed("StatsBox", garage, {0, 0}, {40, 40}, {800, 290});
    addImage(stats, kPanel, ImageShape::RoundedRect, 32)->raycastTarget = false;
    auto* figures = stats->addComponent<VehicleFigures>();
    figures->menu = ui.m;
    Text *speedFigure = nullptr, *handlingFigure = nullptr, *accelFigure = nullptr;
    ui.m->Speed = statBar(stats, "Speed", tr("StatSpeed"), -40, kOrange, speedFigure);
    ui.m->Handling = statBar(stats, "Handling", tr("StatHandling"), -125, kGreen, handlingFigure);
    ui.m->Acceleration = statBar(stats, "Acceleration", tr("StatAcceleration"), -210, kBlue, accelFigure);
    figures->speed = speedFigure;
    figures->handling = handlingFigure;
    figures->acceleration = accelFigure;
}

// The price, the buy button and the choice of the vehicle shown.
GarageShopParts garageShopBox(const MenuUi& ui, GameObject* garage) {
    GarageShopParts g;
    GameObject* shop = placed("ShopBox", garage, {1, 0}, {-40, 40}, {640, 290});
    addImage(shop, kPanel, ImageShape::RoundedRect, 32)->raycastTarget = false;
    label("PriceLabel", shop, {0, 1}, {36, -30}, {220, 80}, tr("PriceLabel"), 42, Color::white(),
          TextAlign::MiddleLeft);
    Image* pcoin = addImage(placed("PriceCoin", shop, {0, 1}, {250, -38}, {64, 64}), kGold, ImageShape::Ellipse);
    pcoin->raycastTarget = false;
    g.priceCoin = &pcoin->gameObject();
    addText(stretched("PriceCoinSign", &pcoin->gameObject()), "$", 44, Color::rgb8(150, 90, 0));
    g.priceText = label("PriceText", shop, {0, 1}, {330, -30}, {280, 80}, ui.cfg.vehiclePrices[0], 60, kGold,
                        TextAlign::MiddleLeft);
    ui.m->vehiclePricePlaceHolder = g.priceText;
    // Buying asks first (GarageShop, wired once the question is built).
    g.buyButton = button(
        "BuyButton", shop, {0, 0}, {30, 30}, {270, 140}, tr("BuyButton"), kOrange, [] {}, "confirmPurchase", 58);
    ui.m->buyButton = &g.buyButton->gameObject();
    button("GarageSelectButton", shop, {1, 0}, {-30, 30}, {300, 140}, tr("GarageSelectButton"), kGreen,
           ui.opInt(&Menumanager::planeselection, 2), "planeselection(2)", 58);
    // Over the shop: a drive round the test yard first (wired once the yard is built).
    g.testDrive = &button(
                       "TestDriveButton", garage, {1, 0}, {-40, 350}, {400, 110}, tr("TestDriveButton"), kBlue, [] {},
                       "openTestDrive", 46)
                       ->gameObject();
    return g;
}

// A banner under the vehicle's name, hidden until the menu shows it.
GameObject* garageMessage(const std::string& name, GameObject* garage, Color c, const std::string& text) {
    GameObject* o = placed(name + "Message", garage, {0.5f, 1}, {0, -kBelowBanner - 210}, {1100, 110});
    addImage(o, c, ImageShape::RoundedRect, 40)->raycastTarget = false;
    addText(stretched(name + "Text", o, 20, 0, 20, 0), text, 48);
    o->setActive(false);
    return o;
}

// The garage page, and the display stand's vehicles and prices it shows.
GarageShopParts buildGaragePanel(const MenuUi& ui, const Built& built) {
    GameObject* garage = stretched("PlaneSelection", ui.canvas);
    garageHeader(ui, garage);
    garageStats(ui, garage);
    const GarageShopParts shop = garageShopBox(ui, garage);
    ui.m->displayMessageText =
        garageMessage("NotEnoughCash", garage, Color(0.75f, 0.12f, 0.1f, 0.92f), ui.cfg.notEnoughCashMessage);
    ui.m->displayCashText = garageMessage("NotOwned", garage, Color(0.85f, 0.45f, 0.0f, 0.92f), ui.cfg.notOwnedMessage);
    garage->setActive(false);
    ui.m->planeSelection = garage;
    ui.m->planemodel = built.planemodel;
    for (GameObject* plane : built.planes) ui.m->planes.emplace_back(plane);
    ui.m->vehiclePrices.assign(ui.cfg.vehiclePrices.begin(), ui.cfg.vehiclePrices.end());
    ui.m->selectVehicleMessage = ui.cfg.selectVehicleMessage;
    return shop;
}

// ------------------------------------------------------------ level selection
constexpr float kLevelPitch = 360, kLevelButton = 320, kLevelMargin = 20;

// Level `i + 1`'s button with its best stars and, past level 1, the cover
// that locks it (handed to the menu, which lifts it).
void levelButton(const MenuUi& ui, GameObject* content, int i) {
    const std::string n = std::to_string(i + 1);
    Button* b = button("Level" + n + "Button", content, {0, 0.5f}, {kLevelMargin + kLevelPitch * i, 0},
                       {kLevelButton, kLevelButton}, "", kOrange, ui.opInt(&Menumanager::levelselection, i),
                       "levelselection(" + std::to_string(i) + ")");
    b->cornerRadius = 44;
    GameObject* bo = &b->gameObject();
    label("Level" + n + "Caption", bo, {0.5f, 1}, {0, -30}, {280, 60}, tr("LevelCaption"), 44);
    label("Level" + n + "Number", bo, {0.5f, 0.5f}, {0, -20}, {280, 170}, n, 150);
    buildStarRow(bo, "Level" + n + "Stars", {0.5f, 0}, {0, 36}, 50, 64, i + 1);
    // A level whose file was refused stays covered whatever is unlocked: the
    // menu never lifts this cover, so the button never takes a tap or a key.
    const bool available = levelAvailable(i + 1);
    if (i == 0 && available) return;
    // Level 1 is always open; the others carry a cover until the one before is done.
    GameObject* cover = placed("Level" + n + (available ? "Lock" : "Unavailable"), content, {0, 0.5f},
                               {kLevelMargin + kLevelPitch * i, 0}, {kLevelButton, kLevelButton - 7});
    Image* ci = addImage(cover, Color(0.12f, 0.13f, 0.18f, 1.0f), ImageShape::RoundedRect, 44);
    ci->outlineWidth = 4;
    ci->outlineColor = Color(1, 1, 1, 0.2f);
    padlock(cover, 1.0f);
    label("Level" + n + "LockText", cover, {0.5f, 0}, {0, 22}, {280, 56},
          available ? tr("LevelLockText") + " " + n : tr("LevelUnavailable"), 40, Color(1, 1, 1, 0.7f));
    auto* guard = bo->addComponent<LevelButtonLock>();
    guard->cover = cover;
    guard->button = b;
    b->interactable = false;
    if (available) ui.m->LockLevels.emplace_back(cover);
    // The menu's lock list goes by level number: an unavailable level keeps
    // its place in it with a bare node the menu may show and hide at will.
    else if (i > 0) ui.m->LockLevels.emplace_back(placed("Level" + n + "Lock", content, {0, 0.5f}, {0, 0}, {0, 0}));
}

// The scrolling row of level buttons.
ScrollList* levelList(const MenuUi& ui, GameObject* levels) {
    GameObject* view = uiNode("LevelList", levels);
    UiRect* vr = view->getComponent<UiRect>();
    vr->setAnchors({0, 0.5f}, {1, 0.5f});
    vr->size = {-440, 400};
    vr->setPosition({0, 30});
    ScrollList* list = view->addComponent<ScrollList>();

    GameObject* content = uiNode("LevelListContent", view);
    UiRect* cr = content->getComponent<UiRect>();
    cr->setAnchors({0, 0}, {0, 1});
    cr->pivot = {0, 0.5f};
    cr->size = {kLevelMargin * 2 + kLevelPitch * (kLevelCount - 1) + kLevelButton, 0};
    list->content = cr;
    for (int i = 0; i < kLevelCount; ++i) levelButton(ui, content, i);
    return list;
}

// The scroll bar under the row and the arrows either side that step it.
void levelScrolling(GameObject* levels, ScrollList* list) {
    GameObject* bar = uiNode("LevelScrollbar", levels);
    UiRect* br = bar->getComponent<UiRect>();
    br->setAnchors({0, 0.5f}, {1, 0.5f});
    br->size = {-440, 36};
    br->setPosition({0, -230});
    Scrollbar* scroll = bar->addComponent<Scrollbar>();
    list->scrollbar = scroll;

    Button* left = button("LevelScrollLeftButton", levels, {0, 0.5f}, {40, 30}, {150, 220}, "<", kBlue, {}, "", 120);
    Button* right = button("LevelScrollRightButton", levels, {1, 0.5f}, {-40, 30}, {150, 220}, ">", kBlue, {}, "", 120);
    left->removeAllListeners();
    right->removeAllListeners();
    auto* dec = left->gameObject().addComponent<ScrollbarIncrementer>();
    dec->Target = scroll;
    dec->TheOtherButton = right;
    auto* inc = right->gameObject().addComponent<ScrollbarIncrementer>();
    inc->Target = scroll;
    inc->TheOtherButton = left;
    Ref<ScrollbarIncrementer> decRef(dec), incRef(inc);
    left->addListener(
        [decRef] {
            if (auto* s = decRef.get()) s->Decrement();
        },
        "Decrement");
    right->addListener(
        [incRef] {
            if (auto* s = incRef.get()) s->Increment();
        },
        "Increment");
}

void buildLevelSelect(const MenuUi& ui) {
    GameObject* levels = page("LevelSelection", ui.canvas, Color(0.03f, 0.06f, 0.14f, 0.72f));
    label("LevelTitle", levels, {0.5f, 1}, {0, -kBelowBanner}, {1000, 120}, tr("LevelTitle"), 96, kGold);
    button("LevelBackButton", levels, {0, 1}, {40, -40}, {230, 110}, tr("LevelBackButton"), kRed,
           ui.op(&Menumanager::BackLevel), "BackLevel", 46);
    levelScrolling(levels, levelList(ui, levels));
    label("LevelHint", levels, {0.5f, 0}, {0, 60}, {1400, 70}, tr("LevelHint"), 44, Color(1, 1, 1, 0.85f));
    levels->addComponent<LevelSelectBanner>()->menu = ui.m;
    levels->setActive(false);
    ui.m->levelSelection = levels;
}

// ------------------------------------------------------------------ settings
// One row a setting, kRowPitch apart below the title.
constexpr float kRowPitch = 122, kRowHeight = 104;
float rowY(int row) { return -172 - kRowPitch * static_cast<float>(row); }
constexpr Color kSwitchedOff = Color::rgb8(120, 120, 130);

void settingLabel(GameObject* box, const std::string& name, int row, float width = 400) {
    label(name, box, {0, 1}, {90, rowY(row)}, {width, kRowHeight}, tr(name), 60, Color::white(), TextAlign::MiddleLeft);
}

// A labelled on/off switch ("Sound", "Music"): its two looks, on first.
std::vector<Ref<GameObject>> switchRow(GameObject* box, const std::string& what, int row, std::function<void()> fn,
                                       const std::string& op) {
    settingLabel(box, what + "Label", row);
    Button* sw =
        button(what + "SwitchButton", box, {1, 1}, {-90, rowY(row)}, {300, kRowHeight}, "", kGreen, std::move(fn), op);
    sw->background = false;
    std::vector<Ref<GameObject>> looks;
    looks.emplace_back(switchLook(what + "On", &sw->gameObject(), tr("SwitchOn"), kGreen));
    GameObject* off = switchLook(what + "Off", &sw->gameObject(), tr("SwitchOff"), kSwitchedOff);
    off->setActive(false);
    looks.emplace_back(off);
    return looks;
}

// The palette of the fuel gauge and the map markers (saved at once).
void paletteRow(GameObject* box, int row) {
    settingLabel(box, "PaletteLabel", row);
    auto palRef = std::make_shared<Ref<Button>>();
    *palRef = button(
        "PaletteButton", box, {1, 1}, {-90, rowY(row)}, {300, kRowHeight},
        tr(Palette::colourSafe() ? "PaletteSafe" : "PaletteStandard"), kBlue,
        [palRef] {
            Palette::setColourSafe(!Palette::colourSafe());
            if (Button* b = palRef->get()) b->caption = tr(Palette::colourSafe() ? "PaletteSafe" : "PaletteStandard");
        },
        "switchPalette", 44);
}

// The parking sensors' beeps (saved at once).
void sensorsRow(GameObject* box, int row) {
    settingLabel(box, "SensorsLabel", row, 460);
    auto senRef = std::make_shared<Ref<Button>>();
    auto sensorsCaption = [] { return tr(ParkingSensors::muted() ? "SwitchOff" : "SwitchOn"); };
    *senRef = button(
        "SensorsSwitchButton", box, {1, 1}, {-90, rowY(row)}, {300, kRowHeight}, sensorsCaption(), kGreen,
        [senRef, sensorsCaption] {
            ParkingSensors::setMuted(!ParkingSensors::muted());
            if (Button* b = senRef->get()) {
                b->caption = sensorsCaption();
                b->color = ParkingSensors::muted() ? kSwitchedOff : kGreen;
            }
        },
        "switchParkingSensors", 48);
    if (ParkingSensors::muted()) (*senRef)->color = kSwitchedOff;
}

// The traffic's cars, fewer or more (saved at once): the count the busiest streets keep.
void trafficRow(GameObject* box, int row) {
    settingLabel(box, "TrafficLabel", row);
    auto countRef = std::make_shared<Ref<Text>>();
    *countRef = label("TrafficCount", box, {1, 1}, {-186, rowY(row)}, {108, kRowHeight},
                      std::to_string(TrafficDensity::cars()), 60);
    auto stepTraffic = [countRef](int by) {
        const int n = TrafficDensity::setCars(TrafficDensity::cars() + by);
        if (Text* t = countRef->get()) t->text = std::to_string(n);
    };
    button(
        "TrafficFewerButton", box, {1, 1}, {-294, rowY(row)}, {96, kRowHeight}, "-", kBlue,
        [stepTraffic] { stepTraffic(-1); }, "fewerTraffic", 60);
    button(
        "TrafficMoreButton", box, {1, 1}, {-90, rowY(row)}, {96, kRowHeight}, "+", kBlue,
        [stepTraffic] { stepTraffic(1); }, "moreTraffic", 60);
}

// The settings panel; returns its box, where the controls page's button goes.
GameObject* buildSettingsPanel(const MenuUi& ui) {
    GameObject* box = nullptr;
    GameObject* settings = dialog("SettingsPanel", ui.canvas, {960, 940}, &box);
    clearOfBanner(box);
    label("SettingsTitle", box, {0.5f, 1}, {0, -40}, {800, 110}, tr("SettingsTitle"), 84, kGold);
    ui.m->soundOnOff = switchRow(box, "Sound", 0, ui.op(&Menumanager::switchSoundStatus), "switchSoundStatus");
    ui.m->musicOnOff = switchRow(box, "Music", 1, ui.op(&Menumanager::switchMusicStatus), "switchMusicStatus");
    paletteRow(box, 2);
    sensorsRow(box, 3);
    trafficRow(box, 4);
    button("SettingsBackButton", box, {0.5f, 0}, {300, 50}, {260, 120}, tr("SettingsBackButton"), kOrange,
           ui.op(&Menumanager::BackSettings), "BackSettings", 52);
    settings->setActive(false);
    ui.m->SettingsPanel = settings;
    return box;
}

// ------------------------------------------------------------- controls page
// Over the settings panel: what every key and gamepad button does now; the
// settings' CONTROLS button opens it.
// A faint button the size of a controls page cell, under the cell's text.
void cellButton(const std::string& name, GameObject* box, UiVec2 pos, std::function<void()> fn) {
    Button* b = button(name, box, {0, 1}, pos, {480, 44}, "", Color(1, 1, 1, 0.07f), std::move(fn), "remap", 32);
    b->cornerRadius = 10;
}

void buildControlsPage(const MenuUi& ui, GameObject* settingsBox) {
    GameObject* box = nullptr;
    GameObject* controlsPage = dialog("ControlsPage", ui.canvas, {1500, 940}, &box);
    clearOfBanner(box);
    label("ControlsPageTitle", box, {0.5f, 1}, {0, -30}, {1300, 100}, tr("ControlsPageTitle"), 76, kGold);
    auto* page = controlsPage->addComponent<ControlsPage>();
    const auto rows = ControlsPage::rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        constexpr float kPitch = 46;
        const float y = -130 - kPitch * static_cast<float>(i);
        const std::string n = std::to_string(i);
        label("ControlsAction" + n, box, {0, 1}, {60, y}, {420, kPitch}, rows[i].action, 36, Color(1, 1, 1, 0.85f),
              TextAlign::MiddleLeft);
        // Each cell is a button under its text: pressing it waits for the key or pad button to bind.
        Ref<ControlsPage> pageHandle(page);
        cellButton("RemapKeys" + n, box, {480, y}, [pageHandle, i] {
            if (ControlsPage* p = pageHandle.get()) p->remapKeys(i);
        });
        page->keys.emplace_back(label("ControlsKeys" + n, box, {0, 1}, {500, y}, {460, kPitch}, rows[i].keys, 36,
                                      Color::white(), TextAlign::MiddleLeft));
        if (i >= 2)  // the pedals' triggers stay where they are
            cellButton("RemapPad" + n, box, {980, y}, [pageHandle, i] {
                if (ControlsPage* p = pageHandle.get()) p->remapPad(i);
            });
        page->pads.emplace_back(label("ControlsPad" + n, box, {0, 1}, {990, y}, {460, kPitch}, rows[i].pad, 36,
                                      Color::white(), TextAlign::MiddleLeft));
    }
    // The file this machine really reads; an installed game has no README to point at.
    const std::string bindings = InputSystem::defaultBindingsFile();
    label("ControlsPageHint", box, {0.5f, 0}, {0, 150}, {1400, 50},
          bindings.empty() ? tr("ControlsPageHintNoFile") : trFill("ControlsPageHint", {bindings}), 32,
          Color(1, 1, 1, 0.7f));
    Ref<GameObject> pageRef(controlsPage);
    button(
        "ControlsBackButton", box, {0.5f, 0}, {0, 30}, {360, 110}, tr("ControlsBackButton"), kOrange,
        [pageRef] {
            if (GameObject* p = pageRef.get()) p->setActive(false);
        },
        "CloseControls", 48)
        ->defaultFocus = true;
    controlsPage->setActive(false);
    button(
        "ControlsButton", settingsBox, {0.5f, 0}, {-300, 50}, {260, 120}, tr("ControlsButton"), kBlue,
        [pageRef] {
            if (GameObject* p = pageRef.get()) p->setActive(true);
        },
        "OpenControls", 48);
}

// ------------------------------------------------------------- start-up reward
void buildClaimPanel(const MenuUi& ui) {
    GameObject* box = nullptr;
    ui.m->Claim_panel = dialog("ClaimPanel", ui.canvas, {1000, 620}, &box);
    label("ClaimTitle", box, {0.5f, 1}, {0, -40}, {900, 120}, tr("ClaimTitle"), 88, kGold);
    Image* bigCoin = addImage(placed("ClaimCoin", box, {0.5f, 0.5f}, {0, 40}, {150, 150}), kGold, ImageShape::Ellipse);
    bigCoin->raycastTarget = false;
    bigCoin->shadow = true;
    addText(stretched("ClaimCoinSign", &bigCoin->gameObject()), "$", 100, Color::rgb8(150, 90, 0));
    label("ClaimText", box, {0.5f, 0.5f}, {0, -100}, {880, 80}, tr("ClaimText"), 46);
    button("ClaimButton", box, {0.5f, 0}, {0, 45}, {460, 140}, tr("ClaimButton"), kGreen,
           ui.op(&Menumanager::claim_car), "claim_car", 60)
        ->defaultFocus = true;
}

// --------------------------------------------------------- purchase question
// The question before a purchase, and the garage's buy button wired to ask it.
void buildPurchaseQuestion(const MenuUi& ui, const GarageShopParts& garage) {
    GameObject* box = nullptr;
    GameObject* confirm = dialog("BuyConfirm", ui.canvas, {1000, 480}, &box);
    Text* confirmText = label("BuyConfirmText", box, {0.5f, 1}, {0, -60}, {900, 180}, "", 60);
    Ref<GameObject> confirmRef(confirm);
    auto close = [confirmRef] {
        if (GameObject* c = confirmRef.get()) c->setActive(false);
    };
    button(
        "ConfirmBuyButton", box, {0.5f, 0}, {-210, 50}, {340, 130}, tr("BuyButton"), kGreen,
        [close, mref = Ref<Menumanager>(ui.m)] {
            close();
            if (Menumanager* mm = mref.get()) mm->buyVehicle();
        },
        "buyVehicle", 56);
    button("ConfirmCancelButton", box, {0.5f, 0}, {210, 50}, {340, 130}, tr("QuitNoButton"), kOrange, close,
           "cancelPurchase", 56)
        ->defaultFocus = true;
    confirm->setActive(false);

    auto* shop = ui.canvas->addComponent<GarageShop>();
    shop->menu = ui.m;
    shop->priceText = garage.priceText;
    shop->priceCoin = garage.priceCoin;
    shop->confirm = confirm;
    shop->confirmText = confirmText;
    for (int v = 0; v < kVehicleCount; ++v) shop->names.emplace_back(vehicleLook(v).name);
    Ref<GarageShop> shopRef(shop);
    garage.buyButton->removeAllListeners();
    garage.buyButton->addListener(
        [shopRef] {
            if (GarageShop* g = shopRef.get()) g->ask();
        },
        "confirmPurchase");
}

// --------------------------------------------------------------- exit dialog
// Built after the reward panel so it draws over it: the back key can open it
// while the reward is still waiting, and the player must be able to answer.
void buildExitDialog(const MenuUi& ui) {
    GameObject* box = nullptr;
    GameObject* quit = dialog("QuitOptions", ui.canvas, {940, 480}, &box);
    label("QuitTitle", box, {0.5f, 1}, {0, -50}, {840, 200}, tr("QuitTitle"), 76);
    button("QuitYesButton", box, {0.5f, 0}, {-210, 50}, {340, 130}, tr("QuitYesButton"), kRed, ui.op(&Menumanager::Yes),
           "Yes", 56);
    // Staying is the safe answer to a stray press.
    button("QuitNoButton", box, {0.5f, 0}, {210, 50}, {340, 130}, tr("QuitNoButton"), kGreen, ui.op(&Menumanager::No),
           "No", 56)
        ->defaultFocus = true;
    quit->setActive(false);
    ui.m->QuitOptions = quit;
}

// -------------------------------------------------------------- loading screen
// Shown while the gameplay scene builds; its bar follows the build.
void buildLoadingScreen(const MenuUi& ui) {
    GameObject* loading = page("Loading", ui.canvas, Color::rgb8(16, 26, 48));
    label("LoadingTitle", loading, {0.5f, 0.5f}, {0, 140}, {1200, 160}, tr("LoadingTitle"), 110, kGold);
    label("LoadingTip", loading, {0.5f, 0.5f}, {0, 20}, {1500, 80}, tr("LoadingTip"), 40, Color(1, 1, 1, 0.85f));
    GameObject* track = placed("LoadingTrack", loading, {0.5f, 0.5f}, {0, -120}, {1100, 60});
    addImage(track, Color(0, 0, 0, 0.6f), ImageShape::RoundedRect, 30)->raycastTarget = false;
    Image* fill = addImage(stretched("LoadingBar", track, 6, 6, 6, 6), kGreen, ImageShape::RoundedRect, 24);
    fill->gradient = true;
    fill->raycastTarget = false;
    fill->setFillAmount(0);
    ui.m->Loading = loading;
    ui.m->loadingBar = fill;
}

void buildUi(const Built& built) {
    MenuUi ui;
    ui.cfg = loadMenuConfig();
    ensureAdManager(&shippedAdConfig());

    createObject("MenuBanner")->addComponent<MenuBanner>();
    // Before the menu manager, so the back key closes the panel before the menu reads it.
    auto* panelBack = createObject("CrossPromotionBack")->addComponent<BackClosesPanel>();
    // Before the menu's own behaviour, so that it sees each frame's screens
    // as they were before the menu answered the back key itself.
    auto* backKey = createObject("MenuBackKey")->addComponent<MenuBackKey>();
    ui.m = createObject("MenuManager")->addComponent<Menumanager>();
    buildMenuSounds(ui.m);
    ui.canvas = createObject("MenuCanvas");
    ui.canvas->addComponent<Canvas>();

    // The pages in drawing order: later ones lie over earlier ones. Nothing
    // wakes before the scene is built, so each builder hands the menu its
    // objects as it makes them.
    Button* moreGames = nullptr;
    GameObject* mainmenu = buildMainMenu(ui, moreGames);
    backKey->mainMenu = mainmenu;
    buildCrossPromotionPanel(ui, mainmenu, moreGames, panelBack);
    const GarageShopParts shop = buildGaragePanel(ui, built);
    buildLevelSelect(ui);
    GameObject* settingsBox = buildSettingsPanel(ui);
    buildControlsPage(ui, settingsBox);
    buildDisplaySettingsPage(ui.canvas, settingsBox);
    buildClaimPanel(ui);
    buildPurchaseQuestion(ui, shop);
    buildTestDriveYard({.canvas = ui.canvas, .menu = ui.m, .menuCamera = built.camera, .openButton = shop.testDrive});
    buildExitDialog(ui);
    buildLoadingScreen(ui);
}

}  // namespace

SceneDefinition menuScene() {
    auto built = std::make_shared<Built>();
    SceneDefinition def;
    def.name = "Menu";
    def.stages.push_back([built] {
        *built = Built{};
        buildWorld(*built);
    });
    def.stages.push_back([built] { buildUi(*built); });
    return def;
}

}  // namespace curbside::content
