/*
 * Builds the in-level UI under one canvas and returns its main pieces in a HudObjects. The in-play
 * layer comes first: its builders put their widgets into an InPlay record, which addDrivingHud
 * then copies into the DrivingHud component. The panels follow, and the order they are made in is
 * the order they are drawn in. Buttons reach the level manager through Commands, and captions are
 * looked up once, while building. Pieces that show only at times are made first and switched off
 * at the end of their builder, except the steering chooser, which is not switched off here.
 */
#include "content/gameplay/GameplayHud.h"

#include <functional>
#include <string>

#include "content/StarRow.h"
#include "content/Strings.h"
#include "content/UiBuild.h"
#include "content/gameplay/DrivingHud.h"
#include "content/gameplay/FailureReason.h"
#include "content/gameplay/FuelWarning.h"
#include "content/links/BackKeyPause.h"
#include "content/gameplay/SensorBars.h"
#include "content/links/DrivingControlsLink.h"
#include "content/links/PausePanelGuard.h"
#include "content/links/PauseRequests.h"
#include "content/CrossPromotion.h"
#include "content/MenuConfig.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/ads_sdk/AdTypes.h"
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
    // Set both ways, so the result does not depend on what addImage leaves in the flag.
    i->raycastTarget = blocks;
    return i;
}

// A row of stars for the panels' headers.
void stars(GameObject* box, float y, int count, Color c) {
    for (int i = 0; i < count; ++i) {
        // Centres the row on the box: five stars stand at -220, -110, 0, 110 and 220, and an even
        // count leaves the middle free.
        float x = (i - (count - 1) * 0.5f) * 110;
        Image* s =
            hudImage(placed("Star" + std::to_string(i), box, {0.5f, 1}, {x, y}, {80, 80}), c, ImageShape::Ellipse);
        s->shadow = true;
    }
}

// The level run manager's commands as button handlers, through a handle: a
// button outliving the manager does nothing.
struct Commands {
    Ref<G_manager> g;

    // The lambda copies the handle and the method pointer and does not capture this. Commands is a
    // local of buildHud and is gone by the time a button is pressed.
    std::function<void()> op(void (G_manager::*fn)()) const {
        return [g = g, fn] {
            if (G_manager* m = g.get()) (m->*fn)();
        };
    }
    // The argument is copied into the handler as well, so each button keeps the number it was
    // built with, even when built in a loop.
    std::function<void()> opInt(void (G_manager::*fn)(int), int v) const {
        return [g = g, fn, v] {
            if (G_manager* m = g.get()) (m->*fn)(v);
        };
    }
};

// ------------------------------------------------------------------ in play
// What the in-play pieces hand to the driving HUD once they all stand.
struct InPlay {
    // All members start null, so a piece whose builder has not run reaches addDrivingHud as null.
    GameObject *engine = nullptr, *guide = nullptr, *fit = nullptr, *gaugeLabel = nullptr;
    Text *cashText = nullptr, *guideDistance = nullptr, *fitText = nullptr, *fitHint = nullptr, *gaugePercent = nullptr;
    Image *guideArrow = nullptr, *fitArrow = nullptr;
};

