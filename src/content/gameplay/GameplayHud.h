#pragma once
// The gameplay HUD: the in-play display (clock, fuel gauge and refill, coins,
// park gauge, pause and camera buttons, driving controls), the steering chooser, the pause,
// failure, completion and rating panels, the loading screen and the
// full-screen fade. Every button has a stable object name and is bound to
// the level run manager's command with a label naming it.
#include "platform/core/Handle.h"

namespace curbside {
class G_manager;
class GameObject;
class Image;
class Text;
}  // namespace curbside

namespace curbside::content {

class DrivingHud;

struct HudObjects {
    GameObject* canvas = nullptr;
    GameObject* gamePlay = nullptr;
    Text* timer = nullptr;
    Text* coins = nullptr;
    Image* fuel = nullptr;
    GameObject* fuelButton = nullptr;
    Image* parkGauge = nullptr;
    GameObject* drivingControls = nullptr;
    GameObject* viewButton = nullptr;  ///< the driving camera's VIEW button, on the in-play display
    GameObject* controlsPanel = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* failedPanel = nullptr;
    GameObject* completePanel = nullptr;
    GameObject* rateUsPanel = nullptr;
    GameObject* loadingBar = nullptr;
    Image* fade = nullptr;
    DrivingHud* drivingHud = nullptr;  ///< the driving camera is handed to it once built
};

/// Builds the HUD with its buttons bound to `gm`.
HudObjects buildHud(G_manager* gm);

}  // namespace curbside::content
