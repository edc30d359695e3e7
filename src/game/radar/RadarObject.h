#pragma once
// One radar entry: the blip and the object it stands for. The entry owns its
// blip; removing the entry destroys it.
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"

namespace curbside {

class MeshRenderer;
class SkinnedMeshRenderer;

struct RadarObject {
    Ref<Image> Icon;
    Ref<GameObject> Owner;
    // The owner's figure and body as last looked up, with the stamps they were
    // found at: the radar asks every frame, and a search of the owner is costly.
    Ref<SkinnedMeshRenderer> figure;
    Ref<MeshRenderer> body;
    uint64_t figureHierarchy = 0, figureRegistry = 0, bodyRegistry = 0;
    bool figureKnown = false, bodyKnown = false;
};

}  // namespace curbside
