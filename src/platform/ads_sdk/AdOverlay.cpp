/*
 * Builds the advertisement screens from UI nodes in code and keeps handles to the parts that
 * change. showFullScreen creates a showing with its close button and its question hidden;
 * updateFullScreen must then be called with the current state, since nothing here counts time or
 * decides when closing is allowed; hideFullScreen takes the showing down. Button presses leave
 * only through the actions given to the constructor. syncBanners works apart from this on a root
 * of its own, matching the wanted strips by id with those it has built.
 */
#include "platform/ads_sdk/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNodes.h"
#include "platform/ui/UiRect.h"

namespace curbside {

namespace {

// Above every canvas the game builds: an advertisement covers the whole game.
constexpr int kShowingOrder = 10000;
// Lower than kShowingOrder, so a full-screen showing covers the banners as well.
constexpr int kBannerOrder = 9000;

GameObject* node(const std::string& name, GameObject* parent) { return uiNode(name, parent); }
GameObject* placed(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size) {
    return placedUiNode(name, parent, anchor, pos, size);
}
GameObject* stretched(const std::string& name, GameObject* parent) { return stretchedUiNode(name, parent); }
// `blocks` makes the image a target for taps. Backdrops and the question's box set it; decoration
// leaves it off.
Image* image(GameObject* o, Color c, ImageShape shape, float radius, bool blocks) {
    Image* i = o->addComponent<Image>();
    i->color = c;
    i->shape = shape;
    i->cornerRadius = radius;
    i->raycastTarget = blocks;
    return i;
}
Text* text(GameObject* o, const std::string& s, float size, Color c = Color::white(),
           TextAlign align = TextAlign::MiddleCenter) {
    Text* t = o->addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    return t;
}
Button* button(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size,
               const std::string& caption, Color c, std::function<void()> fn, const char* label) {
    Button* b = placed(name, parent, anchor, pos, size)->addComponent<Button>();
    b->color = c;
    b->caption = caption;
    // A starting size: callers with longer captions lower it through the returned pointer.
    b->captionSize = 48;
    b->addListener(std::move(fn), label);
    return b;
}

// Makes an object with its own canvas, drawn in the given order. Without keepAcrossSceneLoads a
// scene change in the middle of an advertisement would take it off the screen.
GameObject* persistentRoot(const std::string& name, int order) {
    GameObject* root = Engine::current().createObject(name);
    root->addComponent<Canvas>()->sortOrder = order;
    Engine::current().keepAcrossSceneLoads(root);
    return root;
}

// One colour marks a network throughout: the card, the lettering on the logo, the progress bar and
// the banner strips.
Color networkColour(AdNetwork n) {
    switch (n) {
    case AdNetwork::A: return Color::rgb8(40, 120, 220);
    case AdNetwork::B: return Color::rgb8(235, 120, 20);
    case AdNetwork::C: return Color::rgb8(130, 70, 200);
    }
    return Color::white();
}

const char* formatTitle(AdFormat f) {
    switch (f) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded ad: watch to the end to get your reward";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial: watch to the end to get your reward";
    case AdFormat::Video: return "Video";
    case AdFormat::RewardedVideo: return "Rewarded video: watch to the end to get your reward";
    }
    return "";
}

void destroyIfAlive(const Ref<GameObject>& o) {
    // The object may already be gone, and at shutdown the engine may be too; in both cases there
    // is nothing left to destroy.
    if (GameObject* g = o.get(); g && Engine::hasCurrent()) Engine::current().destroy(g);
}

}  // namespace

AdOverlay::AdOverlay(Actions actions) : actions_(std::move(actions)) {}
AdOverlay::~AdOverlay() = default;

