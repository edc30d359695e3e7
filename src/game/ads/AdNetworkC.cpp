/*
 * Shows network C's two video placements and turns the SDK's listener events into readiness flags
 * and a reward report.
 */
#include "game/ads/AdNetworkC.h"

#include "game/ads/RewardSink.h"
#include "platform/core/Log.h"

namespace curbside {

void AdNetworkC::awake() {
    if (!instance) instance = this;
}

void AdNetworkC::start() {
    // Registered before initialising, so no event raised during initialisation is missed.
    network_c::addListener(this);
    network_c::initialize(gameId, testMode);
}

// The SDK was given a plain pointer to this object, so it must be withdrawn before the object
// goes.
void AdNetworkC::onDestroy() { network_c::removeListener(this); }

void AdNetworkC::ShowVideoAd() {
    // The SDK's own answer decides, not the flag: the flag is for the facade.
    if (network_c::isReady(videoPlacement)) network_c::show(videoPlacement);
}

void AdNetworkC::ShowRewardedAd() {
    if (network_c::isReady(RewardVideoPlacement)) network_c::show(RewardVideoPlacement);
}

void AdNetworkC::OnAdsReady(const std::string& placementId) {
    // Every id other than the rewarded one counts as the plain video.
    if (placementId == RewardVideoPlacement) isloadedRewardedVideoAd = true;
    else isloadedVideoAd = true;
}

void AdNetworkC::OnAdsDidError(const std::string&) {
    Log::info("OnAdsDidError: network C reported an error");
    // An error clears both flags, whichever placement it concerned; each returns with its next
    // ready event.
    isloadedVideoAd = false;
    isloadedRewardedVideoAd = false;
}

void AdNetworkC::OnAdsDidStart(const std::string&) { Log::info("OnAdsDidStart: network C video started"); }

void AdNetworkC::OnAdsDidFinish(const std::string& placementId, network_c::ShowResult result) {
    // Only Finished counts as earned; any other result is reported as closed.
    if (placementId == RewardVideoPlacement) {
        reportRewardedEnd(result == network_c::ShowResult::Finished);
        isloadedRewardedVideoAd = false;
        return;
    }
    isloadedVideoAd = false;
}

}  // namespace curbside
