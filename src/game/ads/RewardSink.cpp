#include "game/ads/RewardSink.h"

#include <utility>

namespace curbside {

namespace {

// Read and written on the main thread only: the wrappers report after their
// SDK events have been handed over to it.
RewardSink& registered() {
    static RewardSink sink;
    return sink;
}

}  // namespace

void setRewardSink(RewardSink sink) { registered() = std::move(sink); }

void reportRewardedEnd(bool earned) {
    const RewardSink& s = registered();
    const std::function<void()>& receiver = earned ? s.rewarded : s.closed;
    if (receiver) receiver();
}

}  // namespace curbside
