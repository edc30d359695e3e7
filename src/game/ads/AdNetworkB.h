#pragma once
// Network B's wrapper: a banner that is loaded hidden and displayed only when
// asked, and an interstitial reloaded after every close. It grants no rewards.
// The SDK delivers its callbacks through a dispatcher on this wrapper's own
// object, on the main thread.
#include <memory>
#include <string>

#include "platform/ads_sdk/NetworkBSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/host/Screen.h"

namespace curbside {

class AdNetworkB : public Behaviour {
public:
    /// Banner positions as the facade names them.
    enum AdViewPosition { Custom = 0, Top = 1, Bottom = 2 };
    /// Where the banner goes for "custom": this many of the SDK's units below the top.
    static constexpr float kCustomOffset = 100;

    static inline Ref<AdNetworkB> instance;
    static AdNetworkB* Instance() { return instance.get(); }

    std::string BannerID;
    std::shared_ptr<network_b::BannerView> adView;
    int currentAdViewPosition = Custom;
    ScreenOrientation currentScreenOrientation = ScreenOrientation::Unknown;
    bool isBannerloaded = false;
    std::string IntrestitialID;
    std::shared_ptr<network_b::InterstitialAd> interstitialAd;
    bool isLoadedIntrestitial = false;
    bool didClose = false;

    void awake() override;
    void start() override;
    /// The layout rectangle changed size: a turned screen re-places the banner.
    void onLayoutChanged() override;

    void LoadBanner();
    void ShowBanner(int position);
    void HideBanner();
    void SetAdViewPosition(int position);
    void RequestIntrestitial();
    void ShowInterstitial();
};

}  // namespace curbside
