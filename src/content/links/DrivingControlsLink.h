#pragma once
// Plugs the on-screen driving controls into the player's vehicle. The
// vehicle is spawned before the first frame, after the scene is built, so the
// link is made once it exists (and again if a person takes over from a script).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class DrivingControls;
}  // namespace curbside

namespace curbside::content {

class DrivingControlsLink : public Behaviour {
public:
    Ref<DrivingControls> controls;

    void update() override;
};

}  // namespace curbside::content
