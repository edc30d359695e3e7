#include "game/radar/MApRadar.h"

#include <cmath>

#include "game/level/G_manager.h"
#include "platform/core/Transform.h"

namespace curbside {

void MApRadar::RegisterRadarObjects(GameObject* o, const Template& i) {
    // A tracked object must come with a blip template; without one it simply stays off the radar.
    if (!i) return;
    GameObject* copy = Engine::current().instantiate(i);
    if (!copy) return;
    Image* icon = copy->getComponent<Image>();
    if (!icon) {
        destroy(copy);
        return;
    }
    // Hidden until the radar takes it under its element: a blip on its own
    // belongs to no canvas and would be drawn over the whole screen (a car
    // that spawns while a panel hides the radar).
    copy->setActive(false);
    RadarObject entry;
    entry.Icon = icon;
    entry.Owner = o;
    radarobjects.push_back(entry);
}

void MApRadar::RemoveRadarObject(GameObject* o) {
    std::vector<RadarObject> kept;
    kept.reserve(radarobjects.size());
    for (RadarObject& r : radarobjects) {
        if (r.Owner == o) {
            // The blip may already be gone with the radar element's scene.
            if (Image* icon = r.Icon.get()) destroy(&icon->gameObject());
        } else {
            kept.push_back(r);
        }
    }
    // Refill rather than swap, so the list stays the same one for the whole run.
    radarobjects.clear();
    for (RadarObject& r : kept) radarobjects.push_back(r);
}

void MApRadar::update() {
    GameObject* car = G_manager::car.get();
    playerPos = car ? &car->transform() : nullptr;
    DrawRadarDots();
}

void MApRadar::DrawRadarDots() {
    Transform* player = playerPos.get();
    if (!player) return;
    Transform& radar = transform();
    // Placing blips moves neither the player nor the radar: their figures hold for the whole list.
    const Vec3 P = player->position();
    const float heading = player->eulerAngles().y;
    const Vec3 centre = radar.position();
    for (RadarObject& r : radarobjects) {
        GameObject* owner = r.Owner.get();
        Image* icon = r.Icon.get();
        if (!owner || !icon) continue;

        Vec3 O = owner->transform().position();
        Vec3 rel = O - P;
        float d = Vec3::distance(P, O);
        float bearing = std::atan2(rel.x, rel.z) * 57.29578f;
        float a = (bearing - 270.0f - heading) * 0.017453292f;
        float x = -(d * mapScale * std::cos(a));
        float y = d * mapScale * std::sin(a);

        const bool adopted = icon->transform().parent() == &radar;
        icon->transform().setParent(&radar, true);
        icon->transform().setPosition(centre + Vec3{x, y, 0});
        if (!adopted) icon->gameObject().setActive(true);
    }
}

}  // namespace curbside
