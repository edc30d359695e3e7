/*
 * Writes 0 to the animator's "speed" parameter every frame, if an animator is assigned.
 */
#include "game/level/Idle_character.h"

#include "platform/render/Animator.h"

namespace curbside {

void Idle_character::update() {
    if (Idle_Animation) Idle_Animation->setFloat("speed", 0);
}

}  // namespace curbside
