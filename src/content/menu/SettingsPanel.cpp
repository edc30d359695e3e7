/*
 * Builds the menu's settings panel: sound and music switches, the palette, the parking sensors and
 * the amount of traffic, one row each. The sound and music switches call Menumanager, which
 * receives both looks of each switch to show one or the other. The other three rows handle their
 * presses here: they change the game setting directly and then read it back for the text on the
 * button. The finished panel is hidden and handed to Menumanager, while its box goes back to the
 * caller for further buttons.
 */
#include "content/menu/MenuPages.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Palette.h"
#include "content/Strings.h"
#include "content/gameplay/ParkingSensors.h"
#include "game/world/TrafficDensity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside::content::menupages {

namespace {

// The look of a switch state: a pill with its word.
GameObject* switchLook(const std::string& name, GameObject* parent, const std::string& word, Color c) {
    GameObject* o = stretched(name, parent, 0, 7, 0, 0);
    Image* i = addImage(o, c, ImageShape::RoundedRect, 50);
    i->gradient = true;
    // The look lies on top of the switch's button; if it took the pointer, the press would not
    // reach the button below.
    i->raycastTarget = false;
    i->outlineWidth = 3;
    i->outlineColor = Color(0, 0, 0, 0.35f);
    addText(stretched(name + "Text", o), word, 54);
    return o;
}

// One row a setting, kRowPitch apart below the title.
constexpr float kRowPitch = 122, kRowHeight = 104;
// Row 0 starts at -172 and row 4 at -172 - 4 * 122 = -660. With a height of 104 the last row ends
// at -764, above the back button at the foot of the 940 box.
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
    // The button draws nothing of its own and has an empty caption; the two looks placed on it are
    // all the player sees.
    sw->background = false;
    std::vector<Ref<GameObject>> looks;
    // The order is fixed: index 0 is the on look, index 1 the off look. Both fill the same button,
    // so just one may be active at a time.
    looks.emplace_back(switchLook(what + "On", &sw->gameObject(), tr("SwitchOn"), kGreen));
    GameObject* off = switchLook(what + "Off", &sw->gameObject(), tr("SwitchOff"), kSwitchedOff);
    off->setActive(false);
    looks.emplace_back(off);
    return looks;
}

// The palette of the fuel gauge and the map markers (saved at once).
void paletteRow(GameObject* box, int row) {
    settingLabel(box, "PaletteLabel", row);
    // Filled after button() returns, because the handler has to reach the very button it is given
    // to.
    auto palRef = std::make_shared<Ref<Button>>();
    *palRef = button(
        "PaletteButton", box, {1, 1}, {-90, rowY(row)}, {300, kRowHeight},
        tr(Palette::colourSafe() ? "PaletteSafe" : "PaletteStandard"), kBlue,
        [palRef] {
            // Flips the setting first, then picks the caption from the new state, so the word
            // can't drift from what is in force.
            Palette::setColourSafe(!Palette::colourSafe());
            if (Button* b = palRef->get()) b->caption = tr(Palette::colourSafe() ? "PaletteSafe" : "PaletteStandard");
        },
        "switchPalette", 44);
}

// The parking sensors' beeps (saved at once).
void sensorsRow(GameObject* box, int row) {
    settingLabel(box, "SensorsLabel", row, 460);
    auto senRef = std::make_shared<Ref<Button>>();
    // The setting says muted while the row says on or off, so the sense is turned round: muted
    // reads as off.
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
    // The button is made green, so a player who had the sensors muted needs the grey put on here;
    // later presses do it in the handler.
    if (ParkingSensors::muted()) (*senRef)->color = kSwitchedOff;
}

// The traffic's cars, fewer or more (saved at once): the count the busiest streets keep.
void trafficRow(GameObject* box, int row) {
    settingLabel(box, "TrafficLabel", row);
    auto countRef = std::make_shared<Ref<Text>>();
    *countRef = label("TrafficCount", box, {1, 1}, {-186, rowY(row)}, {108, kRowHeight},
                      std::to_string(TrafficDensity::cars()), 60);
    auto stepTraffic = [countRef](int by) {
        // setCars() returns the number in force, and that is what the row shows, not the number
        // asked for. The limits are therefore left to TrafficDensity and aren't repeated here.
        const int n = TrafficDensity::setCars(TrafficDensity::cars() + by);
        if (Text* t = countRef->get()) t->text = std::to_string(n);
    };
    // From the right edge, minus covers 390 to 294, the figure 294 to 186 and plus 186 to 90:
    // together 300 wide, in line with the buttons of the rows above.
    button(
        "TrafficFewerButton", box, {1, 1}, {-294, rowY(row)}, {96, kRowHeight}, "-", kBlue,
        [stepTraffic] { stepTraffic(-1); }, "fewerTraffic", 60);
    button(
        "TrafficMoreButton", box, {1, 1}, {-90, rowY(row)}, {96, kRowHeight}, "+", kBlue,
        [stepTraffic] { stepTraffic(1); }, "moreTraffic", 60);
}

}  // namespace

// The settings panel; returns its box, where the controls page's button goes.
GameObject* buildSettingsPanel(const MenuUi& ui) {
    GameObject* box = nullptr;
    GameObject* settings = dialog("SettingsPanel", ui.canvas, {960, 940}, &box);
    clearOfBanner(box);
    label("SettingsTitle", box, {0.5f, 1}, {0, -40}, {800, 110}, tr("SettingsTitle"), 84, kGold);
    // The position in this list sets the row number, which must be different for each call or two
    // rows would overlap.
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

}  // namespace curbside::content::menupages
