/*
 * Swaps promotion cards and opens the promoted apps' links. CloseAd() hides the close button and
 * the current card, shows a randomly picked one, and schedules CancelBtn() to bring the button
 * back. adCounter carries the pick from one call to the next, so the following CloseAd() knows
 * which card to hide.
 */
#include "game/ads/AdManagerLocal.h"

#include "platform/core/Random.h"
#include "platform/host/Url.h"

namespace curbside {

void AdManagerLocal::start() { adCounter = 0; }

void AdManagerLocal::CloseAd() {
    // With no cards there is nothing to pick; the panel is then left as it is.
    if (ads.empty()) return;
    // The button is off during the swap and returns through the delayed call below, 0.001 s later.
    if (GameObject* b = cancelBtn.get()) b->setActive(false);
    const int shown = adCounter;
    // The pick indexes `ads` below without a range check, so it must stay under the size: with 3
    // cards it is 0, 1 or 2. The old index is saved first because this line overwrites it.
    adCounter = Random::range(0, static_cast<int>(ads.size()));
    // Off before on: picking the same card again leaves it shown.
    if (shown >= 0 && shown < static_cast<int>(ads.size()))
        if (GameObject* c = ads[shown].get()) c->setActive(false);
    if (GameObject* c = ads[adCounter].get()) c->setActive(true);
    invoke(&AdManagerLocal::CancelBtn, 0.001f, "CancelBtn");
}

void AdManagerLocal::CancelBtn() {
    if (GameObject* b = cancelBtn.get()) b->setActive(true);
}

void AdManagerLocal::openPromoApp(int n) {
    // Numbers count from 1 and the array from 0: app 1 opens promoLinks[0], app 22 promoLinks[21].
    // Any other number is ignored.
    if (n < 1 || n > kPromoCount) return;
    Url::open(promoLinks[n - 1]);
}

void AdManagerLocal::OpenPromoApp01() { openPromoApp(1); }
void AdManagerLocal::OpenPromoApp02() { openPromoApp(2); }
void AdManagerLocal::OpenPromoApp03() { openPromoApp(3); }
void AdManagerLocal::OpenPromoApp04() { openPromoApp(4); }
void AdManagerLocal::OpenPromoApp05() { openPromoApp(5); }
void AdManagerLocal::OpenPromoApp06() { openPromoApp(6); }
void AdManagerLocal::OpenPromoApp07() { openPromoApp(7); }
void AdManagerLocal::OpenPromoApp08() { openPromoApp(8); }
void AdManagerLocal::OpenPromoApp09() { openPromoApp(9); }
void AdManagerLocal::OpenPromoApp10() { openPromoApp(10); }
void AdManagerLocal::OpenPromoApp11() { openPromoApp(11); }
void AdManagerLocal::OpenPromoApp12() { openPromoApp(12); }
void AdManagerLocal::OpenPromoApp13() { openPromoApp(13); }
void AdManagerLocal::OpenPromoApp14() { openPromoApp(14); }
void AdManagerLocal::OpenPromoApp15() { openPromoApp(15); }
void AdManagerLocal::OpenPromoApp16() { openPromoApp(16); }
void AdManagerLocal::OpenPromoApp17() { openPromoApp(17); }
void AdManagerLocal::OpenPromoApp18() { openPromoApp(18); }
void AdManagerLocal::OpenPromoApp19() { openPromoApp(19); }
void AdManagerLocal::OpenPromoApp20() { openPromoApp(20); }
void AdManagerLocal::OpenPromoApp21() { openPromoApp(21); }
void AdManagerLocal::OpenPromoApp22() { openPromoApp(22); }

}  // namespace curbside
