#include "content/gameplay/Radar.h"

#include <cmath>
#include <string>

#include "content/UiBuild.h"
#include "game/radar/MApRadar.h"
#include "game/radar/MakeRadarObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace curbside::content {

namespace {

using namespace ui;

constexpr Color kTrafficBlip = Color::rgb8(120, 215, 255);
constexpr Color kZoneBlip = Color::rgb8(255, 205, 40);
constexpr Color kPassengerBlip = Color::rgb8(255, 100, 200);
constexpr Color kFace = Color(0.04f, 0.07f, 0.12f, 0.72f);
constexpr Color kRing = Color(1, 1, 1, 0.35f);

Image* shapeAt(GameObject* parent, const std::string& name, UiVec2 pos, UiVec2 size, Color c, ImageShape s,
               float radius = 6) {
    GameObject* o = placed(name, parent, {0.5f, 0.5f}, pos, size);
    Image* i = addImage(o, c, s, radius);
    i->raycastTarget = false;
    return i;
}

// A blip is a root object (the radar takes it under its element): an image
// on its own rectangle, with any extra shapes as children.
GameObject* blipRoot(RadarBlip kind, UiVec2 size, Color c, ImageShape s, float radius = 6) {
    GameObject* o = uiNode(radarBlipName(kind), nullptr);
    o->getComponent<UiRect>()->place({0.5f, 0.5f}, {0, 0}, size);
    Image* i = addImage(o, c, s, radius);
    i->raycastTarget = false;
    return o;
}

GameObject* buildBlip(RadarBlip kind) {
    switch (kind) {
    case RadarBlip::Traffic:  // a car seen from above
        return blipRoot(kind, {13, 22}, kTrafficBlip, ImageShape::RoundedRect, 4);
    case RadarBlip::Zone: {  // a ring round the bay
        GameObject* o = blipRoot(kind, {34, 34}, kZoneBlip, ImageShape::Ellipse);
        // The hole is not cut out: it is a smaller ellipse in the dial's face colour, leaving a
        // band (34 - 16) / 2 = 9 units wide. A new face colour has to reach both.
        shapeAt(o, "RadarZoneHole", {0, 0}, {16, 16}, kFace, ImageShape::Ellipse);
        return o;
    }
    case RadarBlip::Passenger: {  // a little figure: body and head
        GameObject* o = blipRoot(kind, {14, 14}, kPassengerBlip, ImageShape::RoundedRect, 5);
        // The body reaches 7 units up and the head starts at 12 - 5.5 = 6.5, so the two overlap
        // slightly and read as one figure.
        shapeAt(o, "RadarPassengerHead", {0, 12}, {11, 11}, kPassengerBlip, ImageShape::Ellipse);
        return o;
    }
    }
    return nullptr;
}

// Not drawn: inactive, or the figure or body switched off.
bool drawn(RadarObject& r, const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    // The stamps spare a search through the children on every frame: the last result holds until
    // either one changes. Finding nothing is a result too, which is why figureKnown is kept apart
    // from the reference.
    const uint64_t hierarchy = Transform::hierarchyStamp(), registry = SkinnedMeshRenderer::registryStamp();
    if (!r.figureKnown || r.figureHierarchy != hierarchy || r.figureRegistry != registry) {
        r.figure = o.getComponentInChildren<SkinnedMeshRenderer>(true);
        r.figureHierarchy = hierarchy;
        r.figureRegistry = registry;
        r.figureKnown = true;
    }
    // A skinned figure decides alone. The object's own mesh renderer is asked only when there is
    // no figure, and an active object with neither counts as drawn.
    if (auto* s = r.figure.get()) return s->enabled();
    // Its own first mesh renderer changes only when one is made or destroyed.
    if (!r.bodyKnown || r.bodyRegistry != MeshRenderer::registryStamp()) {
        r.body = o.getComponent<MeshRenderer>();
        r.bodyRegistry = MeshRenderer::registryStamp();
        r.bodyKnown = true;
    }
    if (auto* m = r.body.get()) return m->enabled();
    return true;
}

}  // namespace