// The fuel gauge; returns its fill.
Image* buildFuelGauge(GameObject* play) {
    GameObject* fuelBox = placed("FuelGauge", play, {0, 1}, {200, -52}, {470, 106});
    hudImage(fuelBox, kPill, ImageShape::RoundedRect, 53);
    label("FuelLabel", fuelBox, {0, 0.5f}, {24, 0}, {120, 80}, tr("FuelLabel"), 40, Color::white(),
          TextAlign::MiddleLeft);
    // The track's left end is at 470 - 24 - 300 = 146, just past the label, which runs from 24 to
    // 144. Widen one and the other has to give way.
    GameObject* track = placed("FuelTrack", fuelBox, {1, 0.5f}, {-24, 0}, {300, 54});
    hudImage(track, Color(0, 0, 0, 0.55f), ImageShape::RoundedRect, 27);
    // The fill is inset by 5 on each side, so the track shows as a rim round it; its radius of 22
    // is the track's 27 less those 5, which keeps the rim even at the corners.
    Image* fill = hudImage(stretched("FuelFill", track, 5, 5, 5, 5), Color::green(), ImageShape::RoundedRect, 22);
    fill->gradient = true;
    // Filling from the left means the bar shrinks toward its left end as the amount falls.
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = FillOrigin::Left;

    // Low fuel by label and shape, not by colour alone.
    auto* warning = fuelBox->addComponent<FuelWarning>();
    warning->fill = fill;
    // The tag and the badge are children of the track made after the fill, so they are drawn over
    // it.
    GameObject* tag = placed("FuelLow", track, {0.5f, 0.5f}, {20, 0}, {130, 46});
    hudImage(tag, Color(0, 0, 0, 0.75f), ImageShape::RoundedRect, 23);
    label("FuelLowText", tag, {0.5f, 0.5f}, {0, 0}, {130, 46}, tr("FuelLowText"), 36, Color::white());
    // FuelWarning returns early until the level clock has started, so without this the tag would
    // stand on the gauge before then. The same goes for the badge below.
    tag->setActive(false);
    warning->lowTag = tag;
    GameObject* badge = placed("FuelBadge", track, {0, 0.5f}, {30, 0}, {48, 48});
    hudImage(badge, Color::white(), ImageShape::Ellipse, 0);
    label("FuelBadgeText", badge, {0.5f, 0.5f}, {0, 0}, {48, 48}, "!", 40, Color::rgb8(20, 20, 20));
    badge->setActive(false);
    warning->badge = badge;
    return fill;
}

// Beside the radar, under the cash: below the clock's band and left of
// it at every shape of window from 4:3 on.
GameObject* buildRefillButton(GameObject* play, const Commands& c) {
    // The command is given twice, as the handler and as its name in quotes. Change both together,
    // here and at the other buttons.
    Button* refill = button("FuelButton", play, {0, 1}, {345, -272}, {250, 100}, tr("FuelButton"), kGreen,
                            c.op(&G_manager::ShowRewardedAd), "ShowRewardedAd", 46);
    // Hidden from the start; buildInPlay hands the object out as fuelButton so that it can be
    // switched from outside.
    refill->gameObject().setActive(false);
    return &refill->gameObject();
}

// The coins picked up in this run (returned) and, beside them, the cash held.
Text* buildCoinsAndCash(GameObject* play, InPlay& parts) {
    // The two numbers take different ways out. The coin text is returned and ends up in
    // HudObjects, while the cash text goes into parts, because DrivingHud rewrites it each frame
    // from the saved value.
    Image* coin = hudImage(placed("CoinIcon", play, {0, 1}, {205, -182}, {72, 72}), kGold, ImageShape::Ellipse);
    coin->shadow = true;
    label("CoinSign", &coin->gameObject(), {0.5f, 0.5f}, {0, 0}, {72, 72}, "$", 44, Color::rgb8(150, 90, 0));
    Text* coins =
        label("CoinText", play, {0, 1}, {285, -178}, {110, 80}, "0", 60, Color::white(), TextAlign::MiddleLeft);
    GameObject* cashBox = placed("CashBox", play, {0, 1}, {400, -176}, {240, 84});
    hudImage(cashBox, kPill, ImageShape::RoundedRect, 42);
    label("CashSign", cashBox, {0, 0.5f}, {16, 0}, {96, 70}, tr("CashSign"), 30, kGreen, TextAlign::MiddleLeft);
    parts.cashText =
        label("CashText", cashBox, {0, 0.5f}, {108, 0}, {126, 70}, "0", 44, Color::white(), TextAlign::MiddleLeft);
    return coins;
}

// The box starts 30 below the top and is 124 high, so it ends at 154; the guide arrow begins at
// 165. A taller clock needs the guide moved down too.
Text* buildClock(GameObject* play) {
    GameObject* clock = placed("ClockBox", play, {0.5f, 1}, {0, -30}, {320, 124});
    hudImage(clock, kPill, ImageShape::RoundedRect, 62);
    return label("ClockText", clock, {0.5f, 0.5f}, {0, 0}, {300, 110}, "00:00", 84, Color::white());
}

