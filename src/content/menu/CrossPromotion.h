#pragma once
// The menu's in-house cross-promotion: a panel of promotion cards (one shown
// at a time, the close button swapping it for another next time) and a slot
// of featured-game buttons that rotate every 2 s.
#include <functional>

#include "content/menu/MenuConfig.h"
#include "platform/core/GameObject.h"

namespace curbside::content {

struct CrossPromotion {
    GameObject* panel = nullptr;     ///< "CrossPromotion", hidden until opened
    GameObject* featured = nullptr;  ///< "FeaturedGames", the rotating slot
};

/// Builds both under `canvas` (the slot inside `mainmenu`); `moreApps` opens
/// the developer's page from the panel.
CrossPromotion buildCrossPromotion(GameObject* canvas, GameObject* mainmenu, const MenuConfig& cfg,
                                   std::function<void()> moreApps);

} // namespace curbside::content
