#include "game/menu/Turntable.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace curbside {

// Real time: the stand keeps turning even if the time scale was left low.
void Turntable::update() { transform().rotate(Vec3::up(), degreesPerSecond * Time::unscaledDeltaTime()); }

}  // namespace curbside
