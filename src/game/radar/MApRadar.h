#pragma once
// The minimap radar: every frame it puts each registered object's blip at the
// object's distance and direction from the player's vehicle, heading up, around
// this element's own position (the radar's centre). There is no clamping: a
// far blip lands beyond the edge, and the radar element's mask decides whether
// it shows.
#include <vector>

#include "game/radar/RadarObject.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace curbside {

class MApRadar : public Behaviour {
public:
    Ref<Transform> playerPos;  ///< the player's vehicle, taken afresh every frame
    float mapScale = 1;        ///< radar units per world unit of distance

    /// Every registered object, in order of registration. Kept for the whole
    /// run: tracked objects that survive a scene load keep their entries.
    static inline std::vector<RadarObject> radarobjects;

    /// Appends an entry for `o` with a fresh copy of the blip template `i`.
    static void RegisterRadarObjects(GameObject* o, const Template& i);
    /// Drops every entry of `o` and destroys their blips; the rest keep their order.
    static void RemoveRadarObject(GameObject* o);

    void update() override;
    void DrawRadarDots();
};

}  // namespace curbside
