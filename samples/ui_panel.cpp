// One UI panel: a Canvas scales a 1920x1080 design to the window; on it a
// panel (an Image) holds a title, a Button and a Slider, each on its own
// object placed by a UiRect. The handlers update the panel's texts. Click the
// button and drag the slider with the mouse, or move the focus with the arrow
// keys and press Return. Headless, a pretend pointer taps the button and drags
// the slider through the same hit-testing a mouse goes through.
#include <cmath>
#include <cstdio>
#include <string>

#include "Sample.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

using namespace curbside;

namespace {

int clicks = 0;
int changes = 0;
Ref<Slider> volume;

GameObject* uiObject(const std::string& name, GameObject* parent, UiVec2 at, UiVec2 size) {
    GameObject* o = createObject(name, &parent->transform());
    o->addComponent<UiRect>()->place({0.5f, 0.5f}, at, size);
    return o;
}

Text* label(const std::string& name, GameObject* parent, UiVec2 at, const std::string& text) {
    auto* t = uiObject(name, parent, at, {700, 90})->addComponent<Text>();
    t->text = text;
    return t;
}

// Headless only: presses where a person would, as pointer events in screen
// pixels, timed by a routine.
class PretendPointer : public Behaviour {
public:
    UiSystem* ui = nullptr;
    Ref<Button> button;

    void start() override { startRoutine(play()); }

private:
    // `across`: how far along the control's width, 0..1.
    void pointer(Component* control, float across, bool down) {
        const UiPixelRect r = control->getComponent<UiRect>()->pixelRect();
        ui->injectPointer(r.x + r.w * across, r.centerY(), down);
    }
    Routine play() {
        co_await seconds(0.5f);
        pointer(button.get(), 0.5f, true);
        co_await seconds(0.1f);
        pointer(button.get(), 0.5f, false);  // released over the button: a click
        co_await seconds(0.4f);
        pointer(volume.get(), 0.2f, true);
        co_await seconds(0.2f);
        pointer(volume.get(), 0.75f, true);  // still down: a drag
        co_await seconds(0.2f);
        pointer(volume.get(), 0.75f, false);
    }
};

void build(Engine&, const PlatformSystems& systems) {
    Camera* eye = samples::addCamera({0, 1, -5}, {0, 1, 0});
    eye->clear = CameraClear::SolidColor;
    eye->backgroundColor = Color::rgb8(40, 52, 70);

    GameObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<UiRect>()->stretch();
    GameObject* panel = uiObject("Panel", canvas, {0, 0}, {900, 620});
    auto* back = panel->addComponent<Image>();
    back->shape = ImageShape::RoundedRect;
    back->color = Color::rgb8(30, 110, 170);
    back->shadow = true;

    label("Title", panel, {0, 220}, "A PANEL");
    Text* said = label("ClickCount", panel, {0, 110}, "not rung yet");
    auto* bell = uiObject("BellButton", panel, {0, -10}, {420, 120})->addComponent<Button>();
    bell->caption = "RING";
    bell->addListener(
        [said] {
            ++clicks;
            said->text = "rung " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
            std::printf("%5.2f s  BellButton clicked\n", Time::time());
        },
        "ring");

    Text* level = label("VolumeLabel", panel, {0, -130}, "volume 40%");
    volume = uiObject("VolumeSlider", panel, {0, -220}, {640, 56})->addComponent<Slider>();
    volume->setValueWithoutNotify(0.4f);
    volume->addListener(
        [level](float v) {
            ++changes;
            level->text = "volume " + std::to_string(std::lround(v * 100)) + "%";
        },
        "volume");

    if (systems.ui->headless()) {
        auto* hand = createObject("PretendPointer")->addComponent<PretendPointer>();
        hand->ui = systems.ui;
        hand->button = bell;
    }
}

int finish() {
    std::printf("button clicks: %d; slider at %.2f after %d changes\n", clicks, volume->value(), changes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return samples::run(argc, argv, {"ui_panel", build, finish}); }
