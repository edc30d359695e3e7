#pragma once
// Hands the minimap the player's vehicle every frame; the vehicle only exists
// once the level run manager has spawned it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Minimap;
} // namespace curbside

namespace curbside::content {

class MinimapPlayerLink : public Behaviour {
public:
    Ref<Minimap> minimap;

    void lateUpdate() override;
};

} // namespace curbside::content
