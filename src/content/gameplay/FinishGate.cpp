/*
 * Builds the gate under one root that takes the drop zone's position and rotation: a visible frame
 * of posts and squares, and a trigger box that carries Finishpoint. Both are laid out in the
 * root's local space, with the bay's open end toward negative z, so the same numbers fit a bay
 * turned any way. The root is left inactive and handed to a FinishGateLink together with the
 * manager.
 */
#include "content/gameplay/FinishGate.h"

#include <string>

#include "content/links/FinishGateLink.h"

#include "game/level/Finishpoint.h"
#include "game/level/G_manager.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshKit.h"
#include "platform/render/MeshRenderer.h"

namespace curbside::content {

namespace {

constexpr float kGateWidth = 3.4f;   // across the bay (m)
constexpr float kGateHeight = 2.9f;  // over a car's roof (m)
constexpr float kMouth = 2.2f;       // m toward the bay's open end from its centre

// Two posts at the bay's mouth and a chequered banner between them.
void gateFrame(Transform* gt) {
    auto part = [&](const std::string& n, Vec3 size, Vec3 at, Color c) {
        GameObject* o = MeshKit::createShape(n, MeshKit::box(size), c, gt);
        o->transform().setLocalPosition(at);
        return o;
    };
    for (float side : {-1.0f, 1.0f})
        part(side < 0 ? "FinishPostL" : "FinishPostR", {0.14f, kGateHeight, 0.14f},
             {side * kGateWidth * 0.5f, kGateHeight * 0.5f, -kMouth}, Color::rgb8(230, 230, 230));
    constexpr int kSquares = 8;
    for (int i = 0; i < kSquares; ++i)
        for (int row = 0; row < 2; ++row) {
            // Eight squares of 0.425 m fill the 3.4 m between the post centres: the first is
            // centred at -1.4875 and the last at 1.4875. The rows hang at 2.7 and 2.45 m.
            GameObject* sq = part("FinishSquare", {kGateWidth / kSquares, 0.25f, 0.04f},
                                  {-kGateWidth * 0.5f + kGateWidth / kSquares * (static_cast<float>(i) + 0.5f),
                                   kGateHeight - 0.2f - 0.25f * static_cast<float>(row), -kMouth},
                                  (i + row) % 2 == 0 ? Color::white() : Color::rgb8(20, 20, 24));
            sq->getComponent<MeshRenderer>()->castShadows = false;
        }
}

// The line itself: the bay, from its mouth in, up to a car's height.
void finishLine(Transform* gt) {
    GameObject* line = createObject("FinishLine", gt);
    // With the size below, the box runs from z -1.4 to 2.6 and from the ground to 2 m, so it
    // begins 0.8 m inside the posts at -2.2.
    line->transform().setLocalPosition({0, 1.0f, 0.6f});
    auto* box = line->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2.6f, 2.0f, 4.0f};
    auto* chime = line->addComponent<AudioSource>();
    chime->clip = AudioLibrary::get(AudioLibrary::kCoin);
    line->addComponent<Finishpoint>();
}

}  // namespace

void addFinishGate(GameObject* levelRoot, GameObject* dropZone, G_manager* gm) {
    if (!levelRoot || !dropZone) return;
    GameObject* gate = createObject("FinishGate", &levelRoot->transform());
    gate->transform().setPosition(dropZone->transform().position());
    gate->transform().setRotation(dropZone->transform().rotation());
    gateFrame(&gate->transform());
    finishLine(&gate->transform());
    gate->setActive(false);

    // The link needs an object of its own: on the inactive gate it would not run.
    auto* link = createObject("FinishGateLink", &levelRoot->transform())->addComponent<FinishGateLink>();
    link->gm = gm;
    link->gate = gate;
}

}  // namespace curbside::content
