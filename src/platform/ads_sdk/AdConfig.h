#pragma once
// Advertising configuration, read from assets/config/ads.json: the identifiers
// each network's wrapper is set up with, and how the simulated ad service
// behaves per network and format (load latency, fill rate, failure text, how
// long a showing lasts, how much play comes between full-screen showings),
// plus the network-side frequency cap and the new-install grace.
#include <array>
#include <map>
#include <string>

#include "platform/ads_sdk/AdTypes.h"

namespace curbside {

struct AdFormatSettings {
    float loadSeconds = 1.5f;             ///< real seconds from a load request to its answer
    float fillRate = 1.0f;                ///< 0..1, chance that a load is answered with an advertisement
    std::string failureText = "No fill";  ///< the network's message when a load is not filled
    float showSeconds = 15.0f;            ///< real seconds a full-screen showing runs before it counts as watched
    /// Interstitials and plain videos: seconds of play (game time, so pauses
    /// and showings do not count) since the last full-screen showing before
    /// this format may show again. Rewarded formats ignore it.
    float pacingSeconds = 180.0f;
};

struct NetworkAIds {
    std::string appId, bannerId, interstitialId, rewardedId, rewardedInterstitialId;
    std::string testDeviceId;  ///< 32 upper-case hexadecimal digits
};
struct NetworkBIds {
    std::string bannerId, interstitialId;
};
struct NetworkCIds {
    std::string gameId;
    bool testMode = true;
    std::string videoPlacement, rewardedVideoPlacement;
};

struct AdConfig {
    NetworkAIds networkA;
    NetworkBIds networkB;
    NetworkCIds networkC;
    /// Settings by network, then format (formats a network does not serve stay at defaults).
    std::array<std::array<AdFormatSettings, kAdFormatCount>, kAdNetworkCount> formats{};
    float frequencyCapSeconds = 30;  ///< at most one interstitial or video per this many real seconds
    float closeButtonSeconds = 5;    ///< a showing can be closed after at most this long
    /// New-install grace: no interstitial or plain video shows until the saved
    /// progress holds this key (the game's mark of a first level seen through
    /// to its results). Empty: no grace.
    std::string graceUntilSavedKey;

    const AdFormatSettings& settings(AdNetwork n, AdFormat f) const { return formats[int(n)][int(f)]; }
    AdFormatSettings& settings(AdNetwork n, AdFormat f) { return formats[int(n)][int(f)]; }
};

/// Parses the configuration; a bad value is logged and left at its default.
AdConfig parseAdConfig(const std::string& jsonText);
/// The shipped configuration (assets/config/ads.json), read once.
const AdConfig& shippedAdConfig();
/// True for exactly 32 upper-case hexadecimal digits.
bool isTestDeviceId(const std::string& id);

}  // namespace curbside
