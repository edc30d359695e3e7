#pragma once
// What the simulated service puts on screen: a full-screen showing over
// everything (the network's name, a sample creative, a countdown, a close
// button that appears after at most a few seconds, and for rewarded formats
// the question before the reward is given up), and banner strips that let
// taps through to the game. Both live in objects that outlast scene loads.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ads_sdk/AdTypes.h"
#include "platform/core/Handle.h"

namespace curbside {

class GameObject;
class Text;
class Image;
struct BannerPlace;

class AdOverlay {
public:
    struct Actions {
        std::function<void()> close, loseReward, keepWatching;
    };
    struct BannerStrip;

    explicit AdOverlay(Actions actions);
    ~AdOverlay();

    void showFullScreen(AdNetwork n, AdFormat f);
    void updateFullScreen(float elapsed, float length, bool closable, bool watched, bool rewarded, bool confirm);
    void hideFullScreen();
    /// Makes the strips on screen match `strips` (id, network, place).
    void syncBanners(const std::vector<BannerStrip>& strips);

private:
    struct Strip {
        uint64_t id;
        Ref<GameObject> object;
    };
    Actions actions_;
    Ref<GameObject> showing_;
    Ref<Text> countdown_;
    Ref<Image> progress_;
    Ref<GameObject> closeButton_;
    Ref<GameObject> confirm_;
    Ref<GameObject> bannerRoot_;
    std::vector<Strip> strips_;
};

}  // namespace curbside

#include "platform/ads_sdk/AdService.h"

namespace curbside {
struct AdOverlay::BannerStrip {
    uint64_t id;
    AdNetwork network;
    BannerPlace place;
};
}  // namespace curbside
