#pragma once
// Network B's banner has its place on the level selection: while that screen
// is up, B's banner takes the top strip that every menu screen keeps clear
// (network A's banner, the rest of the menu's, steps aside), and when the
// screen goes B's banner goes with it and A's comes back, unless a level is
// loading (the level hides A's banner as it starts anyway).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Menumanager;
}  // namespace curbside

namespace curbside::content {

class LevelSelectBanner : public Behaviour {
public:
    Ref<Menumanager> menu;  ///< whose loading screen says a level is on its way

    void onEnable() override;
    void update() override;
    void onDisable() override;

private:
    bool asked_ = false;  // B's banner has been asked for since the screen came up
};

}  // namespace curbside::content
