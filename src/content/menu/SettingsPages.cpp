/*
 * Builds the display settings page as two columns of rows, plus the button that opens it from the
 * settings panel. Each row reads its value from the current UserSettings, and a press writes the
 * new value there, passes display changes on to the renderer if one is running, saves, and
 * refreshes the text on the row. Two row builders do the shared work: one steps round a list of
 * choices, the other moves a percentage up and down. The page is built once and then just shown or
 * hidden.
 */
#include "content/menu/SettingsPages.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "content/Strings.h"
#include "content/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/UserSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace curbside::content {

using namespace ui;

namespace {

constexpr float kRowPitch = 112, kRowHeight = 96, kColumnWidth = 760;

// Window sizes a player steps through; the first that fits the desktop comes first.
constexpr std::array<std::array<int, 2>, 4> kWindowSizes = {{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}}};

// Null when no engine is current, so callers test the result; the setting is then still stored and
// saved, just not applied to a window.
RenderSystem* renderer() { return Engine::hasCurrent() ? Engine::current().system<RenderSystem>() : nullptr; }

// Applies the change and keeps it: every setting here is saved the moment it changes.
void changed() { UserSettings::save(); }

// One row of a column: its label on the left, its control built by `control` on the right.
struct Column {
    GameObject* box;
    float x;  ///< the column's left edge from the box's left
    int row = 0;

    // Offsets run downward from the box's top: row 0 is at -150, row 2 at -150 - 224 = -374. Each
    // row builder raises `row` when it is done, so the order of the calls is the order on screen.
    float y() const { return -150 - kRowPitch * static_cast<float>(row); }
    void labelled(const std::string& id) {
        label(id, box, {0, 1}, {x, y()}, {400, kRowHeight}, tr(id), 46, Color::white(), TextAlign::MiddleLeft);
    }
};

// A row whose button steps through `count` choices, showing the current one's caption.
void cycleRow(Column& c, const std::string& id, int count, const std::function<int()>& get,
              const std::function<void(int)>& set, const std::function<std::string(int)>& caption) {
    c.labelled(id + "Label");
    // The press handler needs the button that it is itself passed to, which doesn't exist yet. The
    // shared Ref is captured empty and filled once button() returns.
    auto ref = std::make_shared<Ref<Button>>();
    *ref = button(
        id + "Button", c.box, {0, 1}, {c.x + kColumnWidth - 300, c.y()}, {300, kRowHeight}, caption(get()), kBlue,
        [ref, count, get, set, caption] {
            set((get() + 1) % count);
            // Saving comes after set(), or the old value would be written. The caption is then
            // read back through get(), so it shows what was stored. With 3 choices, a press on
            // choice 2 wraps to (2 + 1) % 3 = 0.
            changed();
            if (Button* b = ref->get()) b->caption = caption(get());
        },
        "cycle" + id, 40);
    ++c.row;
}

// A row of minus, the figure and plus, in steps of `step` between 0 and 100.
void percentRow(Column& c, const std::string& id, int* value, int step) {
    c.labelled(id + "Label");
    auto figure = std::make_shared<Ref<Text>>();
    // Measured back from the column's right edge: minus covers 330 to 234, the figure 218 to 102,
    // and plus the last 96.
    const float right = c.x + kColumnWidth;
    *figure =
        label(id + "Figure", c.box, {0, 1}, {right - 218, c.y()}, {116, kRowHeight}, std::to_string(*value) + "%", 40);
    // Both buttons share this step. The clamp stops at the ends instead of wrapping: 95 raised by
    // 10 gives 100, and 0 lowered stays 0. `value` is kept as a plain pointer, so the setting it
    // points to must outlive the buttons.
    auto stepBy = [figure, value](int by) {
        *value = std::clamp(*value + by, 0, 100);
        changed();
        if (Text* t = figure->get()) t->text = std::to_string(*value) + "%";
    };
    button(
        id + "DownButton", c.box, {0, 1}, {right - 330, c.y()}, {96, kRowHeight}, "-", kBlue,
        [stepBy, step] { stepBy(-step); }, "lower" + id, 56);
    button(
        id + "UpButton", c.box, {0, 1}, {right - 96, c.y()}, {96, kRowHeight}, "+", kBlue,
        [stepBy, step] { stepBy(step); }, "raise" + id, 56);
    ++c.row;
}

std::string onOff(bool on) { return tr(on ? "SwitchOn" : "SwitchOff"); }

