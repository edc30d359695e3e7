/*
 * Drives a drop-off fade from flags held on the shared instance. While isDropOnce and isAnimation
 * are both up, update shows the passenger's body and the fade image, darkens the image and
 * schedules Dropdone for two seconds later. Dropdone hides the image, enables the passenger
 * component, raises isDropAnim and clears isDropOnce, which closes the gate in update. A missing
 * passenger or image is skipped, but the flags still move on.
 */
#include "game/level/Gm.h"

#include "game/level/Character_Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"

namespace curbside {

void Gm::awake() { instance = this; }

void Gm::start() {
    Gm* shared = Instance();
    if (!shared) return;
    shared->isAnimation = false;
    shared->isDropOnce = false;
    shared->isDropAnim = false;
    shared->isDrop = false;
}

void Gm::update() {
    Gm* shared = Instance();
    if (!shared || !shared->isDropOnce || !shared->isAnimation) return;
    Character_Animation* passenger = Character_Animation::Instance();
    Image* fade = passenger ? passenger->fadingImage.get() : nullptr;
    if (passenger)
        if (SkinnedMeshRenderer* body = passenger->skinnedMeshRenderer()) body->setEnabled(true);
    if (fade) fade->setEnabled(true);

    // The whole fade runs inside this frame; only its last colour is seen.
    const float step = Time::deltaTime() * 0.1f;
    float s = 0;
    for (;;) {
        if (fade) fade->color = Color::black(s);
        invoke(&Gm::Dropdone, 2.0f, "Dropdone");
        const float next = s + step;
        // With no frame time (time scale 0) the fade cannot advance; one pass is enough.
        if (!(next > s)) break;
        s = next;
        // Tested before the next pass, so the value handed to Color::black never goes above 1.
        if (!(s <= 1.0f)) break;
    }
}

void Gm::Dropdone() {
    Character_Animation* passenger = Character_Animation::Instance();
    if (passenger) {
        if (passenger->fadingImage) passenger->fadingImage->setEnabled(false);
        passenger->setEnabled(true);
    }
    if (Gm* shared = Instance()) {
        shared->isDropAnim = true;
        shared->isDropOnce = false;
    }
}

}  // namespace curbside
