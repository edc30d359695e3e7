/*
 * Registers and removes with the same object pointer, the key that removal matches entries on.
 */
#include "game/radar/MakeRadarObject.h"

#include "game/radar/MApRadar.h"

namespace curbside {

void MakeRadarObject::start() { MApRadar::RegisterRadarObjects(&gameObject(), image); }

void MakeRadarObject::onDestroy() { MApRadar::RemoveRadarObject(&gameObject()); }

}  // namespace curbside