void displayColumn(Column c) {
    UserSettings& us = UserSettings::current();
    cycleRow(
        c, "Fullscreen", 2, [] { return int(UserSettings::current().fullscreen); },
        [](int v) {
            UserSettings::current().fullscreen = v != 0;
            if (RenderSystem* r = renderer()) r->setFullscreen(v != 0);
        },
        [](int v) { return onOff(v != 0); });
    cycleRow(
        c, "WindowSize", int(kWindowSizes.size()),
        [] {
            const UserSettings& s = UserSettings::current();
            // Finds the table entry that matches both width and height of the saved window.
            for (size_t i = 0; i < kWindowSizes.size(); ++i)
                if (kWindowSizes[i][0] == s.windowWidth && kWindowSizes[i][1] == s.windowHeight) return int(i);
            // A size that isn't in the table counts as entry 0, so the next press moves on to 1600
            // x 900.
            return 0;
        },
        [](int v) {
            UserSettings& s = UserSettings::current();
            s.windowWidth = kWindowSizes[size_t(v)][0];
            s.windowHeight = kWindowSizes[size_t(v)][1];
            if (RenderSystem* r = renderer()) r->setWindowSize(s.windowWidth, s.windowHeight);
        },
        [](int v) {
            return std::to_string(kWindowSizes[size_t(v)][0]) + " x " + std::to_string(kWindowSizes[size_t(v)][1]);
        });
    cycleRow(
        c, "Vsync", 2, [] { return int(UserSettings::current().vsync); },
        [](int v) {
            UserSettings::current().vsync = v != 0;
            if (RenderSystem* r = renderer()) r->setVsync(v != 0);
        },
        [](int v) { return onOff(v != 0); });
    // The choice number is cast straight to and from QualityChoice, so the enum's order must match
    // the captions below: 0 auto, 1 low, 2 high.
    cycleRow(
        c, "Quality", 3, [] { return int(UserSettings::current().quality); },
        [](int v) {
            UserSettings::current().quality = QualityChoice(v);
            // Auto keeps what the renderer picked at start until the next start.
            if (RenderSystem* r = renderer(); r && v != int(QualityChoice::Auto))
                r->setQuality(v == int(QualityChoice::Low) ? RenderQuality::Low : RenderQuality::High);
        },
        [](int v) {
            return tr(v == 1 ? "QualityLow" : v == 2 ? "QualityHigh" : "QualityAuto");
        });
    // The caption key is put together from the step number, so each step needs its own string:
    // TextSize0, TextSize1 and so on up to kTextSteps - 1.
    cycleRow(
        c, "TextSize", UserSettings::kTextSteps, [] { return UserSettings::current().textSize; },
        [](int v) { UserSettings::current().textSize = v; }, [](int v) { return tr("TextSize" + std::to_string(v)); });
    (void)us;
}

void soundAndControlsColumn(Column c) {
    UserSettings& us = UserSettings::current();
    // Hands out the addresses of fields in the current settings, which the button handlers go on
    // using; that object has to stay in place while the page exists.
    percentRow(c, "MusicVolume", &us.musicVolume, 10);
    percentRow(c, "EffectsVolume", &us.effectsVolume, 10);
    cycleRow(
        c, "OnScreenControls", 3, [] { return int(UserSettings::current().onScreenControls); },
        [](int v) { UserSettings::current().onScreenControls = OnScreenControls(v); },
        [](int v) {
            return tr(v == 1 ? "OnScreenAuto" : v == 2 ? "OnScreenHidden" : "OnScreenShown");
        });
}

}  // namespace

void buildDisplaySettingsPage(GameObject* canvas, GameObject* settingsBox) {
    GameObject* box = nullptr;
    GameObject* pageObj = dialog("DisplaySettingsPage", canvas, {1700, 900}, &box);
    label("DisplaySettingsTitle", box, {0.5f, 1}, {0, -30}, {1500, 100}, tr("DisplaySettingsTitle"), 76, kGold);
    // Each column is 760 wide: the first runs from 60 to 820, the second from 880 to 1640, which
    // leaves 60 between them and at both sides of the 1700 box. Column is passed by value, so each
    // starts at row 0.
    displayColumn(Column{box, 60});
    soundAndControlsColumn(Column{box, 880});
    // The handlers hold a Ref and test it, so a press after the page is gone does nothing.
    Ref<GameObject> pageRef(pageObj);
    button(
        "DisplaySettingsBackButton", box, {0.5f, 0}, {0, 30}, {360, 110}, tr("ControlsBackButton"), kOrange,
        [pageRef] {
            if (GameObject* p = pageRef.get()) p->setActive(false);
        },
        "CloseDisplaySettings", 48)
        ->defaultFocus = true;
    pageObj->setActive(false);
    button(
        "DisplaySettingsButton", settingsBox, {0.5f, 0}, {0, 50}, {260, 120}, tr("DisplaySettingsButton"), kBlue,
        [pageRef] {
            if (GameObject* p = pageRef.get()) p->setActive(true);
        },
        "OpenDisplaySettings", 44);
}

}  // namespace curbside::content