// The ring that fills while the car stands in the zone, with its percentage
// and caption; returns the ring.
Image* buildParkGauge(GameObject* play, InPlay& parts) {
    Image* gauge = hudImage(placed("ParkGauge", play, {0.5f, 0.5f}, {0, 170}, {190, 190}),
                            Color(0.1f, 0.9f, 0.3f, 0.9f), ImageShape::Ellipse);
    // The ring closes round the full circle, starting at the top: a fill amount of 0.25 draws a
    // quarter of it.
    gauge->fillMethod = FillMethod::Radial360;
    gauge->fillOrigin = FillOrigin::Top;
    gauge->shadow = true;
    // Empty but still enabled. DrivingHud shows the label by the ring's enabled flag and not by
    // how full it is, so whoever hides the ring has to disable the image.
    gauge->setFillAmount(0);
    // The label has the ring's anchor, offset and size but is its sibling, not its child. Moving
    // the ring means moving this too.
    parts.gaugeLabel = placed("ParkGaugeLabel", play, {0.5f, 0.5f}, {0, 170}, {190, 190});
    parts.gaugePercent = label("ParkGaugePercent", parts.gaugeLabel, {0.5f, 0.5f}, {0, 0}, {190, 80}, "0%", 52);
    // The ring reaches 95 below its centre and the caption, 60 high and centred at -130, starts at
    // -100, so the two do not touch.
    label("ParkGaugeCaption", parts.gaugeLabel, {0.5f, 0.5f}, {0, -130}, {420, 60}, tr("ParkGaugeCaption"), 38);
    parts.gaugeLabel->setActive(false);
    return gauge;
}

// Under the clock: the way to the zone, and how far it is.
void buildGuide(GameObject* play, InPlay& parts) {
    parts.guide = placed("GuideArrow", play, {0.5f, 1}, {0, -165}, {300, 100});
    // DrivingHud turns this shape alone. The distance is a sibling of it, so the text stays
    // upright while the arrow swings.
    parts.guideArrow =
        hudImage(placed("GuideArrowShape", parts.guide, {0.5f, 0.5f}, {-60, 0}, {90, 90}), kGold, ImageShape::Arrow);
    // Empty until DrivingHud first finds a zone out of reach; the whole guide is hidden until
    // then, so the blank is not seen.
    parts.guideDistance = label("GuideDistance", parts.guide, {0.5f, 0.5f}, {50, 0}, {170, 80}, "", 56, Color::white(),
                                TextAlign::MiddleLeft);
    parts.guide->setActive(false);
}

// Near the bay: how squarely the car stands in it, and what to do about it.
void buildParkFit(GameObject* play, InPlay& parts) {
    parts.fit = placed("ParkFit", play, {0.5f, 0}, {0, 40}, {560, 140});
    hudImage(parts.fit, kPill, ImageShape::RoundedRect, 40);
    // Both lines sit 30 right of the middle, which leaves the left end of the box to the arrow.
    parts.fitText = label("ParkFitText", parts.fit, {0.5f, 0.5f}, {30, 28}, {460, 70}, "", 50);
    parts.fitHint = label("ParkFitHint", parts.fit, {0.5f, 0.5f}, {30, -32}, {460, 56}, "", 38, Color(1, 1, 1, 0.9f));
    // The gold lasts only until the first read-out. After that the arrow takes the same tone as
    // the percentage, and it is disabled when there is nothing to correct.
    parts.fitArrow =
        hudImage(placed("ParkFitArrow", parts.fit, {0, 0.5f}, {60, 0}, {84, 84}), kGold, ImageShape::Arrow);
    parts.fit->setActive(false);
}

void buildEngineSign(GameObject* play, InPlay& parts) {
    // The sign spans 280 to 380 above the middle, clear of the park ring, whose top is at 170 + 95
    // = 265.
    parts.engine = placed("EngineStarting", play, {0.5f, 0.5f}, {0, 330}, {620, 100});
    hudImage(parts.engine, kPill, ImageShape::RoundedRect, 50);
    label("EngineStartingText", parts.engine, {0.5f, 0.5f}, {0, 0}, {600, 90}, tr("EngineStartingText"), 52, kGold);
    parts.engine->setActive(false);
}

// The vehicle package's controls; its camera button moves below the minimap.
GameObject* buildDrivingControls(GameObject* play) {
    GameObject* root = DrivingControls::build(&play->transform());
    auto* controls = root->getComponent<DrivingControls>();
    // The camera button and the two steering arrows may be absent from the package's controls, so
    // each is tested before it is touched.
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
    // The link sits on the in-play layer and not on the controls' root, because DrivingHud
    // switches that root off while keys drive and a component on it would stop with it.
    play->addComponent<DrivingControlsLink>()->controls = controls;
    // The view button stays when the touch controls hide for keys.
    if (controls->camera) controls->camera->transform().setParent(&play->transform(), false);
    // The camera button is no longer under this root, so it has to be reached through the
    // component's camera member and not by searching the root's children.
    return root;
}

