/*
 * Works once a frame in lateUpdate: it passes on the car's transform, or null while there is no
 * car, matches the map's visibility to the in-play display, then moves the button.
 */
#include "content/links/MinimapPlayerLink.h"

#include <cmath>

#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/host/Screen.h"
#include "platform/minimap/Minimap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace curbside::content {

void MinimapPlayerLink::lateUpdate() {
    Minimap* m = minimap.get();
    if (!m) return;
    GameObject* car = G_manager::car.get();
    m->setPlayer(car ? &car->transform() : nullptr);
    if (GameObject* play = shownWith.get(); play && m->enabled() != play->activeInHierarchy())
        m->setEnabled(play->activeInHierarchy());
    placeUnder(*m);
}

void MinimapPlayerLink::placeUnder(const Minimap& m) {
    UiRect* r = under.get();
    Canvas* c = canvas.get();
    if (!r || !c) return;
    const int w = Screen::width(), h = Screen::height();
    const float scale = c->scaleFactorFor(w, h);
    // Also turns away NaN, so the division below is sound.
    if (!(scale > 0)) return;
    const MinimapRect map = m.screenRect(w, h);
    // From the top edge down to just under the map, in canvas units.
    const float top = std::ceil((map.y + map.size) / scale + gap);
    // With map.y 20, size 280, scale 0.5 and gap 24, top is 624 and y becomes -624; x is kept.
    const UiVec2 at = r->position();
    if (at.y != -top) r->setPosition({at.x, -top});
}

}  // namespace curbside::content
