#include "game/ads/AdManager.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace curbside {

namespace {
Ref<AdManager> g_instance;
} // namespace

AdManager* AdManager::Instance() { return g_instance.get(); }

void AdManager::awake() {
    // The first facade stays for the whole run; a reloaded scene's copy goes.
    if (!g_instance) {
        g_instance = this;
        Engine::current().dontDestroyOnLoad(&gameObject());
    } else if (g_instance.get() != this) {
        destroy(&gameObject());
    }
}

void AdManager::record(const char* op) {
    requests_.emplace_back(op);
    Log::info(std::string("ad request: ") + op);
}

int AdManager::count(const std::string& op) const {
    return static_cast<int>(std::count(requests_.begin(), requests_.end(), op));
}

void AdManager::Intrestitial_NetworkB_First() { record("Intrestitial_NetworkB_First"); }
void AdManager::Intrestitial_NetworkA_First() { record("Intrestitial_NetworkA_First"); }
void AdManager::Intrestitial_NetworkC_First() { record("Intrestitial_NetworkC_First"); }
void AdManager::RewardedVideo() { record("RewardedVideo"); }
void AdManager::RewardIntrestitial_First() { record("RewardIntrestitial_First"); }
void AdManager::RewardIntrestitial_Last() { record("RewardIntrestitial_Last"); }
void AdManager::RewardIntrestitial_Only() { record("RewardIntrestitial_Only"); }
void AdManager::NetworkA_Show_Banner() { record("NetworkA_Show_Banner"); }
void AdManager::NetworkA_Hide_Banner() { record("NetworkA_Hide_Banner"); }
void AdManager::NetworkA_Show_Intrestitial() { record("NetworkA_Show_Intrestitial"); }
void AdManager::NetworkA_Show_RewardedAd() { record("NetworkA_Show_RewardedAd"); }
void AdManager::NetworkB_Show_Banner() { record("NetworkB_Show_Banner"); }
void AdManager::NetworkB_Hide_Banner() { record("NetworkB_Hide_Banner"); }
void AdManager::NetworkB_Show_Intrestitial() { record("NetworkB_Show_Intrestitial"); }
void AdManager::NetworkC_VideoAd() { record("NetworkC_VideoAd"); }

AdManager* ensureAdManager() {
    if (AdManager* a = AdManager::Instance()) return a;
    GameObject* o = createObject("AdManager");
    return o->addComponent<AdManager>();
}

} // namespace curbside
