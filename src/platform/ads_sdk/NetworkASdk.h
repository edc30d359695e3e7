#pragma once
// Stand-in for network A's SDK: initialise with a completion, requests built
// with test devices, interstitial, rewarded, rewarded interstitial and smart
// banner objects. Like the real one it raises every event on its own SDK
// thread (AdService::networkAThread), never on the game's main thread: a
// subscriber must hand the work over before it touches the game.
//
// Objects are held by shared pointer; the service answers a destroyed or
// dropped object's load into nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace curbside::network_a {

struct AdRequest {
    std::vector<std::string> testDevices;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addTestDevice(std::string id);
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

/// What an event carries; `message` is set by the failure events only.
struct AdEventArgs {
    std::string message;
};
struct Reward {
    std::string type = "reward";
    double amount = 1;
};

/// A list of handlers, each called with the sender and the event's data.
template <class Args>
class Event {
public:
    using Handler = std::function<void(const void* sender, const Args& args)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    Event& operator+=(Handler h) {
        subscribe(std::move(h));
        return *this;
    }
    void raise(const void* sender, const Args& args) const {
        for (const Handler& h : handlers_) h(sender, args);
    }
    size_t handlerCount() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};
using AdEvent = Event<AdEventArgs>;

/// Starts the SDK; `onComplete` runs on the SDK thread once it is ready.
void initialize(std::function<void()> onComplete);
bool initialized();

/// The request the last load of any format was given (for checking test devices).
std::optional<AdRequest> lastRequest();

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class AdSize { SmartBanner };

/// Lifecycle shared by the full-screen formats.
enum class AdState { Idle, Loading, Loaded, Showing, Used, Destroyed };

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> create(std::string adUnitId);
    AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == AdState::Loaded; }
    void show();
    void destroy();
    AdState state() const { return state_; }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    explicit InterstitialAd(std::string id) : adUnitId_(std::move(id)) {}
    std::string adUnitId_;
    AdState state_ = AdState::Idle;
    uint64_t load_ = 0;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static std::shared_ptr<RewardedAd> create(std::string adUnitId);
    AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdFailedToShow, OnAdClosed;
    Event<Reward> OnUserEarnedReward;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == AdState::Loaded; }
    void show();
    AdState state() const { return state_; }

private:
    explicit RewardedAd(std::string id) : adUnitId_(std::move(id)) {}
    std::string adUnitId_;
    AdState state_ = AdState::Idle;
    uint64_t load_ = 0;
};

class RewardedInterstitialAd : public std::enable_shared_from_this<RewardedInterstitialAd> {
public:
    /// Runs once per call on the SDK thread: the loaded object, or null and an error text.
    using LoadCompletion =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<std::string>& error)>;
    static void load(std::string adUnitId, const AdRequest& request, const LoadCompletion& completion);

    AdEvent OnAdDidPresentFullScreenContent, OnAdDidDismissFullScreenContent, OnAdFailedToPresentFullScreenContent;

    /// `onReward` runs when the player has earned the reward, before the dismissal.
    void show(const std::function<void(const Reward&)>& onReward);
    AdState state() const { return state_; }

private:
    explicit RewardedInterstitialAd(std::string id) : adUnitId_(std::move(id)) {}
    std::string adUnitId_;
    AdState state_ = AdState::Loaded;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    AdEvent OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

    /// Once loaded, the banner shows at its position with no further call.
    void loadAd(const AdRequest& request);
    /// Removes it from the screen for good.
    void destroy();
    bool onScreen() const;
    AdPosition position() const { return position_; }

private:
    BannerView(std::string id, AdPosition p) : adUnitId_(std::move(id)), position_(p) {}
    std::string adUnitId_;
    AdPosition position_;
    uint64_t strip_ = 0;
    uint64_t load_ = 0;
    bool destroyed_ = false;
};

}  // namespace curbside::network_a
