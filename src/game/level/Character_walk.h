#pragma once
// A figure that walks along world x from its start to 80, then from 65 again.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Animator;

class Character_walk : public Behaviour {
public:
    float x = 0;  ///< the current x coordinate
    Ref<Animator> walk_Animation;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace curbside
