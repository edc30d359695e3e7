#pragma once
// The networks and formats the simulated ad service knows.
namespace curbside {

#ifndef CURBSIDE_ADVERTS
#define CURBSIDE_ADVERTS 1
#endif
/// The edition with advertising (the default) or without (-DCURBSIDE_ADVERTS=OFF, for distributions): in
/// the second every call site stays, the networks never have anything ready and nothing is shown.
inline constexpr bool kAdvertsBuilt = CURBSIDE_ADVERTS != 0;

enum class AdNetwork { A, B, C };
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, Video, RewardedVideo };

inline constexpr int kAdNetworkCount = 3;
inline constexpr int kAdFormatCount = 6;

const char* adNetworkName(AdNetwork n);   ///< "networkA" ...
const char* adNetworkTitle(AdNetwork n);  ///< "Network A" ..., as a showing names it
const char* adFormatName(AdFormat f);     ///< "banner", "interstitial", ...

/// Whether network `n` serves format `f` (A: banner, interstitial, rewarded and
/// rewarded interstitial; B: banner and interstitial; C: video and rewarded video).
bool servesFormat(AdNetwork n, AdFormat f);

/// Interstitials and plain videos fall under the frequency cap; rewarded
/// formats never do, since the player asked for them.
inline bool isCappedFormat(AdFormat f) { return f == AdFormat::Interstitial || f == AdFormat::Video; }
inline bool isRewardedFormat(AdFormat f) {
    return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial || f == AdFormat::RewardedVideo;
}

}  // namespace curbside
