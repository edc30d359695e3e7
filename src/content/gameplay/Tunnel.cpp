#include "content/gameplay/Tunnel.h"

#include <string>

#include "game/camera/Tunnel_camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

constexpr float kWall = 0.5f;    // wall thickness (m)
constexpr float kRoof = 0.6f;    // roof slab thickness (m)
constexpr float kPortal = 0.9f;  // how far a portal's frame stands out at each end (m)

constexpr Color kConcrete = Color::rgb8(176, 172, 164);
constexpr Color kTiles = Color::rgb8(222, 226, 218);
constexpr Color kPortalFace = Color::rgb8(132, 128, 122);
constexpr Color kHazardYellow = Color::rgb8(250, 200, 30);
constexpr Color kHazardBlack = Color::rgb8(30, 30, 34);
constexpr Color kLamp = Color::rgb8(255, 236, 190);

GameObject* slab(const std::string& name, Transform* parent, Vec3 size, Vec3 at, Color c, bool solid,
                 bool shadows = true) {
    GameObject* o = MeshKit::createShape(name, MeshKit::box(size), c, parent);
    o->transform().setLocalPosition(at);
    o->getComponent<MeshRenderer>()->castShadows = shadows;
    if (solid) o->addComponent<BoxCollider>()->size = size;
    return o;
}

// A lamp that reads as lit in the roof's shade: it glows, whatever the sun does.
void lamp(const std::string& name, Transform* parent, Vec3 size, Vec3 at) {
    GameObject* o = slab(name, parent, size, at, kLamp, false, false);
    Material& m = o->getComponent<MeshRenderer>()->material();
    m.unlit = true;
    m.emission = Color(1.0f, 0.9f, 0.7f, 1);
}

void portal(Transform* root, float end) {
    const std::string n = end < 0 ? "TunnelPortalSouth" : "TunnelPortalNorth";
    const float z = end * (kTunnelHalfLength + kPortal * 0.5f);
    const float outer = kTunnelHalfWidth + kWall + 0.6f;
    // Two pillars and a header beam framing the way in.
    for (float side : {-1.0f, 1.0f})
        slab(n + (side < 0 ? "PillarW" : "PillarE"), root, {1.1f, kTunnelClearance + kRoof + 0.6f, kPortal},
             {side * (outer - 0.55f), (kTunnelClearance + kRoof + 0.6f) * 0.5f, z}, kPortalFace, true);
    const float beamH = 1.3f;
    slab(n + "Header", root, {outer * 2, beamH, kPortal}, {0, kTunnelClearance + beamH * 0.5f, z}, kPortalFace, false);
    // Yellow and black bands across the header's face, the way in marked from afar.
    const int bands = 9;
    const float bw = (kTunnelHalfWidth * 2) / bands;
    for (int i = 0; i < bands; ++i)
        slab(n + "Band" + std::to_string(i), root, {bw, 0.45f, 0.05f},
             {-kTunnelHalfWidth + bw * (static_cast<float>(i) + 0.5f), kTunnelClearance + 0.35f,
              z + end * (kPortal * 0.5f + 0.03f)},
             i % 2 == 0 ? kHazardYellow : kHazardBlack, false, false);
    // A lamp over the mouth on the inside of the header.
    lamp(n + "Lamp", root, {kTunnelHalfWidth * 1.4f, 0.12f, 0.3f}, {0, kTunnelClearance - 0.08f, z - end * 0.2f});
}

constexpr float kTunnelLength = kTunnelHalfLength * 2;
constexpr float kWallX = kTunnelHalfWidth + kWall * 0.5f;  // the side walls' centre lines

// Side walls, tiled light inside, with a row of wall lamps along each side
// at head height.
void tunnelWalls(Transform* rt) {
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "West" : "East";
        slab("TunnelWall" + s, rt, {kWall, kTunnelClearance + kRoof, kTunnelLength},
             {side * kWallX, (kTunnelClearance + kRoof) * 0.5f, 0}, kConcrete, true);
        slab("TunnelTiles" + s, rt, {0.04f, kTunnelClearance - 0.6f, kTunnelLength - 0.2f},
             {side * (kTunnelHalfWidth - 0.02f), 0.3f + (kTunnelClearance - 0.6f) * 0.5f, 0}, kTiles, false, false);
        for (int i = 0; i < 4; ++i)
            lamp("TunnelWallLamp" + s + std::to_string(i), rt, {0.08f, 0.22f, 1.2f},
                 {side * (kTunnelHalfWidth - 0.07f), 3.2f,
                  -kTunnelLength * 0.5f + 2.25f + static_cast<float>(i) * 4.5f});
    }
}

// The roof slab over the walls, with two strips of ceiling lights over the lanes.
void tunnelRoof(Transform* rt) {
    // The roof needs no collider: nothing reaches it, and the route planner
    // takes only what stands between bumper and roof height.
    slab("TunnelRoof", rt, {(kWallX + kWall * 0.5f) * 2, kRoof, kTunnelLength}, {0, kTunnelClearance + kRoof * 0.5f, 0},
         kConcrete, false);
    for (float lane : {-2.5f, 2.5f})
        for (int i = 0; i < 5; ++i)
            lamp("TunnelCeilingLamp", rt, {0.5f, 0.1f, 2.0f},
                 {lane, kTunnelClearance - 0.05f, -kTunnelLength * 0.5f + 1.8f + static_cast<float>(i) * 3.6f});
}

// The camera volume: the whole inside, from just in at one mouth to just in at the other.
void tunnelVolume(Transform* rt) {
    GameObject* volume = createObject("TunnelVolume", rt);
    volume->transform().setLocalPosition({0, 2.0f, 0});
    auto* box = volume->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {kTunnelHalfWidth * 2, 4.0f, kTunnelLength};
    volume->addComponent<Tunnel_camera>();
}

}  // namespace

void buildTunnel() {
    GameObject* root = createObject("Tunnel");
    root->transform().setPosition(kTunnelCentre);
    Transform* rt = &root->transform();
    tunnelWalls(rt);
    tunnelRoof(rt);
    portal(rt, -1);
    portal(rt, 1);
    tunnelVolume(rt);
}

}  // namespace curbside::content
