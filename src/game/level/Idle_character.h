#pragma once
// Holds a standing figure's animation still.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Animator;

class Idle_character : public Behaviour {
public:
    Ref<Animator> Idle_Animation;

    void update() override;
};

}  // namespace curbside
