#pragma once
// Slides a marker arrow down from world height 2.2 to 1.19 a centimetre per
// physics step, then jumps it back to the top, over and over.
#include "platform/core/Component.h"

namespace curbside {

class Arrow_Updown : public Behaviour {
public:
    float y = 0;  ///< height last given to the arrow; its own height before the first frame

    void start() override;
    void fixedUpdate() override;
};

}  // namespace curbside