// The parking sensors seen: a car from above, bottom centre, with its bars in front and behind.
void buildSensorBars(GameObject* play) {
    GameObject* sign = placed("SensorBars", play, {0.5f, 0}, {0, 40}, {170, 300});
    // The component goes on the in-play layer: the sign starts hidden, and a component on it would
    // not run to bring it up.
    auto* bars = play->addComponent<SensorBars>();
    bars->shown = sign;
    Image* body = hudImage(placed("SensorBarsCar", sign, {0.5f, 0.5f}, {0, 0}, {70, 130}), Color(1, 1, 1, 0.85f),
                           ImageShape::RoundedRect, 18);
    body->raycastTarget = false;
    // The bars are 90, 120 and 150 wide at 85, 107 and 129 from the centre. The car's body ends at
    // 65 and a bar is 14 high, so the first begins at 78, and 8 stays free between neighbours.
    for (int i = 0; i < 3; ++i) {
        // Each bar a little wider than the one inside it, as a car's own display draws them.
        const float w = 90 + 30 * static_cast<float>(i), y = 85 + 22 * static_cast<float>(i);
        // End 0 is the front, above the car, and end 1 the back, mirrored below it. In both arrays
        // index 0 is the bar nearest the car, and the names follow: SensorBarFront0 to
        // SensorBarBack2.
        for (int end = 0; end < 2; ++end) {
            const std::string n = std::string(end == 0 ? "Front" : "Back") + std::to_string(i);
            Image* bar = hudImage(placed("SensorBar" + n, sign, {0.5f, 0.5f}, {0, end == 0 ? y : -y}, {w, 14}),
                                  Color(1, 1, 1, 0.18f), ImageShape::RoundedRect, 7);
            bar->raycastTarget = false;
            (end == 0 ? bars->front : bars->back)[size_t(i)] = bar;
        }
    }
    sign->setActive(false);
}

// Reads h as well as parts, so parkGauge, drivingControls and viewButton must already be set in h.
// The values are copied: a later change to h does not reach the HUD.
DrivingHud* addDrivingHud(GameObject* play, const InPlay& parts, const HudObjects& h) {
    auto* hud = play->addComponent<DrivingHud>();
    hud->cashText = parts.cashText;
    hud->engineSign = parts.engine;
    hud->guide = parts.guide;
    hud->guideArrow = parts.guideArrow;
    hud->guideDistance = parts.guideDistance;
    hud->fit = parts.fit;
    hud->fitText = parts.fitText;
    hud->fitHint = parts.fitHint;
    hud->fitArrow = parts.fitArrow;
    hud->parkGauge = h.parkGauge;
    hud->gaugeLabel = parts.gaugeLabel;
    hud->gaugePercent = parts.gaugePercent;
    hud->touchControls = h.drivingControls;
    hud->viewButton = h.viewButton;
    // The view handle is not set here. While it is empty, DrivingHud measures the guide arrow
    // against the car's own heading.
    return hud;
}

void buildInPlay(HudObjects& h, const Commands& c) {
    GameObject* play = h.gamePlay = stretched("GamePlay", h.canvas);
    button("PauseButton", play, {0, 1}, {40, -40}, {130, 130}, "II", kOrange, c.op(&G_manager::Pause), "Pause", 60);
    // Lives only for this function: the builders below fill it and addDrivingHud, the last call,
    // empties it into the component. A new in-play piece has to be built before that call.
    InPlay parts;
    h.fuel = buildFuelGauge(play);
    h.fuelButton = buildRefillButton(play, c);
    h.coins = buildCoinsAndCash(play, parts);
    h.timer = buildClock(play);
    h.parkGauge = buildParkGauge(play, parts);
    buildGuide(play, parts);
    buildParkFit(play, parts);
    buildEngineSign(play, parts);
    h.drivingControls = buildDrivingControls(play);
    // Without a camera button viewButton keeps its initial value. The line has to follow
    // buildDrivingControls, which supplies the component, and come before addDrivingHud, which
    // reads the result.
    if (Button* view = h.drivingControls->getComponent<DrivingControls>()->camera) h.viewButton = &view->gameObject();
    buildSensorBars(play);
    h.drivingHud = addDrivingHud(play, parts, h);
}

