#pragma once
// The simulated advertising service behind the three SDK stand-ins. It answers
// loads after each format's latency with its fill rate (seeded, so a run with
// the same --seed repeats), applies the networks' frequency cap, puts a
// showing on screen over everything with the game paused under it, and keeps
// a count per network and format for the run report.
//
// Times are real (unscaled) seconds: an advertisement runs at the speed of the
// wall clock whatever the game's time scale says.
//
// Frequency cap: at most one interstitial or plain video is shown per
// `frequencyCapSeconds` across all networks. A show of one inside the window
// is refused (nothing appears, the advertisement stays loaded); a load of one
// asked for inside the window is answered only once the window has passed,
// its latency counted from then. Rewarded formats and banners are never capped.
//
// Pacing, as a mediation dashboard sets it: an interstitial or plain video is
// also refused (suppressed, it stays loaded) during a new install's grace
// (until the saved progress holds the configured key) and within its
// format's `pacingSeconds` of play since the last full-screen showing. Play
// is game time, so a pause or a showing adds nothing to it. The player's own
// rewarded showings are never suppressed and do not start the window.
//
// A hold (`holdShowings`) keeps a showing that was let through off the
// screen until the game lets go: the game asks for one while its results
// are still coming up, and the player sees those first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ads_sdk/AdConfig.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/ads_sdk/SdkEventThread.h"
#include "platform/core/Engine.h"

namespace curbside {

class AdOverlay;

struct AdCounts {
    int requested = 0;         ///< loads asked for
    int loaded = 0;            ///< loads answered with an advertisement
    int failed = 0;            ///< loads answered with no fill
    int shown = 0;             ///< showings put on screen (one held off it until the run ends never is)
    int closed = 0;            ///< showings closed
    int rewarded = 0;          ///< rewarded showings watched to the end
    int capped = 0;            ///< shows refused by the frequency cap
    int suppressedGrace = 0;   ///< shows refused during a new install's grace
    int suppressedPacing = 0;  ///< shows refused inside the pacing window
};

/// How a showing ends in a headless run, where nobody presses its buttons.
enum class AdEnding { WatchedToEnd, ClosedEarly };

enum class AdShowResult { Shown, Capped, Suppressed, Busy };

/// Where a banner strip sits: the top or bottom edge, or `offset` canvas units below the top.
struct BannerPlace {
    enum Slot { Top, Bottom, Offset } slot = Top;
    float offset = 0;
    bool operator==(const BannerPlace&) const = default;
};

/// What a showing tells its SDK, on the main thread, in this order.
struct AdShowHooks {
    std::function<void()> opened;              ///< on screen
    std::function<void()> earned;              ///< rewarded formats: watched to the end
    std::function<void(bool watched)> closed;  ///< gone, the game running again as it was
};

class AdService : public EngineSystem {
public:
    /// The time scale a showing holds the game at, the same as the pause button's.
    static constexpr float kPausedTimeScale = 0.0001f;

    AdService(Engine& engine, AdConfig config, uint32_t seed, bool headless);
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// The running engine's service, or null when it has none (no network answers).
    static AdService* find();

    const AdConfig& config() const { return config_; }
    double now() const;

    // --- loads ------------------------------------------------------------------
    using LoadDone = std::function<void(bool filled, const std::string& error)>;
    /// Answers later on the main thread, during a frame, its latency counted
    /// from `notBefore` (real seconds) if that is later; 0 never names a load.
    uint64_t startLoad(AdNetwork n, AdFormat f, LoadDone done, double notBefore = 0);
    void cancelLoad(uint64_t id);

    // --- full-screen showings ------------------------------------------------
    /// Puts a showing up at the end of this frame (or once a hold ends).
    /// Capped: refused by the frequency cap; Suppressed: by the grace or the
    /// pacing window; Busy: another showing is up or waiting.
    AdShowResult show(AdNetwork n, AdFormat f, AdShowHooks hooks);
    /// A showing is up or about to go up.
    bool showing() const;
    /// A showing was let through and waits for a hold to end.
    bool showingWaits() const { return showing_ && !showing_->presented; }
    /// While held, a showing that was let through waits off the screen; it
    /// goes up at the end of the first frame after the hold is let go.
    void holdShowings(bool held) { held_ = held; }
    bool showingsHeld() const { return held_; }
    /// Seconds of play (game time) the pacing window counts in.
    double playTime() const;
    /// Seconds the current showing has run (0 when none).
    float showingElapsed() const;
    bool closeButtonShown() const;
    bool confirmShown() const;
    /// The current showing has run its whole length (headless it closes itself then).
    bool showingWatched() const;
    /// The player's buttons on a showing: the close button (on a rewarded
    /// format before its end it asks first), and the two answers.
    void pressClose();
    void loseReward();
    void keepWatching();
    void setHeadlessEnding(AdEnding e) { ending_ = e; }

    // --- banners -------------------------------------------------------------
    uint64_t createBanner(AdNetwork n);  ///< hidden until displayed
    void displayBanner(uint64_t id, BannerPlace place);
    void removeBanner(uint64_t id);
    /// Where a banner is displayed; nullopt when hidden or gone.
    std::optional<BannerPlace> bannerPlace(uint64_t id) const;
    int displayedBannerCount() const;

    // --- bookkeeping -----------------------------------------------------------
    const AdCounts& counts(AdNetwork n, AdFormat f) const { return counts_[int(n)][int(f)]; }
    /// The thread network A's events are raised on.
    SdkEventThread& networkAThread();
    /// Per-run state an SDK stand-in keeps (one of each type, made on first use).
    template <class T>
    T& sdkState() {
        auto& slot = sdkStates_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    /// The back key belongs to a showing while it is up: it answers the
    /// question (keep watching), or closes once the close button shows.
    void beginFrame() override;
    void lateFrame() override;

private:
    struct Load {
        uint64_t id;
        AdNetwork network;
        AdFormat format;
        double due;
        bool filled;
        LoadDone done;
    };
    struct Showing {
        AdNetwork network;
        AdFormat format;
        AdShowHooks hooks;
        bool presented = false;
        float elapsed = 0;
        bool watched = false;
        bool confirm = false;
        float savedTimeScale = 1;
        bool savedAudioPause = false;
    };
    struct Banner {
        AdNetwork network;
        std::optional<BannerPlace> place;
    };

    AdCounts& count(AdNetwork n, AdFormat f) { return counts_[int(n)][int(f)]; }
    void completeDueLoads();
    void present();
    void advance(float dt);
    void holdGamePaused();
    void close(bool watched);
    float closeAfter() const;
    float showLength() const;
    bool inGrace() const;

    Engine& engine_;
    AdConfig config_;
    bool headless_;
    std::mt19937 rng_;
    uint64_t nextId_ = 1;
    std::vector<Load> loads_;
    std::optional<Showing> showing_;
    std::map<uint64_t, Banner> banners_;
    double lastCappedShow_ = -1e9;
    std::optional<double> lastPacedShow_;  // play time of the last interstitial or video let through
    bool held_ = false;
    AdEnding ending_ = AdEnding::WatchedToEnd;
    AdCounts counts_[kAdNetworkCount][kAdFormatCount]{};
    std::unique_ptr<SdkEventThread> threadA_;
    std::unique_ptr<AdOverlay> overlay_;
    std::map<std::type_index, std::shared_ptr<void>> sdkStates_;
};

}  // namespace curbside
