#pragma once
// Where the ad wrappers report how a rewarded showing ended. The wrappers
// know only whether the reward was earned; what a reward buys (full time on
// the level clock) is the level run manager's business, and it registers the
// two receivers here. So the advertising layer needs nothing from the level.
#include <functional>

namespace curbside {

struct RewardSink {
    std::function<void()> rewarded;  ///< watched to its reward
    std::function<void()> closed;    ///< closed or skipped without the reward
};

/// Replaces the one registered sink (an empty one unregisters).
void setRewardSink(RewardSink sink);

/// Reports the end of a rewarded showing to the registered sink: `earned`
/// calls its reward receiver, otherwise its closed one. With none
/// registered the report goes nowhere.
void reportRewardedEnd(bool earned);

}  // namespace curbside
