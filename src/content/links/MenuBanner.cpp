/*
 * Requests the banner from start, and does nothing without an AdManager instance.
 */
#include "content/links/MenuBanner.h"

#include "game/ads/AdManager.h"

namespace curbside::content {

void MenuBanner::start() {
    if (AdManager* ads = AdManager::Instance()) ads->NetworkA_Show_Banner();
}

}  // namespace curbside::content