// ------------------------------------------------------------ steering chooser
GameObject* buildSteeringChooser(GameObject* canvas, const Commands& c) {
    GameObject* box = nullptr;
    // dialog returns the whole panel and hands back the inner box through the last argument.
    // Contents go into the box, while the panel is what is shown and hidden; the other panels are
    // built the same way.
    GameObject* panel = dialog("ControlsPanel", canvas, {1380, 640}, &box);
    label("ControlsTitle", box, {0.5f, 1}, {0, -40}, {1200, 110}, tr("ControlsTitle"), 72, kGold);
    label("ControlsHint", box, {0.5f, 1}, {0, -140}, {1200, 60}, tr("ControlsHint"), 38, Color(1, 1, 1, 0.85f));
    struct Choice {
        const char* name;
        std::string caption;
        std::string hint;
        Color color;
        int option;
    };
    // ControlSelection takes 3 for buttons, 2 for tilt and 1 for the wheel, so the number is not
    // the place in the row. The pause panel's Control_options is called with other numbers for the
    // same choices; do not swap one set for the other.
    const Choice choices[3] = {{"SteerButtons", tr("SteerButtons"), tr("SteerButtonsHint"), kBlue, 3},
                               {"SteerTilt", tr("SteerTilt"), tr("SteerTiltHint"), kPurple, 2},
                               {"SteerWheel", tr("SteerWheel"), tr("SteerWheelHint"), kOrange, 1}};
    for (int i = 0; i < 3; ++i) {
        const Choice& ch = choices[i];
        // The three buttons stand at -430, 0 and 430 and are 380 wide, so 50 stays free between
        // them. The button's own caption is empty because two labels of different size are laid on
        // it below.
        Button* b = button(ch.name, box, {0.5f, 0}, {(i - 1) * 430.0f, 80}, {380, 300}, "", ch.color,
                           c.opInt(&G_manager::ControlSelection, ch.option),
                           "ControlSelection(" + std::to_string(ch.option) + ")");
        label(std::string(ch.name) + "Caption", &b->gameObject(), {0.5f, 0.5f}, {0, 40}, {360, 100}, ch.caption, 64);
        label(std::string(ch.name) + "Hint", &b->gameObject(), {0.5f, 0.5f}, {0, -60}, {360, 60}, ch.hint, 36,
              Color(1, 1, 1, 0.9f));
    }
    // Returned without being switched off, unlike the panels built after it.
    return panel;
}

// ------------------------------------------------------------------- pause
GameObject* buildPausePanel(GameObject* canvas, const Commands& c) {
    GameObject* box = nullptr;
    GameObject* panel = dialog("PausePanel", canvas, {1100, 760}, &box);
    label("PauseTitle", box, {0.5f, 1}, {0, -40}, {900, 120}, tr("PauseTitle"), 96, kGold);
    button("ResumeButton", box, {0.5f, 1}, {0, -190}, {560, 130}, tr("ResumeButton"), kGreen, c.op(&G_manager::Resume),
           "Resume", 58)
        ->defaultFocus = true;
    button("PauseRestartButton", box, {0.5f, 1}, {-150, -350}, {260, 120}, tr("PauseRestartButton"), kOrange,
           c.op(&G_manager::Restart), "Restart", 44);
    button("PauseMainMenuButton", box, {0.5f, 1}, {150, -350}, {260, 120}, tr("PauseMainMenuButton"), kBlue,
           c.op(&G_manager::Mainmenu), "Mainmenu", 44);
    label("SteeringLabel", box, {0.5f, 0}, {0, 190}, {900, 60}, tr("SteeringLabel"), 42, Color(1, 1, 1, 0.85f));
    const char* names[3] = {"OptionButtons", "OptionTilt", "OptionWheel"};
    const std::string captions[3] = {tr("OptionButtons"), tr("OptionTilt"), tr("OptionWheel")};
    // The options stand at -300, 0 and 300 and pass 1, 2 and 3 from left to right. Names, captions
    // and numbers all come from the same index, so reordering one array alone would put the wrong
    // words on a button.
    for (int i = 0; i < 3; ++i)
        button(names[i], box, {0.5f, 0}, {(i - 1) * 300.0f, 50}, {270, 110}, captions[i], kPurple,
               c.opInt(&G_manager::Control_options, i + 1), "Control_options(" + std::to_string(i + 1) + ")", 40);
    panel->setActive(false);
    return panel;
}

