/*
 * Answers advertisement loads and runs one full-screen showing at a time over a paused game,
 * driven by the engine's frames. startLoad settles the outcome at once and queues it with a due
 * time; lateFrame hands out the answers that are due. show only records the showing in showing_:
 * lateFrame presents it once no hold is set, then advances it frame by frame until close gives the
 * game back its time scale and sound. The buttons and the back key act on that same showing_.
 */
#include "platform/ads_sdk/AdService.h"

#include <algorithm>

#include "platform/ads_sdk/AdOverlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"

namespace curbside {

AdService::AdService(Engine& engine, AdConfig config, uint32_t seed, bool headless)
    : engine_(engine),
      config_(std::move(config)),
      headless_(headless),
      // Its own stream: whether an advertisement fills must not change the game's own draws.
      rng_(seed ^ 0xAD5EEDu) {
    overlay_ = std::make_unique<AdOverlay>(
        AdOverlay::Actions{[this] { pressClose(); }, [this] { loseReward(); }, [this] { keepWatching(); }});
}

AdService::~AdService() = default;

AdService* AdService::find() { return Engine::hasCurrent() ? Engine::current().system<AdService>() : nullptr; }

double AdService::now() const { return engine_.unscaledTime(); }

SdkEventThread& AdService::networkAThread() {
    if (!threadA_) threadA_ = std::make_unique<SdkEventThread>();
    return *threadA_;
}

// ------------------------------------------------------------------ loads

uint64_t AdService::startLoad(AdNetwork n, AdFormat f, LoadDone done, double notBefore) {
    // Without advertising a load is never answered: nothing is ever ready, and nothing asks again.
    if (!kAdvertsBuilt) {
        ++count(n, f).requested;
        return nextId_++;
    }
    const AdFormatSettings& s = config_.settings(n, f);
    double begin = std::max(now(), notBefore);
    // With the last capped show at 100 s, a cap of 30 s and a latency of 2 s, an interstitial
    // asked for at 110 s begins at 130 s and falls due at 132 s.
    if (isCappedFormat(f)) begin = std::max(begin, lastCappedShow_ + config_.frequencyCapSeconds);
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    // The outcome is drawn now, not when the load falls due, so cancelling a load does not shift
    // the draws of later ones. A rate of 1 or more takes no draw at all.
    const bool filled = s.fillRate >= 1.0f || draw(rng_) < s.fillRate;
    const uint64_t id = nextId_++;
    loads_.push_back({id, n, f, begin + s.loadSeconds, filled, std::move(done)});
    ++count(n, f).requested;
    return id;
}

void AdService::cancelLoad(uint64_t id) {
    loads_.erase(std::remove_if(loads_.begin(), loads_.end(), [id](const Load& l) { return l.id == id; }),
                 loads_.end());
}

void AdService::completeDueLoads() {
    const double t = now() + 1e-9;
    // Due loads leave loads_ before any callback runs, since a callback may start or cancel loads
    // and so change the vector. cancelLoad no longer reaches a load once it has been taken out
    // here.
    std::vector<Load> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (it->due <= t) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    // Answers go out in the order they fell due, then in the order they were asked.
    std::stable_sort(due.begin(), due.end(), [](const Load& a, const Load& b) { return a.due < b.due; });
    for (Load& l : due) {
        AdCounts& c = count(l.network, l.format);
        if (l.filled) ++c.loaded;
        else ++c.failed;
        const std::string error = l.filled ? std::string() : config_.settings(l.network, l.format).failureText;
        if (l.done) l.done(l.filled, error);
    }
}

// -------------------------------------------------------------- showings

bool AdService::inGrace() const {
    return !config_.graceUntilSavedKey.empty() && !Prefs::hasKey(config_.graceUntilSavedKey);
}

double AdService::playTime() const { return engine_.time(); }

// Refusals are tested in a fixed order (another showing, grace, pacing, cap) and each returns at
// once, so a refused show adds to at most one counter and none of its hooks runs.
AdShowResult AdService::show(AdNetwork n, AdFormat f, AdShowHooks hooks) {
    if (!kAdvertsBuilt) return AdShowResult::Suppressed;
    if (showing_) return AdShowResult::Busy;
    const std::string what = std::string("ad service: ") + adNetworkName(n) + " " + adFormatName(f);
    if (isCappedFormat(f)) {
        const double pacing = config_.settings(n, f).pacingSeconds;
        if (inGrace()) {
            ++count(n, f).suppressedGrace;
            Log::info(what + " held back: a new player's first level is not done yet");
            return AdShowResult::Suppressed;
        }
        // There is no pacing before the first capped showing. After one at 200 s of play with a
        // pacing of 60 s, shows are held back until play reaches 260 s.
        if (lastPacedShow_ && playTime() + 1e-9 < *lastPacedShow_ + pacing) {
            ++count(n, f).suppressedPacing;
            Log::info(what + " held back: " + std::to_string(static_cast<int>(playTime() - *lastPacedShow_)) +
                      " s of play since the last full-screen advertisement");
            return AdShowResult::Suppressed;
        }
        if (now() + 1e-9 < lastCappedShow_ + config_.frequencyCapSeconds) {
            ++count(n, f).capped;
            Log::info(what + " refused by the frequency cap");
            return AdShowResult::Capped;
        }
    }
    Showing s;
    s.network = n;
    s.format = f;
    s.hooks = std::move(hooks);
    // No hook has run by the time show returns, so a caller can set its own state afterwards. From
    // here on further shows get Busy, even while a hold keeps this one waiting.
    showing_ = std::move(s);
    if (held_) Log::info(what + " waits for the game to let it go up");
    return AdShowResult::Shown;
}

bool AdService::showing() const { return showing_.has_value(); }
float AdService::showingElapsed() const { return showing_ ? showing_->elapsed : 0.0f; }
float AdService::showLength() const {
    return showing_ ? config_.settings(showing_->network, showing_->format).showSeconds : 0.0f;
}
// An advertisement shorter than the configured delay gets its button at its end: with a delay of 5
// s and a length of 3 s, after 3 s.
float AdService::closeAfter() const { return std::min(config_.closeButtonSeconds, showLength()); }
bool AdService::closeButtonShown() const {
    return showing_ && showing_->presented && !showing_->confirm &&
        (showing_->watched || showing_->elapsed + 1e-4f >= closeAfter());
}
bool AdService::confirmShown() const { return showing_ && showing_->confirm; }
bool AdService::showingWatched() const { return showing_ && showing_->watched; }

void AdService::present() {
    Showing& s = *showing_;
    // Taken when the showing goes up, at the end of the frame that asked for
    // it, so a pause the same frame set is what the game returns to.
    s.savedTimeScale = engine_.timeScale();
    s.savedAudioPause = AudioListener::pause;
    s.presented = true;
    ++count(s.network, s.format).shown;
    // The windows run from when it is seen, which a hold may have put off.
    if (isCappedFormat(s.format)) {
        lastCappedShow_ = now();
        lastPacedShow_ = playTime();
    }
    holdGamePaused();
    overlay_->showFullScreen(s.network, s.format);
    if (s.hooks.opened) s.hooks.opened();
}

// Runs when the showing goes up and again on each advance, since the game may change its time
// scale or sound in between. A game already at the paused scale keeps the value saved before, so a
// paused game comes back paused.
void AdService::holdGamePaused() {
    Showing& s = *showing_;
    // Whatever the game sets while the showing is up (a scene that starts
    // under it sets its own time scale) is what it gets back afterwards.
    if (engine_.timeScale() != kPausedTimeScale) {
        s.savedTimeScale = engine_.timeScale();
        engine_.setTimeScale(kPausedTimeScale);
    }
    if (!AudioListener::pause) {
        s.savedAudioPause = false;
        AudioListener::pause = true;
    }
}

void AdService::advance(float dt) {
    Showing& s = *showing_;
    holdGamePaused();
    const float length = showLength();
    // The creative stands still while the player is asked whether to give up the reward.
    if (!s.confirm) s.elapsed = std::min(length, s.elapsed + dt);
    // The watched flag lets the reward be given once only, though a finished showing can stay up
    // for many more frames.
    if (!s.watched && s.elapsed + 1e-4f >= length) {
        s.watched = true;
        if (isRewardedFormat(s.format)) {
            ++count(s.network, s.format).rewarded;
            if (s.hooks.earned) s.hooks.earned();
            // The hook may have closed the showing, and then s refers to nothing any more.
            if (!showing_) return;
        }
    }
    if (headless_) {
        if (s.watched) {
            close(true);
            return;
        }
        if (ending_ == AdEnding::ClosedEarly && closeButtonShown()) {
            close(false);
            return;
        }
    }
    overlay_->updateFullScreen(s.elapsed, length, closeButtonShown(), s.watched, isRewardedFormat(s.format), s.confirm);
}

// While the question is up closeButtonShown is false, so a second press changes nothing; the
// answer comes through loseReward or keepWatching.
void AdService::pressClose() {
    if (!closeButtonShown()) return;
    Showing& s = *showing_;
    if (isRewardedFormat(s.format) && !s.watched) {
        s.confirm = true;
        overlay_->updateFullScreen(s.elapsed, showLength(), false, false, true, true);
        return;
    }
    close(s.watched);
}

void AdService::loseReward() {
    if (showing_ && showing_->confirm) close(false);
}

void AdService::keepWatching() {
    if (!showing_ || !showing_->confirm) return;
    showing_->confirm = false;
    overlay_->updateFullScreen(showing_->elapsed, showLength(), closeButtonShown(), false, true, false);
}

// The showing is moved out and cleared first, so the closed hook can ask for a new showing without
// getting Busy. That hook runs last, when the game has its time scale and sound back.
void AdService::close(bool watched) {
    Showing s = std::move(*showing_);
    showing_.reset();
    overlay_->hideFullScreen();
    engine_.setTimeScale(s.savedTimeScale);
    AudioListener::pause = s.savedAudioPause;
    ++count(s.network, s.format).closed;
    if (!watched)
        Log::info(std::string("ad service: ") + adNetworkName(s.network) + " " + adFormatName(s.format) +
                  " closed before its end");
    if (s.hooks.closed) s.hooks.closed(watched);
}

// ---------------------------------------------------------------- banners

uint64_t AdService::createBanner(AdNetwork n) {
    // Loads and banners share this counter, which starts at 1, so 0 is free to mean no banner.
    const uint64_t id = nextId_++;
    banners_[id] = Banner{n, std::nullopt};
    return id;
}

void AdService::displayBanner(uint64_t id, BannerPlace place) {
    auto it = banners_.find(id);
    if (it == banners_.end() || !kAdvertsBuilt) return;
    // Counted only on the step from hidden to displayed; a second call just moves the banner.
    if (!it->second.place) ++count(it->second.network, AdFormat::Banner).shown;
    it->second.place = place;
}

void AdService::removeBanner(uint64_t id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    if (it->second.place) ++count(it->second.network, AdFormat::Banner).closed;
    banners_.erase(it);
}

std::optional<BannerPlace> AdService::bannerPlace(uint64_t id) const {
    auto it = banners_.find(id);
    return it == banners_.end() ? std::nullopt : it->second.place;
}

int AdService::displayedBannerCount() const {
    return static_cast<int>(
        std::count_if(banners_.begin(), banners_.end(), [](auto& b) { return b.second.place.has_value(); }));
}

// ------------------------------------------------------------------ frame

void AdService::beginFrame() {
    if (!showing_ || !showing_->presented) return;
    InputSystem* input = engine_.system<InputSystem>();
    if (!input || !input->backPressed()) return;
    // The press is consumed even if the close button is not up yet and pressClose ignores it. A
    // showing still waiting behind a hold leaves the key alone.
    input->consumeBack();
    if (showing_->confirm) keepWatching();
    else pressClose();
}

// Loads are answered first, so a show asked for inside an answer can go up in the same frame. A
// frame either presents or advances a showing, so its clock starts on the frame after it appears.
void AdService::lateFrame() {
    completeDueLoads();
    if (showing_) {
        if (!showing_->presented) {
            if (!held_) present();
        } else {
            advance(engine_.unscaledDeltaTime());
        }
    }
    std::vector<AdOverlay::BannerStrip> strips;
    for (auto& [id, b] : banners_)
        if (b.place) strips.push_back({id, b.network, *b.place});
    overlay_->syncBanners(strips);
}

}  // namespace curbside
