#include "content/gameplay/GameplayHud.h"

#include <functional>
#include <string>

#include "content/StarRow.h"
#include "content/Strings.h"
#include "content/UiBuild.h"
#include "content/links/BackKeyPause.h"
#include "content/gameplay/FuelWarning.h"
#include "content/links/PausePanelGuard.h"
#include "content/links/PauseRequests.h"
#include "content/links/DrivingControlsLink.h"
#include "content/gameplay/DrivingHud.h"
#include "content/menu/CrossPromotion.h"
#include "content/menu/MenuConfig.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside::content {

namespace {

using namespace ui;

constexpr Color kPill = Color(0.05f, 0.07f, 0.12f, 0.72f);

// HUD images let taps through unless asked: the driving controls sit under them.
Image* hudImage(GameObject* o, Color c, ImageShape shape = ImageShape::RoundedRect, float radius = 28,
                bool blocks = false) {
    Image* i = ui::addImage(o, c, shape, radius);
    i->raycastTarget = blocks;
    return i;
}

// A row of stars for the panels' headers.
void stars(GameObject* box, float y, int count, Color c) {
    for (int i = 0; i < count; ++i) {
        float x = (i - (count - 1) * 0.5f) * 110;
        Image* s = hudImage(placed("Star" + std::to_string(i), box, {0.5f, 1}, {x, y}, {80, 80}), c, ImageShape::Ellipse);
        s->shadow = true;
    }
}

} // namespace

