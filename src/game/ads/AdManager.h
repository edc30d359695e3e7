#pragma once
// The one place the game asks for an advertisement. It keeps no advertising
// state of its own: each operation names an order of networks and hands the
// request to the first whose wrapper has something ready. The three wrappers
// live on the facade's own object, so they last exactly as long as it does;
// a missing wrapper counts as a network with nothing to show.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdConfig.h"
#include "platform/core/Engine.h"

namespace curbside {

class AdManager : public Behaviour {
public:
    /// The one live facade (survives scene loads); null before one is created.
    static AdManager* Instance();

    void awake() override;

    void Intrestitial_NetworkB_First();
    void Intrestitial_NetworkA_First();
    void Intrestitial_NetworkC_First();
    void RewardedVideo();
    void RewardIntrestitial_First();
    void RewardIntrestitial_Last();
    void RewardIntrestitial_Only();
    void NetworkA_Show_Banner();
    void NetworkA_Hide_Banner();
    void NetworkA_Show_Intrestitial();
    void NetworkA_Show_RewardedAd();
    void NetworkB_Show_Banner();
    void NetworkB_Hide_Banner();
    void NetworkB_Show_Intrestitial();
    void NetworkC_VideoAd();

    /// The last kRecentRequests operations called on the facade, oldest
    /// first; the log has them all. The facade lives for the whole run, so
    /// it keeps a count per operation rather than a list that grows with
    /// every level played.
    static constexpr std::size_t kRecentRequests = 32;
    const std::deque<std::string>& recentRequests() const { return recent_; }
    /// How many times `op` was called in this run.
    int count(const std::string& op) const;

private:
    void record(const char* op);
    std::map<std::string, int, std::less<>> counts_;
    std::deque<std::string> recent_;
};

/// Finds the facade, or creates its object in the current scene with the
/// three wrappers on it, set up with `config`'s identifiers (without one
/// they have none, and nothing is preloaded).
AdManager* ensureAdManager(const AdConfig* config = nullptr);

}  // namespace curbside