void AdOverlay::showFullScreen(AdNetwork n, AdFormat f) {
    // A showing still up goes first, so there is at most one and the handles set below belong to
    // the newest.
    hideFullScreen();
    GameObject* root = persistentRoot("AdShowing", kShowingOrder);
    showing_ = root;
    GameObject* back = stretched("AdBackdrop", root);
    // Fully opaque and a tap target over the whole screen, so the game is neither seen nor touched
    // behind the advertisement.
    image(back, Color(0.03f, 0.04f, 0.07f, 1), ImageShape::Rect, 0, true);

    const Color c = networkColour(n);
    text(placed("AdNetworkName", root, {0, 1}, {60, -40}, {900, 80}),
         std::string(adNetworkTitle(n)) + "  \xc2\xb7  Advertisement", 46, Color(1, 1, 1, 0.9f), TextAlign::MiddleLeft);

    GameObject* creative = placed("AdCreative", root, {0.5f, 0.5f}, {0, -10}, {1500, 720});
    Image* card = image(creative, c, ImageShape::RoundedRect, 48, false);
    card->gradient = true;
    card->shadow = true;
    GameObject* logo = placed("AdLogo", creative, {0.5f, 1}, {0, -60}, {200, 200});
    image(logo, Color::white(), ImageShape::Ellipse, 0, false);
    text(stretched("AdLogoText", logo), "AD", 90, c);
    text(placed("AdSampleTitle", creative, {0.5f, 0.5f}, {0, 10}, {1400, 130}), "SAMPLE ADVERTISEMENT", 104);
    text(placed("AdSampleText", creative, {0.5f, 0.5f}, {0, -110}, {1300, 110}),
         "A test advertisement from the game's own ad service. Nothing is for sale here.", 44, Color(1, 1, 1, 0.92f));
    text(placed("AdFormatText", creative, {0.5f, 0}, {0, 50}, {1400, 80}), formatTitle(f), 42, Color(1, 1, 1, 0.85f));

    // Empty until the first updateFullScreen, which writes the text.
    countdown_ = text(placed("AdCountdown", root, {1, 1}, {-200, -40}, {560, 80}), "", 46, Color::white(),
                      TextAlign::MiddleRight);
    GameObject* track = placed("AdProgressTrack", root, {0.5f, 0}, {0, 40}, {1500, 24});
    image(track, Color(1, 1, 1, 0.15f), ImageShape::RoundedRect, 12, false);
    GameObject* bar = node("AdProgress", track);
    // The bar spans the whole track; its visible length comes from the fill amount, not from its
    // width.
    bar->getComponent<UiRect>()->stretch();
    Image* p = image(bar, c, ImageShape::RoundedRect, 12, false);
    p->fillMethod = FillMethod::Horizontal;
    p->setFillAmount(0);
    progress_ = p;

    // The button holds its own copy of the action, so a press does not go through the overlay
    // object. An action left empty makes the press do nothing.
    Button* x = button(
        "AdCloseButton", root, {1, 1}, {-40, -30}, {120, 120}, "X", Color::rgb8(60, 60, 70),
        [a = actions_.close] {
            if (a) a();
        },
        "closeAdvertisement");
    x->cornerRadius = 60;
    closeButton_ = &x->gameObject();
    // Starts hidden and appears when updateFullScreen is told the showing is closable.
    closeButton_->setActive(false);

    // The question is built with the showing and kept inactive, so asking it later only means
    // switching it on. Its dimmed backdrop is a tap target of its own.
    GameObject* ask = stretched("AdConfirmClose", root);
    image(ask, Color::black(0.6f), ImageShape::Rect, 0, true);
    GameObject* box = placed("AdConfirmCloseBox", ask, {0.5f, 0.5f}, {0, 0}, {980, 440});
    Image* bg = image(box, Color(0.07f, 0.10f, 0.18f, 0.97f), ImageShape::RoundedRect, 40, true);
    bg->shadow = true;
    text(placed("AdConfirmCloseText", box, {0.5f, 1}, {0, -70}, {900, 140}), "Close and lose the reward?", 64);
    button(
        "AdLoseRewardButton", box, {0.5f, 0}, {-230, 90}, {420, 130}, "CLOSE AD", Color::rgb8(225, 70, 60),
        [a = actions_.loseReward] {
            if (a) a();
        },
        "loseReward")
        ->captionSize = 42;
    button(
        "AdKeepWatchingButton", box, {0.5f, 0}, {230, 90}, {420, 130}, "KEEP WATCHING", Color::rgb8(46, 190, 100),
        [a = actions_.keepWatching] {
            if (a) a();
        },
        "keepWatching")
        ->captionSize = 42;
    // Switched off only after its children are built; from here on the `confirm` argument of
    // updateFullScreen decides.
    ask->setActive(false);
    confirm_ = ask;
}

