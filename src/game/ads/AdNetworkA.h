#pragma once
// Network A's wrapper: a banner, an interstitial, a rewarded ad and a rewarded
// interstitial. It preloads the full-screen formats at start, reloads each
// after it has been shown, and reports each rewarded showing, earned or not,
// once to the reward sink (RewardSink.h) when that showing closes.
// The SDK raises its events on its own thread; every handler here is handed
// to the main thread first and runs at the start of the next frame.
#include <memory>
#include <string>

#include "platform/ads_sdk/NetworkASdk.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class AdNetworkA : public Behaviour {
public:
    /// The live wrapper; taken only when none is set or the one set is gone.
    static inline Ref<AdNetworkA> instance;
    static AdNetworkA* Instance() { return instance.get(); }

    std::shared_ptr<network_a::BannerView> bannerView;
    std::shared_ptr<network_a::InterstitialAd> interstitial;
    std::shared_ptr<network_a::RewardedAd> rewardedAd;
    std::shared_ptr<network_a::RewardedInterstitialAd> rewardedInterstitialAd;
    std::string appId;  ///< read by no operation: the SDK is told it elsewhere
    std::string bannerId;
    std::string intrestitialId;
    std::string rewardedId;
    std::string rewardIntrestitialId;
    bool isloadedRewardIntrestitial = false;
    bool intrestitialReward = false;
    bool earnReward = false;
    std::string testDeviceId;  ///< the one test device every request carries

    void awake() override;
    void start() override;

    network_a::AdRequest CreateAdRequest() const;
    void RequestBanner(network_a::AdPosition position);
    void HideBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    /// The SDK's is-loaded answer for the interstitial; false with none held.
    bool IsloadedInterstitial() const;
    void RequestRewardedVideoAds();
    void ShowRewardedAd();
    bool IsloadedRewardedAd() const;
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    bool IsLoadedRewardIntrestitial() const { return isloadedRewardIntrestitial; }

    // --- event handlers (main thread) ---------------------------------------
    using Args = network_a::AdEventArgs;
    void HandleAdLoaded(const void* sender, const Args& args);
    void HandleAdFailedToLoad(const void* sender, const Args& args);
    void HandleAdOpened(const void* sender, const Args& args);
    void HandleAdClosed(const void* sender, const Args& args);
    void HandleAdLeftApplication(const void* sender, const Args& args);
    void HandleInterstitialLoaded(const void* sender, const Args& args);
    void HandleInterstitialFailedToLoad(const void* sender, const Args& args);
    void HandleInterstitialOpened(const void* sender, const Args& args);
    void HandleInterstitialClosed(const void* sender, const Args& args);
    void HandleInterstitialLeftApplication(const void* sender, const Args& args);
    void HandleRewardedAdLoaded(const void* sender, const Args& args);
    void HandleRewardedAdFailedToLoad(const void* sender, const Args& args);
    void HandleRewardedAdOpening(const void* sender, const Args& args);
    void HandleRewardedAdFailedToShow(const void* sender, const Args& args);
    void HandleRewardedAdClosed(const void* sender, const Args& args);
    void HandleUserEarnedReward(const void* sender, const network_a::Reward& reward);

private:
    void rewardedInterstitialLoaded(const std::shared_ptr<network_a::RewardedInterstitialAd>& ad,
                                    const std::optional<std::string>& error);
    void rewardedInterstitialDismissed();
};

}  // namespace curbside
