#include "content/menu/MenuScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Strings.h"
#include "content/UiBuild.h"
#include "content/links/BackClosesPanel.h"
#include "content/links/MenuBackKey.h"
#include "content/links/MenuBanner.h"
#include "content/menu/ControlsPage.h"
#include "content/CrossPromotion.h"
#include "content/MenuConfig.h"
#include "content/menu/MenuPages.h"
#include "content/menu/SettingsPages.h"
#include "content/menu/TestDriveYard.h"
#include "game/ads/AdManager.h"
#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "game/menu/Menumanager.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace curbside::content {

namespace {

using namespace ui;

using namespace menupages;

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
    // The colour is given without transparency, and this page is built last, so it covers the
    // other pages as well as the 3D scene.
    GameObject* loading = page("Loading", ui.canvas, Color::rgb8(16, 26, 48));
    label("LoadingTitle", loading, {0.5f, 0.5f}, {0, 140}, {1200, 160}, tr("LoadingTitle"), 110, kGold);
    label("LoadingTip", loading, {0.5f, 0.5f}, {0, 20}, {1500, 80}, tr("LoadingTip"), 40, Color(1, 1, 1, 0.85f));
    GameObject* track = placed("LoadingTrack", loading, {0.5f, 0.5f}, {0, -120}, {1100, 60});
    addImage(track, Color(0, 0, 0, 0.6f), ImageShape::RoundedRect, 30)->raycastTarget = false;
    Image* fill = addImage(stretched("LoadingBar", track, 6, 6, 6, 6), kGreen, ImageShape::RoundedRect, 24);
    fill->gradient = true;
    fill->raycastTarget = false;
    // The bar starts empty; without this it could show as full until the first progress arrives.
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
    // Shared by both stage functions and kept alive by them, because menuScene has returned long
    // before the stages run.
    auto built = std::make_shared<Built>();
    SceneDefinition def;
    def.name = "Menu";
    def.stages.push_back([built] {
        *built = Built{};
        // Runs on a freshly cleared record, so a second load of the scene does not add four more
        // vehicles to planes or keep pointers to objects of the earlier one.
        buildWorld(*built);
    });
    // Must follow the world stage: the garage takes the stand and the vehicles from the record,
    // which is empty until then.
    def.stages.push_back([built] { buildUi(*built); });
    return def;
}

}  // namespace curbside::content
