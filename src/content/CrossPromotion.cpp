#include "content/CrossPromotion.h"

#include <string>

#include "content/Strings.h"
#include "content/UiBuild.h"
#include "game/ads/AdManagerLocal.h"
#include "game/ads/InhouseAd.h"
#include "platform/core/Engine.h"

namespace curbside::content {

namespace {

using namespace ui;

const Color kCardColours[] = {Color::rgb8(52, 140, 220), Color::rgb8(46, 190, 100), Color::rgb8(255, 150, 0),
                              Color::rgb8(150, 90, 190), Color::rgb8(225, 70, 60),  Color::rgb8(20, 160, 170)};

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The handler of one promoted app's link, through a handle: a button that
// outlives the panel does nothing.
std::function<void()> opener(Ref<AdManagerLocal> local, int app) {
    return [local, app] {
        if (AdManagerLocal* l = local.get()) l->openPromoApp(app);
    };
}

// Card `k` of the panel (only the first shows at first): the app's initial
// on a badge, its title, a line about it and its link.
GameObject* promoCard(GameObject* box, int k, const PromoApp& a, std::function<void()> open, const std::string& op) {
    const std::string n = "PromoCard" + std::to_string(k);
    const Color c = kCardColours[k % std::size(kCardColours)];
    GameObject* card = placed(n, box, {0.5f, 0.5f}, {0, 10}, {1200, 440});
    Image* bg = addImage(card, c, ImageShape::RoundedRect, 40);
    bg->gradient = true;
    bg->raycastTarget = false;
    GameObject* badge = placed(n + "Badge", card, {0, 0.5f}, {60, 0}, {300, 300});
    Image* b = addImage(badge, Color(1, 1, 1, 0.92f), ImageShape::RoundedRect, 60);
    b->raycastTarget = false;
    addText(stretched(n + "Initial", badge), a.title.substr(0, 1), 200, c);
    label(n + "Title", card, {0, 1}, {400, -50}, {760, 120}, a.title, 72, Color::white(), TextAlign::MiddleLeft);
    label(n + "Text", card, {0, 1}, {400, -170}, {760, 90}, tr("PromoCardText"), 40, Color(1, 1, 1, 0.9f),
          TextAlign::MiddleLeft);
    button(n + "GetButton", card, {0, 0}, {400, 40}, {360, 120}, tr("PromoCardGetButton"), kGreen, std::move(open), op,
           56);
    card->setActive(k == 0);
    return card;
}

}  // namespace

AdManagerLocal* addPromotionLinks(GameObject* parent, const MenuConfig& cfg) {
    GameObject* host = createObject("CrossPromotionHost", &parent->transform());
    auto* local = host->addComponent<AdManagerLocal>();
    for (int i = 0; i < AdManagerLocal::kPromoCount; ++i) local->promoLinks[i] = cfg.promoApps[i].link;
    return local;
}

GameObject* buildFeaturedSlot(GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size, const MenuConfig& cfg,
                              Ref<AdManagerLocal> links) {
    GameObject* slot = placed("FeaturedGames", parent, anchor, pos, size);
    auto* row = slot->addComponent<InhouseAd>();
    // A low slot has room for one line; a tall one puts a caption over the title.
    const bool tall = size.y >= 150;
    int k = 0;
    for (int app : cfg.featuredApps) {
        const PromoApp& a = cfg.promoApps[app - 1];
        const std::string n = "FeaturedApp" + std::to_string(k);
        Button* btn =
            button(n + "Button", slot, {0.5f, 0.5f}, {0, 0}, size, "", kCardColours[(k + 3) % std::size(kCardColours)],
                   opener(links, app), "OpenPromoApp" + two(app));
        GameObject* bo = &btn->gameObject();
        if (tall) {
            label(n + "Caption", bo, {0.5f, 1}, {0, -18}, {size.x - 40, 50}, tr("PromoCaption"), 34,
                  Color(1, 1, 1, 0.85f));
            label(n + "Title", bo, {0.5f, 0}, {0, 30}, {size.x - 30, size.y - 90}, a.title, 50);
        } else {
            label(n + "Title", bo, {0.5f, 0.5f}, {0, 0}, {size.x - 40, size.y - 20},
                  tr("PromoFeatured") + " " + a.title, 40);
        }
        bo->setActive(false);
        row->buttons.emplace_back(bo);
        ++k;
    }
    return slot;
}

CrossPromotion buildCrossPromotion(GameObject* canvas, GameObject* mainmenu, const MenuConfig& cfg,
                                   std::function<void()> moreApps) {
    CrossPromotion out;
    // On an object that stays active, so the close button's delayed return
    // runs even after the panel has been closed.
    AdManagerLocal* local = addPromotionLinks(canvas, cfg);
    Ref<AdManagerLocal> ref(local);

    GameObject* box = nullptr;
    GameObject* panel = dialog("CrossPromotion", canvas, {1400, 860}, &box);
    label("CrossPromotionTitle", box, {0.5f, 1}, {0, -40}, {1100, 110}, tr("CrossPromotionTitle"), 84, kGold);
    int k = 0;
    for (int app : cfg.promoCards) {
        GameObject* card = promoCard(box, k++, cfg.promoApps[app - 1], opener(ref, app), "OpenPromoApp" + two(app));
        local->ads.emplace_back(card);
    }
    // The close button takes the card away (another shows next time) and closes the panel.
    Ref<GameObject> panelRef(panel);
    Button* close = button(
        "PromoCloseButton", box, {1, 1}, {-30, -30}, {110, 110}, "X", kRed,
        [ref] {
            if (AdManagerLocal* l = ref.get()) l->CloseAd();
        },
        "CloseAd", 60);
    close->cornerRadius = 55;
    close->addListener(
        [panelRef] {
            if (GameObject* p = panelRef.get()) p->setActive(false);
        },
        "closeCrossPromotion");
    local->cancelBtn = &close->gameObject();
    button("MoreAppsButton", box, {0.5f, 0}, {0, 40}, {520, 120}, tr("MoreAppsButton"), kBlue, std::move(moreApps),
           "MoreApps", 52);
    panel->setActive(false);
    out.panel = panel;

    // The featured slot beside the play button.
    GameObject* slot = buildFeaturedSlot(mainmenu, {1, 0.5f}, {-60, 0}, {440, 190}, cfg, ref);
    out.featured = slot;
    return out;
}

}  // namespace curbside::content