// RadarRim recognises a zone's blip by this name, so a blip must keep the name it was built with.
const char* radarBlipName(RadarBlip kind) {
    switch (kind) {
    case RadarBlip::Traffic: return "RadarBlipTraffic";
    case RadarBlip::Zone: return "RadarBlipZone";
    case RadarBlip::Passenger: return "RadarBlipPassenger";
    }
    return "RadarBlip";
}

Template radarBlip(RadarBlip kind) {
    return [kind] { return buildBlip(kind); };
}

void trackOnRadar(GameObject* o, RadarBlip kind) {
    if (o) o->addComponent<MakeRadarObject>()->image = radarBlip(kind);
}

MApRadar* buildRadar(GameObject* gamePlay) {
    // Left side, under the coins and beside the refill button: high enough
    // to clear the steering wheel's top at 16:9 and wider, where the screen
    // is only 1080 units tall.
    GameObject* radar = placed("Radar", gamePlay, {0, 1}, {40, -270}, {kRadarRadius * 2, kRadarRadius * 2});
    shapeAt(radar, "RadarRim", {0, 0}, {kRadarRadius * 2 + 8, kRadarRadius * 2 + 8}, kRing, ImageShape::Ellipse);
    shapeAt(radar, "RadarFace", {0, 0}, {kRadarRadius * 2, kRadarRadius * 2}, kFace, ImageShape::Ellipse);
    shapeAt(radar, "RadarHalfRing", {0, 0}, {kRadarRadius + 2, kRadarRadius + 2}, kRing, ImageShape::Ellipse);
    shapeAt(radar, "RadarHalfFace", {0, 0}, {kRadarRadius - 2, kRadarRadius - 2}, kFace, ImageShape::Ellipse);
    shapeAt(radar, "RadarAxisV", {0, 0}, {2, kRadarRadius * 2 - 10}, kRing, ImageShape::Rect);
    shapeAt(radar, "RadarAxisH", {0, 0}, {kRadarRadius * 2 - 10, 2}, kRing, ImageShape::Rect);
    // The player's vehicle, nose up: a white body with a darker windscreen.
    shapeAt(radar, "RadarPlayer", {0, 0}, {16, 28}, Color::white(), ImageShape::RoundedRect, 5);
    shapeAt(radar, "RadarPlayerScreen", {0, 5}, {12, 6}, Color(0.2f, 0.25f, 0.3f, 1), ImageShape::Rect);

    auto* map = radar->addComponent<MApRadar>();
    map->mapScale = kRadarRadius / kRadarRange;
    radar->addComponent<RadarRim>();
    return map;
}

void RadarRim::lateUpdate() {
    const std::string zone = radarBlipName(RadarBlip::Zone);
    for (RadarObject& r : MApRadar::radarobjects) {
        Image* icon = r.Icon.get();
        GameObject* owner = r.Owner.get();
        if (!icon) continue;
        GameObject& blip = icon->gameObject();
        // The blip is only hidden, not dropped from the list, so it can return once its owner is
        // drawn again.
        if (!owner || !drawn(r, *owner)) {
            blip.setActive(false);
            continue;
        }
        Transform& t = blip.transform();
        Vec3 p = t.localPosition();
        const float d = std::sqrt(p.x * p.x + p.y * p.y);
        const float inside = radius - blipMargin;
        // Zones beyond the margin are pulled back along their own direction, so the way to the bay
        // stays visible at any distance. If inside were 90, a zone at (120, 90) has d = 150 and
        // moves to (72, 54). The division is sound because d exceeds inside here, which must not
        // be negative.
        if (d > inside && blip.name == zone) {
            t.setLocalPosition({p.x * inside / d, p.y * inside / d, 0});
            blip.setActive(true);
        } else {
            // Other blips vanish past the full radius, not the margin. This call also shows again
            // a blip that an earlier frame hid.
            blip.setActive(d <= radius);
        }
    }
}

}  // namespace curbside::content
