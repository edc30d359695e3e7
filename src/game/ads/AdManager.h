#pragma once
// The one place the game asks for an advertisement. Each operation names the
// order in which networks are tried. Until the network wrappers are in the
// game, no network has anything ready: every request is recorded and logged,
// and nothing is shown, which is what the game sees on a device with no fill.
#include <string>
#include <vector>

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

    /// Readiness the level run manager asks about before offering a refill.
    bool anyRewardedReady() const { return false; }

    /// Every operation called on the facade, in order (for the run report and tests).
    const std::vector<std::string>& requests() const { return requests_; }
    int count(const std::string& op) const;

private:
    void record(const char* op);
    std::vector<std::string> requests_;
};

/// Finds or creates the facade's object in the current scene.
AdManager* ensureAdManager();

} // namespace curbside
