#pragma once
// Gives a decorative prop a new random colour every 2 seconds, on its own
// material instance so props sharing the material keep theirs.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class MeshRenderer;

class ColorChange : public Behaviour {
public:
    float timer = 0;         ///< seconds since the last change
    Ref<MeshRenderer> rend;  ///< the object's own renderer, taken before the first frame

    void start() override;
    void update() override;
};

}  // namespace curbside
