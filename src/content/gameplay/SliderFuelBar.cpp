/*
 * Lays a hidden slider over the track that holds the fuel gauge, then creates an object under the
 * level root whose Energy_Bar and SliderFuelLink are wired to that slider.
 */
#include "content/gameplay/SliderFuelBar.h"

#include "content/UiBuild.h"
#include "content/gameplay/GameplayHud.h"
#include "game/level/Energy_Bar.h"
#include "game/level/G_manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace curbside::content {

// Builds nothing when the gauge, its parent or the level root is absent; `gm` may be null, and the
// timer then starts at 180 plus kSliderFuelSpare.
void addSliderFuelBar(const HudObjects& hud, GameObject* levelRoot, G_manager* gm) {
    if (!hud.fuel || !levelRoot) return;
    GameObject* fill = &hud.fuel->gameObject();
    GameObject* track = fill->transform().parent() ? &fill->transform().parent()->gameObject() : nullptr;
    if (!track) return;
    GameObject* sliderObj = ui::stretched("FuelSlider", track, 5, 5, 5, 5);
    auto* slider = sliderObj->addComponent<Slider>();
    slider->setRange(0, 1);
    slider->setValueWithoutNotify(1);
    slider->interactable = false;  // fuel is not the player's to drag
    slider->showHandle = false;
    slider->trackColor = Color::black(0);
    slider->fillColor = Color::rgb8(255, 170, 30);
    // The slider's parent is the HUD track, not the level root, so the level's active state does
    // not reach it; the link is therefore handed both it and the gauge.
    sliderObj->setActive(false);

    // Until the level's own limit is read: the scene's fallback time.
    Energy_Bar::energybartimer = (gm ? gm->clock().secondsLeft : 180.0f) + kSliderFuelSpare;
    GameObject* o = createObject("SliderFuelBar", &levelRoot->transform());
    auto* bar = o->addComponent<Energy_Bar>();
    bar->energybar = slider;
    bar->levelfailed = hud.failedPanel;
    bar->gameplay = hud.gamePlay;
    bar->vhc_canvas = hud.drivingControls;
    auto* link = o->addComponent<SliderFuelLink>();
    link->gm = gm;
    link->bar = bar;
    link->gauge = fill;
    link->sliderObj = sliderObj;
}

}  // namespace curbside::content
