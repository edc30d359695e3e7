#pragma once
// The menu's in-house cross-promotion: a panel of promotion cards (one shown
// at a time, the close button swapping it for another next time) and a slot
// of featured-game buttons that rotate every 2 s.
#include <functional>

#include "content/MenuConfig.h"
#include "game/ads/AdManagerLocal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/UiTypes.h"

namespace curbside::content {

struct CrossPromotion {
    GameObject* panel = nullptr;     ///< "CrossPromotion", hidden until opened
    GameObject* featured = nullptr;  ///< "FeaturedGames", the rotating slot
};

/// A slot of featured-game buttons, one shown at a time and turning every
/// 2 s, under `parent` at `pos` (anchored at `anchor`); its links go through
/// `links`. Returns the slot ("FeaturedGames").
GameObject* buildFeaturedSlot(GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size, const MenuConfig& cfg,
                              Ref<AdManagerLocal> links);
/// The promotion links' holder, on an object of its own under `parent` that stays active.
AdManagerLocal* addPromotionLinks(GameObject* parent, const MenuConfig& cfg);

/// Builds both under `canvas` (the slot inside `mainmenu`); `moreApps` opens
/// the developer's page from the panel.
CrossPromotion buildCrossPromotion(GameObject* canvas, GameObject* mainmenu, const MenuConfig& cfg,
                                   std::function<void()> moreApps);

}  // namespace curbside::content
