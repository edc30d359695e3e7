#include "game/world/Arrow_Updown.h"

#include "platform/core/Transform.h"

namespace curbside {

void Arrow_Updown::start() { y = transform().position().y; }

void Arrow_Updown::fixedUpdate() {
    // Compared in double: 1.2f is a hair above 1.2, which is what lets the
    // arrow make its last move down to 1.19.
    if (static_cast<double>(y) > 1.2) {
        y = y - 0.01f;
        const Vec3 p = transform().position();
        transform().setPosition({p.x, y, p.z});
    } else {
        y = 2.2f;  // the jump back to the top shows one step later
    }
}

}  // namespace curbside
