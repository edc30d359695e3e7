#include "content/links/LevelSelectBanner.h"

#include "game/ads/AdManager.h"
#include "game/ads/AdNetworkB.h"
#include "game/menu/Menumanager.h"
#include "platform/core/GameObject.h"

namespace curbside::content {

void LevelSelectBanner::onEnable() {
    asked_ = false;
    if (AdManager* ads = AdManager::Instance()) ads->NetworkA_Hide_Banner();
}

void LevelSelectBanner::update() {
    if (asked_) return;
    // Asked for only once it has loaded: asking before that starts its load
    // again (and a screen opened within a second of the last would never see one).
    AdNetworkB* b = AdNetworkB::Instance();
    AdManager* ads = AdManager::Instance();
    if (!ads || !b || !b->isBannerloaded) return;
    ads->NetworkB_Show_Banner();
    asked_ = true;
}

void LevelSelectBanner::onDisable() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->NetworkB_Hide_Banner();
    const Menumanager* m = menu.get();
    const GameObject* loading = m ? m->Loading.get() : nullptr;
    if (!loading || !loading->activeInHierarchy()) ads->NetworkA_Show_Banner();
}

}  // namespace curbside::content