// ------------------------------------------------------------------ failure
GameObject* buildFailedPanel(GameObject* canvas, const Commands& c, const MenuConfig& cfg) {
    GameObject* box = nullptr;
    GameObject* panel = dialog("LevelFailedPanel", canvas, {1100, 640}, &box);
    // It has to be on the panel itself: showing the panel then runs its onEnable, which replaces
    // the general wording set below with the reason for this failure before the first frame is
    // seen.
    auto* why = panel->addComponent<FailureReason>();
    why->title = label("FailedTitle", box, {0.5f, 1}, {0, -50}, {1000, 130}, tr("FailedTitle"), 100, kRed);
    why->text = label("FailedText", box, {0.5f, 1}, {0, -190}, {1000, 70}, tr("FailedText"), 44);
    button("FailRestartButton", box, {0.5f, 0}, {-220, 70}, {380, 140}, tr("FailRestartButton"), kOrange,
           c.op(&G_manager::Restart), "Restart", 56)
        ->defaultFocus = true;
    button("FailMainMenuButton", box, {0.5f, 0}, {220, 70}, {380, 140}, tr("FailMainMenuButton"), kBlue,
           c.op(&G_manager::Mainmenu), "Mainmenu", 56);
    // One of the maker's other games, turning every 2 s.
    buildFeaturedSlot(box, {0.5f, 0}, {0, 250}, {760, 110}, cfg, addPromotionLinks(canvas, cfg));
    panel->setActive(false);
    return panel;
}

// --------------------------------------------------------------- completion
GameObject* buildCompletePanel(GameObject* canvas, const Commands& c, const MenuConfig& cfg) {
    GameObject* box = nullptr;
    GameObject* panel = dialog("LevelCompletePanel", canvas, {1240, 820}, &box);
    // The run's stars, and what they were for.
    StarRow* row = buildStarRow(box, "CompleteStars", {0.5f, 1}, {0, -80}, 80, 110, 0);
    row->caption = label("CompleteStarsText", box, {0.5f, 1}, {0, -365}, {1100, 60}, "", 40, Color(1, 1, 1, 0.85f));
    label("CompleteTitle", box, {0.5f, 1}, {0, -170}, {1100, 130}, tr("CompleteTitle"), 100, kGold);
    label("CompleteReward", box, {0.5f, 1}, {0, -290}, {1100, 80}, tr("CompleteReward"), 64, kGreen);
    button("NextButton", box, {0.5f, 0}, {0, 250}, {420, 140}, tr("NextButton"), kGreen, c.op(&G_manager::Nextclick),
           "Nextclick", 60)
        ->defaultFocus = true;
    button("CompleteRestartButton", box, {0.5f, 0}, {-410, 255}, {270, 120}, tr("CompleteRestartButton"), kOrange,
           c.op(&G_manager::Restart), "Restart", 44);
    button("CompleteMainMenuButton", box, {0.5f, 0}, {410, 255}, {270, 120}, tr("CompleteMainMenuButton"), kBlue,
           c.op(&G_manager::Mainmenu), "Mainmenu", 44);
    label("MoreGamesLabel", box, {0.5f, 0}, {0, 160}, {800, 50}, tr("MoreGamesLabel"), 34, Color(1, 1, 1, 0.75f));
    // Titles 0 and 1 belong to AdLink3 and AdLink4. The command's number does not follow the
    // title's index, so keep each pair together when moving a button.
    button("MoreGame1Button", box, {0.5f, 0}, {-230, 40}, {420, 100}, cfg.adLinkTitles[0], kPurple,
           c.op(&G_manager::AdLink3), "AdLink3", 36);
    button("MoreGame2Button", box, {0.5f, 0}, {230, 40}, {420, 100}, cfg.adLinkTitles[1], kPurple,
           c.op(&G_manager::AdLink4), "AdLink4", 36);
    // The three pieces are built in every edition and then hidden by name. The strings must match
    // the names given above, since a name that is not found is passed over without a word.
    if (!kAdvertsBuilt)  // the edition without advertising promotes no other games
        for (const char* promo : {"MoreGamesLabel", "MoreGame1Button", "MoreGame2Button"})
            if (Transform* t = box->transform().find(promo)) t->gameObject().setActive(false);
    panel->setActive(false);
    return panel;
}

