#pragma once
// Stand-in for network B's SDK: initialised once per run, a banner that stays
// hidden after loading until it is displayed (top, bottom or a vertical
// offset), and an interstitial. An ad object registered with a scene object
// gets its callbacks through a dispatcher behaviour on that object, which runs
// them on the main thread during the frame loop (and drops them with the
// object). Callbacks of an object never registered are not delivered.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
}  // namespace curbside

namespace curbside::network_b {

bool isInitialized();
void initialize();

/// The first is the standard 50-high banner.
enum class BannerSize { Banner50, Leaderboard90, Rectangle250 };
enum class BannerPosition { Top, Bottom };

/// Runs the callbacks of the ad objects registered with its object, in order, each frame.
class CallbackDispatcher : public Behaviour {
public:
    void post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    void update() override;
    size_t pending() const { return queue_.size(); }

private:
    std::deque<std::function<void()>> queue_;
};

/// Shared by both ad kinds: registration and delivery through the dispatcher.
class AdObject {
public:
    void registerWith(GameObject& obj);
    bool registered() const { return static_cast<bool>(dispatcher_); }

protected:
    void deliver(std::function<void()> fn) const;
    Ref<CallbackDispatcher> dispatcher_;
};

class BannerView : public AdObject, public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(std::string placementId, BannerSize size);
    ~BannerView();

    std::function<void()> didLoad;
    std::function<void(const std::string& error)> didFailWithError;
    std::function<void()> willLogImpression;
    std::function<void()> didClick;

    void load();
    /// Shows a loaded banner at once; does nothing before it has loaded.
    void display(BannerPosition position);
    /// Shows a loaded banner `offset` units below the top of the screen.
    void displayAtOffset(float offset);
    void dispose();
    bool loaded() const { return loaded_; }
    bool disposed() const { return disposed_; }
    const std::string& placementId() const { return placementId_; }

private:
    BannerView(std::string id) : placementId_(std::move(id)) {}
    void place(float offset, int slot);
    std::string placementId_;
    bool loaded_ = false, disposed_ = false, impression_ = false;
    uint64_t load_ = 0, strip_ = 0;
};

class InterstitialAd : public AdObject, public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> create(std::string placementId);

    std::function<void()> didLoad;
    std::function<void(const std::string& error)> didFailWithError;
    std::function<void()> willLogImpression;
    std::function<void()> didClick;
    std::function<void()> didClose;
    /// Its screen went away, whether or not the player closed it first.
    std::function<void()> activityDestroyed;

    void load();
    void show();
    void dispose();
    bool loaded() const { return loaded_; }
    bool disposed() const { return disposed_; }

private:
    InterstitialAd(std::string id) : placementId_(std::move(id)) {}
    std::string placementId_;
    bool loaded_ = false, disposed_ = false, loading_ = false;
    uint64_t load_ = 0;
};

}  // namespace curbside::network_b