void AdOverlay::updateFullScreen(float elapsed, float length, bool closable, bool watched, bool rewarded,
                                 bool confirm) {
    // Calls with no showing up are harmless, such as one after hideFullScreen.
    if (!showing_) return;
    // Whole seconds, rounded up: 12.4 s into a 15 s showing leaves 2.6 and reads 3. The small
    // subtraction keeps a rounding error, say 3.00001 left, from reading 4, and at the end the
    // result is 0.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, length - elapsed) - 1e-3f));
    if (Text* t = countdown_.get()) {
        // `watched` is tested before the countdown, so the closing message replaces the seconds
        // whatever time is left.
        if (watched) t->text = rewarded ? "Reward granted!" : "Ad finished";
        else if (rewarded) t->text = "Reward in " + std::to_string(left) + " s";
        else t->text = "Ad ends in " + std::to_string(left) + " s";
    }
    // 3 s of 15 fill a fifth of the bar. A showing of no length counts as complete, which also
    // avoids dividing by zero.
    if (Image* p = progress_.get()) p->setFillAmount(length > 0 ? elapsed / length : 1);
    if (GameObject* x = closeButton_.get()) x->setActive(closable);
    if (GameObject* a = confirm_.get()) a->setActive(confirm);
}

// Destroying the root ends the whole showing. The handle is cleared at once because
// updateFullScreen goes by it.
void AdOverlay::hideFullScreen() {
    destroyIfAlive(showing_);
    showing_ = nullptr;
}

void AdOverlay::syncBanners(const std::vector<BannerStrip>& strips) {
    // Drop strips that are gone or moved; they are rebuilt below.
    std::vector<Strip> kept;
    // First pass: keeps the strips that are still wanted and alive. One whose place alone changed
    // is kept too, and moved by the switch at the end.
    for (Strip& s : strips_) {
        auto it = std::find_if(strips.begin(), strips.end(), [&](const BannerStrip& b) { return b.id == s.id; });
        GameObject* o = s.object.get();
        // A strip whose object has died is forgotten, so the second pass builds it anew if it is
        // still wanted.
        if (!o) continue;
        if (it == strips.end()) {
            destroyIfAlive(s.object);
            continue;
        }
        kept.push_back(s);
    }
    strips_ = std::move(kept);
    // After the first pass, so an empty list still clears the screen; the root stays for later
    // banners.
    if (strips.empty()) return;
    // Made when the first banner is wanted, and again if the old root has been destroyed.
    if (!bannerRoot_) bannerRoot_ = persistentRoot("AdBanners", kBannerOrder);
    for (const BannerStrip& b : strips) {
        // Looks in the strips built so far, including those added in this loop, so two entries
        // with one id share a strip and the later place wins.
        auto it = std::find_if(strips_.begin(), strips_.end(), [&](const Strip& s) { return s.id == b.id; });
        GameObject* o = it == strips_.end() ? nullptr : it->object.get();
        // Colour and text are set only when the strip is built; its position is set on every call.
        if (!o) {
            o = node("AdBanner", bannerRoot_.get());
            Image* bg = image(o, networkColour(b.network), ImageShape::RoundedRect, 18, false);
            bg->gradient = true;
            bg->outlineWidth = 3;
            bg->outlineColor = Color(1, 1, 1, 0.6f);
            text(stretched("AdBannerText", o),
                 std::string(adNetworkTitle(b.network)) + "  \xc2\xb7  sample banner advertisement", 40);
            strips_.push_back({b.id, o});
        }
        // A strip narrower than the screen, in the middle, so the corners'
        // buttons stay uncovered; it lets taps through to the game.
        UiRect* r = o->getComponent<UiRect>();
        const UiVec2 size{900, 100};
        // Top and Bottom sit at the middle of their edge. Offset starts from the top edge and goes
        // down, so an offset of 120 places the strip 120 units lower than Top.
        switch (b.place.slot) {
        case BannerPlace::Top: r->place({0.5f, 1}, {0, 0}, size); break;
        case BannerPlace::Bottom: r->place({0.5f, 0}, {0, 0}, size); break;
        case BannerPlace::Offset: r->place({0.5f, 1}, {0, -b.place.offset}, size); break;
        }
    }
}

}  // namespace curbside