// ------------------------------------------------------------------ rating
GameObject* buildRatePanel(GameObject* canvas, const Commands& c) {
    GameObject* box = nullptr;
    GameObject* panel = dialog("RateUsPanel", canvas, {1000, 600}, &box);
    stars(box, -70, 5, kGold);
    label("RateTitle", box, {0.5f, 1}, {0, -170}, {900, 110}, tr("RateTitle"), 80);
    label("RateText", box, {0.5f, 1}, {0, -270}, {900, 70}, tr("RateText"), 46, Color(1, 1, 1, 0.85f));
    button("RateYes", box, {0.5f, 0}, {-200, 60}, {340, 130}, tr("RateYes"), kGreen, c.op(&G_manager::RateUs), "RateUs",
           50);
    // The default focus is on the refusal here; on the pause, failure and completion panels it is
    // on the button that goes on with play.
    button("RateNo", box, {0.5f, 0}, {200, 60}, {340, 130}, tr("RateNo"), Color::rgb8(120, 120, 130),
           c.op(&G_manager::Notnow), "Notnow", 50)
        ->defaultFocus = true;
    panel->setActive(false);
    return panel;
}

// ----------------------------------------------------------------- loading
GameObject* buildLoadingCover(GameObject* canvas) {
    GameObject* cover = stretched("LoadingBar", canvas);
    // The last argument makes the cover take taps, so that buttons lying under it are not pressed
    // during loading. It fills the canvas, so this holds for the whole screen.
    Image* bg = hudImage(cover, Color::rgb8(16, 26, 48), ImageShape::Rect, 0, true);
    bg->gradient = true;
    label("LoadingTitle", cover, {0.5f, 0.5f}, {0, 60}, {1200, 160}, tr("LoadingTitle"), 110, kGold);
    label("LoadingTip", cover, {0.5f, 0.5f}, {0, -70}, {1500, 80}, tr("LoadingTip2"), 40, Color(1, 1, 1, 0.85f));
    cover->setActive(false);
    return cover;
}

}  // namespace

HudObjects buildHud(G_manager* gm) {
    HudObjects h;
    // Only a local: each handler keeps its own copy of the handle, so nothing refers to c once
    // this function returns.
    const Commands c{gm};
    // Read once and shared by the failure and completion panels, so both show titles from the same
    // settings.
    const MenuConfig cfg = loadMenuConfig();

    h.canvas = createObject("GameplayCanvas");
    h.canvas->addComponent<UiRect>();
    h.canvas->addComponent<Canvas>();
    GameObject* canvas = h.canvas;

    // First on the canvas, so the read-outs and pedals lie under the fade, the panels and the
    // loading cover.
    buildInPlay(h, c);
    canvas->addComponent<BackKeyPause>();  // on the canvas: it stays active while panels show
    canvas->addComponent<PauseRequests>();

    // The panels in drawing order: later ones lie over earlier ones.
    h.controlsPanel = buildSteeringChooser(canvas, c);
    // Its place in the order matters: the fade covers the in-play layer and the steering chooser,
    // while the pause, failure, completion and rating panels stay above it.
    GameObject* fade = stretched("FadeImage", canvas);
    h.fade = hudImage(fade, Color::black(0), ImageShape::Rect, 0, true);
    // Being clear is not enough. The image fills the screen and takes taps, so if it were left
    // enabled at alpha 0 it would keep them from the controls beneath.
    h.fade->setEnabled(false);
    h.pausePanel = buildPausePanel(canvas, c);
    h.failedPanel = buildFailedPanel(canvas, c, cfg);
    h.completePanel = buildCompletePanel(canvas, c, cfg);
    h.rateUsPanel = buildRatePanel(canvas, c);

    // The guard is filled after the panels are built, since it takes their pointers as they are
    // now.
    auto* guard = canvas->addComponent<PausePanelGuard>();
    guard->pausePanel = h.pausePanel;
    // The pause panel is held apart from the others, and the loading cover is not in the list. A
    // new panel that the guard should know of has to be added here as well.
    for (GameObject* p : {h.controlsPanel, h.failedPanel, h.completePanel, h.rateUsPanel})
        guard->others.emplace_back(p);

    // Made last so that it is drawn over the panels too, whichever of them is up when loading
    // starts.
    h.loadingBar = buildLoadingCover(canvas);
    return h;
}

}  // namespace curbside::content
