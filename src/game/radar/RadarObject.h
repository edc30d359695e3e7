#pragma once
// One radar entry: the blip and the object it stands for. The entry owns its
// blip; removing the entry destroys it.
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"

namespace curbside {

struct RadarObject {
    Ref<Image> Icon;
    Ref<GameObject> Owner;
};

} // namespace curbside
