#include "game/world/Water_collision.h"

#include "game/level/G_manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace curbside {

void Water_collision::start() { playsound = getComponent<AudioSource>(); }

void Water_collision::onTriggerEnter(Collider&) {
    // Anything counts, traffic cars included; the run manager plays out the
    // failure on its next frame.
    if (AudioSource* s = playsound.get()) s->play();
    if (G_manager* gm = G_manager::Instance()) gm->requestFailure(LevelFailure::Water);
}

}  // namespace curbside
