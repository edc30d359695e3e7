#pragma once
// A row of in-house advertisement buttons: while enabled, one button picked
// at random is switched on every 2 seconds of real time, so the rotation goes
// on while the game is paused.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace curbside {

class InhouseAd : public Behaviour {
public:
    static constexpr float kStepSeconds = 2;  ///< real seconds between switches

    std::vector<Ref<GameObject>> buttons;

    void onEnable() override;
    /// Stops the rotation; the buttons stay as they are.
    void onDisable() override;

private:
    Routine rotate();
    void switchOnOne();
};

}  // namespace curbside
