#include "game/level/Finishpoint.h"

#include "game/level/G_manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace curbside {

void Finishpoint::start() { playsound = getComponent<AudioSource>(); }

void Finishpoint::onTriggerEnter(Collider& other) {
    // Whatever entered counts: the finish point is placed where only the player reaches it.
    if (AudioSource* s = playsound.get()) s->play();
    if (G_manager* gm = G_manager::Instance()) gm->isComplete = true;
    invoke(&Finishpoint::destroyfinishpoint, 2.0f, "destroyfinishpoint");
}

void Finishpoint::destroyfinishpoint() { destroy(&gameObject()); }

} // namespace curbside