HudObjects buildHud(G_manager* gm) {
    HudObjects h;
    Ref<G_manager> g = gm;
    auto op = [g](void (G_manager::*fn)()) {
        return [g, fn] {
            if (G_manager* m = g.get()) (m->*fn)();
        };
    };
    auto opInt = [g](void (G_manager::*fn)(int), int v) {
        return [g, fn, v] {
            if (G_manager* m = g.get()) (m->*fn)(v);
        };
    };
    const MenuConfig cfg = loadMenuConfig();

    h.canvas = createObject("GameplayCanvas");
    h.canvas->addComponent<UiRect>();
    h.canvas->addComponent<Canvas>();
    GameObject* canvas = h.canvas;

    // ------------------------------------------------------------------ in play
    h.gamePlay = stretched("GamePlay", canvas);
    GameObject* play = h.gamePlay;

    button("PauseButton", play, {0, 1}, {40, -40}, {130, 130}, "II", kOrange, op(&G_manager::Pause), "Pause", 60);

    GameObject* fuelBox = placed("FuelGauge", play, {0, 1}, {200, -52}, {470, 106});
    hudImage(fuelBox, kPill, ImageShape::RoundedRect, 53);
    label("FuelLabel", fuelBox, {0, 0.5f}, {24, 0}, {120, 80}, tr("FuelLabel"), 40, Color::white(), TextAlign::MiddleLeft);
    GameObject* track = placed("FuelTrack", fuelBox, {1, 0.5f}, {-24, 0}, {300, 54});
    hudImage(track, Color(0, 0, 0, 0.55f), ImageShape::RoundedRect, 27);
    h.fuel = hudImage(stretched("FuelFill", track, 5, 5, 5, 5), Color::green(), ImageShape::RoundedRect, 22);
    h.fuel->gradient = true;
    h.fuel->fillMethod = FillMethod::Horizontal;
    h.fuel->fillOrigin = FillOrigin::Left;
    {
        // Low fuel by label and shape, not by colour alone.
        auto* warning = fuelBox->addComponent<FuelWarning>();
        warning->fill = h.fuel;
        GameObject* tag = placed("FuelLow", track, {0.5f, 0.5f}, {20, 0}, {130, 46});
        hudImage(tag, Color(0, 0, 0, 0.75f), ImageShape::RoundedRect, 23);
        label("FuelLowText", tag, {0.5f, 0.5f}, {0, 0}, {130, 46}, tr("FuelLowText"), 36, Color::white());
        tag->setActive(false);
        warning->lowTag = tag;
        GameObject* badge = placed("FuelBadge", track, {0, 0.5f}, {30, 0}, {48, 48});
        hudImage(badge, Color::white(), ImageShape::Ellipse, 0);
        label("FuelBadgeText", badge, {0.5f, 0.5f}, {0, 0}, {48, 48}, "!", 40, Color::rgb8(20, 20, 20));
        badge->setActive(false);
        warning->badge = badge;
    }

    // Beside the radar, under the cash: below the clock's band and left of
    // it at every shape of window from 4:3 on.
    Button* refill = button("FuelButton", play, {0, 1}, {345, -272}, {250, 100}, tr("FuelButton"), kGreen,
                            op(&G_manager::ShowRewardedAd), "ShowRewardedAd", 46);
    h.fuelButton = &refill->gameObject();
    h.fuelButton->setActive(false);

    Image* coin = hudImage(placed("CoinIcon", play, {0, 1}, {205, -182}, {72, 72}), kGold, ImageShape::Ellipse);
    coin->shadow = true;
    label("CoinSign", &coin->gameObject(), {0.5f, 0.5f}, {0, 0}, {72, 72}, "$", 44, Color::rgb8(150, 90, 0));
    h.coins = label("CoinText", play, {0, 1}, {285, -178}, {110, 80}, "0", 60, Color::white(), TextAlign::MiddleLeft);
    // The cash held, beside the coins picked up in this run.
    GameObject* cashBox = placed("CashBox", play, {0, 1}, {400, -176}, {240, 84});
    hudImage(cashBox, kPill, ImageShape::RoundedRect, 42);
    label("CashSign", cashBox, {0, 0.5f}, {16, 0}, {96, 70}, tr("CashSign"), 30, kGreen, TextAlign::MiddleLeft);
    Text* cashText = label("CashText", cashBox, {0, 0.5f}, {108, 0}, {126, 70}, "0", 44, Color::white(),
                           TextAlign::MiddleLeft);

    GameObject* clock = placed("ClockBox", play, {0.5f, 1}, {0, -30}, {320, 124});
    hudImage(clock, kPill, ImageShape::RoundedRect, 62);
    h.timer = label("ClockText", clock, {0.5f, 0.5f}, {0, 0}, {300, 110}, "00:00", 84, Color::white());

    h.parkGauge = hudImage(placed("ParkGauge", play, {0.5f, 0.5f}, {0, 170}, {190, 190}),
                           Color(0.1f, 0.9f, 0.3f, 0.9f), ImageShape::Ellipse);
    h.parkGauge->fillMethod = FillMethod::Radial360;
    h.parkGauge->fillOrigin = FillOrigin::Top;
    h.parkGauge->shadow = true;
    h.parkGauge->setFillAmount(0);
    GameObject* gaugeLabel = placed("ParkGaugeLabel", play, {0.5f, 0.5f}, {0, 170}, {190, 190});
    Text* gaugePercent = label("ParkGaugePercent", gaugeLabel, {0.5f, 0.5f}, {0, 0}, {190, 80}, "0%", 52);
    label("ParkGaugeCaption", gaugeLabel, {0.5f, 0.5f}, {0, -130}, {420, 60}, tr("ParkGaugeCaption"), 38);
    gaugeLabel->setActive(false);

    // Under the clock: the way to the zone, and how far it is.
    GameObject* guide = placed("GuideArrow", play, {0.5f, 1}, {0, -165}, {300, 100});
    Image* guideArrow = hudImage(placed("GuideArrowShape", guide, {0.5f, 0.5f}, {-60, 0}, {90, 90}), kGold,
                                 ImageShape::Arrow);
    Text* guideDistance = label("GuideDistance", guide, {0.5f, 0.5f}, {50, 0}, {170, 80}, "", 56, Color::white(),
                                TextAlign::MiddleLeft);
    guide->setActive(false);

    // Near the bay: how squarely the car stands in it, and what to do about it.
    GameObject* fit = placed("ParkFit", play, {0.5f, 0}, {0, 40}, {560, 140});
    hudImage(fit, kPill, ImageShape::RoundedRect, 40);
    Text* fitText = label("ParkFitText", fit, {0.5f, 0.5f}, {30, 28}, {460, 70}, "", 50);
    Text* fitHint = label("ParkFitHint", fit, {0.5f, 0.5f}, {30, -32}, {460, 56}, "", 38, Color(1, 1, 1, 0.9f));
    Image* fitArrow = hudImage(placed("ParkFitArrow", fit, {0, 0.5f}, {60, 0}, {84, 84}), kGold, ImageShape::Arrow);
    fit->setActive(false);

    GameObject* engine = placed("EngineStarting", play, {0.5f, 0.5f}, {0, 330}, {620, 100});
    hudImage(engine, kPill, ImageShape::RoundedRect, 50);
    label("EngineStartingText", engine, {0.5f, 0.5f}, {0, 0}, {600, 90}, tr("EngineStartingText"), 52, kGold);
    engine->setActive(false);

    // The vehicle package's controls; its camera button moves below the minimap.
    h.drivingControls = DrivingControls::build(&play->transform());
    auto* controls = h.drivingControls->getComponent<DrivingControls>();
    if (controls->camera) {
        controls->camera->gameObject().getComponent<UiRect>()->place({1, 1}, {-40, -360}, {150, 110});
        controls->camera->caption = tr("CameraButton");
        controls->camera->color = kBlue;
    }
    for (Button* arrow : {controls->left, controls->right})
        if (arrow) {
            arrow->captionSize = 110;
            arrow->color = kBlue;
        }
    play->addComponent<DrivingControlsLink>()->controls = controls;
    // The view button stays when the touch controls hide for keys.
    if (controls->camera) controls->camera->transform().setParent(&play->transform(), false);

    auto* hud = play->addComponent<DrivingHud>();
    hud->cashText = cashText;
    hud->engineSign = engine;
    hud->guide = guide;
    hud->guideArrow = guideArrow;
    hud->guideDistance = guideDistance;
    hud->fit = fit;
    hud->fitText = fitText;
    hud->fitHint = fitHint;
    hud->fitArrow = fitArrow;
    hud->parkGauge = h.parkGauge;
    hud->gaugeLabel = gaugeLabel;
    hud->gaugePercent = gaugePercent;
    hud->touchControls = h.drivingControls;
    h.drivingHud = hud;
    canvas->addComponent<BackKeyPause>();  // on the canvas: it stays active while panels show
    canvas->addComponent<PauseRequests>();

    // ------------------------------------------------------------ steering chooser
    GameObject* box = nullptr;
    h.controlsPanel = dialog("ControlsPanel", canvas, {1380, 640}, &box);
    {
        label("ControlsTitle", box, {0.5f, 1}, {0, -40}, {1200, 110}, tr("ControlsTitle"), 72, kGold);
        label("ControlsHint", box, {0.5f, 1}, {0, -140}, {1200, 60}, tr("ControlsHint"),
              38, Color(1, 1, 1, 0.85f));
        struct Choice {
            const char* name;
            std::string caption;
            std::string hint;
            Color color;
            int option;
        };
        const Choice choices[3] = {{"SteerButtons", tr("SteerButtons"), tr("SteerButtonsHint"), kBlue, 3},
                                   {"SteerTilt", tr("SteerTilt"), tr("SteerTiltHint"), kPurple, 2},
                                   {"SteerWheel", tr("SteerWheel"), tr("SteerWheelHint"), kOrange, 1}};
        for (int i = 0; i < 3; ++i) {
            const Choice& c = choices[i];
            Button* b = button(c.name, box, {0.5f, 0}, {(i - 1) * 430.0f, 80}, {380, 300}, "", c.color,
                               opInt(&G_manager::ControlSelection, c.option),
                               "ControlSelection(" + std::to_string(c.option) + ")");
            label(std::string(c.name) + "Caption", &b->gameObject(), {0.5f, 0.5f}, {0, 40}, {360, 100}, c.caption, 64);
            label(std::string(c.name) + "Hint", &b->gameObject(), {0.5f, 0.5f}, {0, -60}, {360, 60}, c.hint, 36,
                  Color(1, 1, 1, 0.9f));
        }
    }

    // -------------------------------------------------------------------- fade
    GameObject* fade = stretched("FadeImage", canvas);
    h.fade = hudImage(fade, Color::black(0), ImageShape::Rect, 0, true);
    h.fade->setEnabled(false);

    // ------------------------------------------------------------------- pause
    h.pausePanel = dialog("PausePanel", canvas, {1100, 760}, &box);
    {
        label("PauseTitle", box, {0.5f, 1}, {0, -40}, {900, 120}, tr("PauseTitle"), 96, kGold);
        button("ResumeButton", box, {0.5f, 1}, {0, -190}, {560, 130}, tr("ResumeButton"), kGreen, op(&G_manager::Resume), "Resume", 58)
            ->defaultFocus = true;
        button("PauseRestartButton", box, {0.5f, 1}, {-150, -350}, {260, 120}, tr("PauseRestartButton"), kOrange, op(&G_manager::Restart),
               "Restart", 44);
        button("PauseMainMenuButton", box, {0.5f, 1}, {150, -350}, {260, 120}, tr("PauseMainMenuButton"), kBlue, op(&G_manager::Mainmenu),
               "Mainmenu", 44);
        label("SteeringLabel", box, {0.5f, 0}, {0, 190}, {900, 60}, tr("SteeringLabel"), 42, Color(1, 1, 1, 0.85f));
        const char* names[3] = {"OptionButtons", "OptionTilt", "OptionWheel"};
        const std::string captions[3] = {tr("OptionButtons"), tr("OptionTilt"), tr("OptionWheel")};
        for (int i = 0; i < 3; ++i)
            button(names[i], box, {0.5f, 0}, {(i - 1) * 300.0f, 50}, {270, 110}, captions[i], kPurple,
                   opInt(&G_manager::Control_options, i + 1), "Control_options(" + std::to_string(i + 1) + ")", 40);
    }
    h.pausePanel->setActive(false);

    // ------------------------------------------------------------------ failure
    h.failedPanel = dialog("LevelFailedPanel", canvas, {1100, 640}, &box);
    {
        label("FailedTitle", box, {0.5f, 1}, {0, -50}, {1000, 130}, tr("FailedTitle"), 100, kRed);
        label("FailedText", box, {0.5f, 1}, {0, -190}, {1000, 70}, tr("FailedText"), 44);
        button("FailRestartButton", box, {0.5f, 0}, {-220, 70}, {380, 140}, tr("FailRestartButton"), kOrange, op(&G_manager::Restart),
               "Restart", 56)->defaultFocus = true;
        button("FailMainMenuButton", box, {0.5f, 0}, {220, 70}, {380, 140}, tr("FailMainMenuButton"), kBlue, op(&G_manager::Mainmenu),
               "Mainmenu", 56);
        // One of the maker's other games, turning every 2 s.
        buildFeaturedSlot(box, {0.5f, 0}, {0, 250}, {760, 110}, cfg,
                          addPromotionLinks(canvas, cfg));
    }
    h.failedPanel->setActive(false);

    // --------------------------------------------------------------- completion
    h.completePanel = dialog("LevelCompletePanel", canvas, {1240, 820}, &box);
    {
        // The run's stars, and what they were for.
        StarRow* row = buildStarRow(box, "CompleteStars", {0.5f, 1}, {0, -80}, 80, 110, 0);
        row->caption = label("CompleteStarsText", box, {0.5f, 1}, {0, -365}, {1100, 60}, "", 40, Color(1, 1, 1, 0.85f));
        label("CompleteTitle", box, {0.5f, 1}, {0, -170}, {1100, 130}, tr("CompleteTitle"), 100, kGold);
        label("CompleteReward", box, {0.5f, 1}, {0, -290}, {1100, 80}, tr("CompleteReward"), 64, kGreen);
        button("NextButton", box, {0.5f, 0}, {0, 250}, {420, 140}, tr("NextButton"), kGreen, op(&G_manager::Nextclick), "Nextclick", 60)
            ->defaultFocus = true;
        button("CompleteRestartButton", box, {0.5f, 0}, {-410, 255}, {270, 120}, tr("CompleteRestartButton"), kOrange, op(&G_manager::Restart),
               "Restart", 44);
        button("CompleteMainMenuButton", box, {0.5f, 0}, {410, 255}, {270, 120}, tr("CompleteMainMenuButton"), kBlue, op(&G_manager::Mainmenu),
               "Mainmenu", 44);
        label("MoreGamesLabel", box, {0.5f, 0}, {0, 160}, {800, 50}, tr("MoreGamesLabel"), 34, Color(1, 1, 1, 0.75f));
        button("MoreGame1Button", box, {0.5f, 0}, {-230, 40}, {420, 100}, cfg.adLinkTitles[0], kPurple,
               op(&G_manager::AdLink3), "AdLink3", 36);
        button("MoreGame2Button", box, {0.5f, 0}, {230, 40}, {420, 100}, cfg.adLinkTitles[1], kPurple,
               op(&G_manager::AdLink4), "AdLink4", 36);
    }
    h.completePanel->setActive(false);

    // ------------------------------------------------------------------ rating
    h.rateUsPanel = dialog("RateUsPanel", canvas, {1000, 600}, &box);
    {
        stars(box, -70, 5, kGold);
        label("RateTitle", box, {0.5f, 1}, {0, -170}, {900, 110}, tr("RateTitle"), 80);
        label("RateText", box, {0.5f, 1}, {0, -270}, {900, 70}, tr("RateText"), 46, Color(1, 1, 1, 0.85f));
        button("RateYes", box, {0.5f, 0}, {-200, 60}, {340, 130}, tr("RateYes"), kGreen, op(&G_manager::RateUs), "RateUs", 50);
        button("RateNo", box, {0.5f, 0}, {200, 60}, {340, 130}, tr("RateNo"), Color::rgb8(120, 120, 130),
               op(&G_manager::Notnow), "Notnow", 50)->defaultFocus = true;
    }
    h.rateUsPanel->setActive(false);

    auto* guard = canvas->addComponent<PausePanelGuard>();
    guard->pausePanel = h.pausePanel;
    for (GameObject* p : {h.controlsPanel, h.failedPanel, h.completePanel, h.rateUsPanel}) guard->others.emplace_back(p);

    // ----------------------------------------------------------------- loading
    h.loadingBar = stretched("LoadingBar", canvas);
    {
        Image* bg = hudImage(h.loadingBar, Color::rgb8(16, 26, 48), ImageShape::Rect, 0, true);
        bg->gradient = true;
        label("LoadingTitle", h.loadingBar, {0.5f, 0.5f}, {0, 60}, {1200, 160}, tr("LoadingTitle"), 110, kGold);
        label("LoadingTip", h.loadingBar, {0.5f, 0.5f}, {0, -70}, {1500, 80},
              tr("LoadingTip2"), 40, Color(1, 1, 1, 0.85f));
    }
    h.loadingBar->setActive(false);
    return h;
}

} // namespace curbside::content
