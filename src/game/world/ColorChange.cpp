/*
 * Adds up frame time and, once 2 seconds have gathered, draws three random channels for the
 * material, with alpha held at 1.
 */
#include "game/world/ColorChange.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace curbside {

void ColorChange::start() { rend = getComponent<MeshRenderer>(); }

void ColorChange::update() {
    timer += Time::deltaTime();
    if (timer < 2.0f) return;
    const float r = Random::value();
    const float g = Random::value();
    const float b = Random::value();
    // With no renderer the timer still restarts, so the next try comes 2 seconds later.
    if (MeshRenderer* m = rend.get()) m->material().color = Color{r, g, b, 1};
    timer = 0;  // the excess over 2 s is dropped
}

}  // namespace curbside
