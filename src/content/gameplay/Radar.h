#pragma once
// The HUD's radar: a round, heading-up display round the player's vehicle
// (MApRadar) with blips for the traffic cars, the active parking zone and
// the passenger. Its blips are shaped and coloured unlike the minimap's
// markers (squares and dots): cars are light-blue bars, the zone a gold
// ring, the passenger a pink figure. Blips beyond the rim are hidden, except
// the zone's, which stays pinned to the rim in its direction so it points
// the way to drive; a blip whose object is not drawn (the passenger aboard)
// is hidden too.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
class MApRadar;
}  // namespace curbside

namespace curbside::content {

enum class RadarBlip { Traffic, Zone, Passenger };

inline constexpr float kRadarRadius = 140;  ///< canvas units from the centre to the rim
inline constexpr float kRadarRange = 60;    ///< metres shown from the centre to the rim

/// The object name of a blip of `kind` (what the rim rules go by).
const char* radarBlipName(RadarBlip kind);
/// A blip template of `kind`.
Template radarBlip(RadarBlip kind);
/// Puts `o` on the radar with a blip of `kind` (from its first frame on).
void trackOnRadar(GameObject* o, RadarBlip kind);

/// Builds the radar in the in-play display and returns its element.
MApRadar* buildRadar(GameObject* gamePlay);

/// After the radar has placed its blips: hides the ones off the radar or of
/// objects not drawn, and pins the zone's to the rim.
class RadarRim : public Behaviour {
public:
    float radius = kRadarRadius;  ///< canvas units
    float blipMargin = 14;        ///< a pinned blip sits this far inside the rim

    void lateUpdate() override;
};

}  // namespace curbside::content
