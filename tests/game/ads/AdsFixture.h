#pragma once
// A scene holding the advertising facade with its three wrappers over a
// simulated ad service whose fill, latency and showing length each test
// picks, plus a level run manager that only receives rewards (its frame hooks
// stay off) and a refill button whose switching-off tells on which thread the
// reward arrived. Frames are 1/60 s of real time, as headless runs take.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "game/ads/AdManager.h"
#include "game/ads/AdNetworkA.h"
#include "game/ads/AdNetworkB.h"
#include "game/ads/AdNetworkC.h"
#include "game/level/G_manager.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/EventPump.h"
#include "platform/host/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"

namespace curbside::test {

/// The sources a chain can pick, as bits.
enum Source : unsigned {
    Ai = 1,    ///< network A interstitial
    Ar = 2,    ///< network A rewarded
    Ari = 4,   ///< network A rewarded interstitial
    Bi = 8,    ///< network B interstitial
    Cv = 16,   ///< network C video
    Crv = 32,  ///< network C rewarded video
    AllSources = 63,
};

/// Records the thread it is switched off on: the refill button, hidden by the reward.
class ThreadProbe : public Behaviour {
public:
    std::thread::id disabledOn;
    int disables = 0;
    void onDisable() override {
        disabledOn = std::this_thread::get_id();
        ++disables;
    }
};

class AdsTest : public testing::EngineTest {
protected:
    static constexpr float kLoad = 0.5f;  // every format answers after this
    static constexpr float kShow = 3.0f;  // and a showing runs this long
    static constexpr float kMaxFuel = 120;

    AdService* service = nullptr;
    UiSystem* ui = nullptr;
    InputSystem* input = nullptr;
    G_manager* gm = nullptr;
    ThreadProbe* fuelButton = nullptr;
    AdConfig cfg;

    /// Every identifier set; the formats in `filled` fill, the others never do.
    static AdConfig configFilling(unsigned filled) {
        AdConfig c;
        c.networkA = {"app-a",
                      "banner-a",
                      "interstitial-a",
                      "rewarded-a",
                      "rewarded-interstitial-a",
                      "0123456789ABCDEF0123456789ABCDEF"};
        c.networkB = {"banner-b", "interstitial-b"};
        c.networkC = {"game-c", true, "video", "rewardedVideo"};
        c.closeButtonSeconds = 1;
        for (auto& net : c.formats)
            for (AdFormatSettings& f : net) {
                f.loadSeconds = kLoad;
                f.showSeconds = kShow;
                f.fillRate = 1;
                f.failureText = "no fill here";
                f.pacingSeconds = 0;  // only the pacing tests pace
            }
        auto fill = [&](AdNetwork n, AdFormat f, unsigned bit) {
            c.settings(n, f).fillRate = (filled & bit) ? 1.0f : 0.0f;
        };
        fill(AdNetwork::A, AdFormat::Interstitial, Ai);
        fill(AdNetwork::A, AdFormat::Rewarded, Ar);
        fill(AdNetwork::A, AdFormat::RewardedInterstitial, Ari);
        fill(AdNetwork::B, AdFormat::Interstitial, Bi);
        fill(AdNetwork::C, AdFormat::Video, Cv);
        fill(AdNetwork::C, AdFormat::RewardedVideo, Crv);
        return c;
    }

    void SetUp() override { Screen::setSize(1920, 1080); }
    void TearDown() override { engine.reset(); }

    /// A fresh run with `c`; the scene starts and every preload has been answered.
    /// `headless` false: showings wait for their close button, as in a window.
    void start(AdConfig c, bool settle = true, bool headless = true) {
        engine.reset();
        cfg = std::move(c);
        engine = std::make_unique<Engine>();
        EventPump* pump = engine->addSystem(std::make_unique<EventPump>(false));
        InputSettings in;
        in.openDevices = false;
        input = engine->addSystem(std::make_unique<InputSystem>(*pump, in));
        service = engine->addSystem(std::make_unique<AdService>(*engine, cfg, 7, headless));
        ui = engine->addSystem(std::make_unique<UiSystem>(*engine, true));
        engine->registerScene(0, SceneDefinition{"ads", {[this] { build(); }}});
        engine->loadSceneNow(0);
        if (settle) framesFor(kLoad + 0.2f);
    }
    void build() {
        GameObject* g = createObject("GameManager");
        gm = g->addComponent<G_manager>();
        gm->setEnabled(false);  // receives rewards only
        gm->maxFuel = kMaxFuel;
        gm->set_time = 10;
        GameObject* btn = createObject("FuelButton");
        fuelButton = btn->addComponent<ThreadProbe>();
        gm->getFuelBtn = btn;
        ensureAdManager(&cfg);
    }

    /// Frames until the showing on screen has gone.
    void untilClosed() {
        for (int i = 0; i < 60 * 60 && service->showing(); ++i) frames(1);
        frames(2);  // the closing events reach the wrappers at the start of the next frame
    }

    AdManager& facade() { return *AdManager::Instance(); }
    AdNetworkA& a() { return *AdNetworkA::Instance(); }
    AdNetworkB& b() { return *AdNetworkB::Instance(); }
    AdNetworkC& c() { return *AdNetworkC::Instance(); }
    const AdCounts& counts(AdNetwork n, AdFormat f) { return service->counts(n, f); }
    int shown(AdNetwork n, AdFormat f) { return counts(n, f).shown; }
    int totalShown() {
        int t = 0;
        for (int n = 0; n < kAdNetworkCount; ++n)
            for (int f = 0; f < kAdFormatCount; ++f) t += service->counts(AdNetwork(n), AdFormat(f)).shown;
        return t;
    }
    int totalRequested() {
        int t = 0;
        for (int n = 0; n < kAdNetworkCount; ++n)
            for (int f = 0; f < kAdFormatCount; ++f) t += service->counts(AdNetwork(n), AdFormat(f)).requested;
        return t;
    }
    /// The level's clock as the reward left it: full again, or as it stood.
    bool refilled() const { return gm->set_time == kMaxFuel; }
};

}  // namespace curbside::test
