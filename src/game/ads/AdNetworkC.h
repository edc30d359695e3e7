#pragma once
// Network C's wrapper: a plain video (used as an interstitial) and a rewarded
// video, by placement. The SDK prepares the placements by itself; the wrapper
// listens, keeps one readiness flag per placement for the facade and the
// level run manager, and reports the rewarded video's end to the reward sink
// (RewardSink.h), earned when it was watched to the finish.
#include <string>

#include "platform/ads_sdk/NetworkCSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class AdNetworkC : public Behaviour, public network_c::Listener {
public:
    static inline Ref<AdNetworkC> instance;
    static AdNetworkC* Instance() { return instance.get(); }

    std::string gameId;
    bool testMode = false;
    std::string videoPlacement;
    std::string RewardVideoPlacement;
    bool isloadedVideoAd = false;
    bool isloadedRewardedVideoAd = false;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void ShowVideoAd();
    void ShowRewardedAd();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidFinish(const std::string& placementId, network_c::ShowResult result) override;
};

}  // namespace curbside
