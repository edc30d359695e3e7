// The in-house cross-promotion: the panel's card swap and its close button
// coming back a game-time moment later, its 22 links, and the rotating
// buttons that keep turning in real time while the game is paused.
#include <gtest/gtest.h>

#include <array>

#include <set>

#include "game/ads/AdManagerLocal.h"
#include "game/ads/InhouseAd.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/Url.h"
#include "support/Harness.h"

namespace curbside::test {

// Checks the in-house promotion panel and the rotating buttons on a bare engine, without the ad
// service or its facade. Each test creates its objects, hands them to the component under test,
// and then reads which of them are active after stepping frames. The random picks are seeded in
// SetUp, so the tests that depend on what was picked repeat from run to run. Time is the other
// shared input: the panel's close button waits in game time, while the rotation counts real time,
// and slowing the time scale to 0.0001 tells the two apart.
class CrossPromotionTest : public testing::EngineTest {
protected:
    std::vector<GameObject*> objs;

    void SetUp() override {
        Random::seed(5);
        engine = std::make_unique<Engine>();
    }
    void TearDown() override { engine.reset(); }

    std::vector<Ref<GameObject>> make(const char* prefix, int n, bool active) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < n; ++i) {
            GameObject* o = createObject(prefix + std::to_string(i));
            o->setActive(active);
            out.emplace_back(o);
        }
        return out;
    }
    static int activeCount(const std::vector<Ref<GameObject>>& v) {
        int n = 0;
        for (auto& o : v) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Exactly one card is switched on before the panel starts, which is the state CloseAd() is
    // expected to keep. The panel gets its own list of references, and one frame is run so it has
    // started before a test calls it.
    AdManagerLocal* panel(int cards, std::vector<Ref<GameObject>>& out, GameObject*& cancel) {
        out = make("Card", cards, false);
        out[0]->setActive(true);
        cancel = createObject("Cancel");
        GameObject* p = createObject("Panel");
        auto* l = p->addComponent<AdManagerLocal>();
        l->ads = out;
        l->cancelBtn = cancel;
        frames();
        return l;
    }
};

TEST_F(CrossPromotionTest, ASingleCardStaysShownAndTheCloseButtonReturnsInGameTime) {
    std::vector<Ref<GameObject>> cards;
    GameObject* cancel = nullptr;
    AdManagerLocal* l = panel(1, cards, cancel);
    l->CloseAd();
    EXPECT_TRUE(cards[0]->activeSelf());
    EXPECT_EQ(l->adCounter, 0);
    // The button goes away within the call itself, so it cannot be pressed again until the delay
    // is over.
    EXPECT_FALSE(cancel->activeSelf());
    frames();
    EXPECT_TRUE(cancel->activeSelf()) << "back on the next frame at normal speed";

    // Paused, the close button's return waits in game time.
    Time::setTimeScale(0.0001f);
    l->CloseAd();
    // Sixty frames are one real second but only 0.0001 s of game time, while a single frame at
    // normal speed, about 0.0167 s, was enough above.
    frames(60);
    EXPECT_FALSE(cancel->activeSelf());
    Time::setTimeScale(1);
}

TEST_F(CrossPromotionTest, CloseAdShowsExactlyOneCardEvenWhenItPicksTheShownOne) {
    std::vector<Ref<GameObject>> cards;
    GameObject* cancel = nullptr;
    AdManagerLocal* l = panel(3, cards, cancel);
    bool sawSame = false, sawOther = false;
    for (int i = 0; i < 40; ++i) {
        // The index from before the call sorts each pick into same or other. With three cards,
        // forty picks give both cases ample chance to occur.
        const int before = l->adCounter;
        l->CloseAd();
        frames();
        EXPECT_EQ(activeCount(cards), 1);
        EXPECT_TRUE(cards[l->adCounter]->activeSelf());
        (l->adCounter == before ? sawSame : sawOther) = true;
    }
    EXPECT_TRUE(sawSame) << "picking the shown card again keeps it shown";
    EXPECT_TRUE(sawOther);
}

TEST_F(CrossPromotionTest, TwentyTwoLinksOpenTwentyTwoPages) {
    GameObject* p = createObject("Panel");
    auto* l = p->addComponent<AdManagerLocal>();
    // Every link is different, so an operation wired to the wrong slot is caught. The names count
    // from 1 and the slots from 0: OpenPromoApp01 must open slot 0, which holds app1.
    for (int i = 0; i < AdManagerLocal::kPromoCount; ++i)
        l->promoLinks[i] = "https://store.example/app" + std::to_string(i + 1);
    // A std::array: GCC 12's bounds check misreads the index into a plain array
    // of member-function pointers (the sanitizer build crashed here).
    const std::array<void (AdManagerLocal::*)(), AdManagerLocal::kPromoCount> ops = {
        &AdManagerLocal::OpenPromoApp01, &AdManagerLocal::OpenPromoApp02, &AdManagerLocal::OpenPromoApp03,
        &AdManagerLocal::OpenPromoApp04, &AdManagerLocal::OpenPromoApp05, &AdManagerLocal::OpenPromoApp06,
        &AdManagerLocal::OpenPromoApp07, &AdManagerLocal::OpenPromoApp08, &AdManagerLocal::OpenPromoApp09,
        &AdManagerLocal::OpenPromoApp10, &AdManagerLocal::OpenPromoApp11, &AdManagerLocal::OpenPromoApp12,
        &AdManagerLocal::OpenPromoApp13, &AdManagerLocal::OpenPromoApp14, &AdManagerLocal::OpenPromoApp15,
        &AdManagerLocal::OpenPromoApp16, &AdManagerLocal::OpenPromoApp17, &AdManagerLocal::OpenPromoApp18,
        &AdManagerLocal::OpenPromoApp19, &AdManagerLocal::OpenPromoApp20, &AdManagerLocal::OpenPromoApp21,
        &AdManagerLocal::OpenPromoApp22};
    // The list of opened pages may already hold entries, so the test counts from its present size.
    const size_t before = Url::opened().size();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        (l->*ops[i])();
        // Stops the test if nothing was opened, since reading the last entry of an empty list
        // would be undefined.
        ASSERT_EQ(Url::opened().size(), before + i + 1);
        EXPECT_EQ(Url::opened().back(), l->promoLinks[i]);
    }
}

TEST_F(CrossPromotionTest, RotationSwitchesEveryTwoRealSecondsWhilePaused) {
    auto buttons = make("Promo", 4, false);
    GameObject* row = createObject("Row");
    // The row stays inactive until the buttons are assigned, so the first enable already has a
    // full list to pick from.
    row->setActive(false);
    auto* in = row->addComponent<InhouseAd>();
    in->buttons = buttons;
    row->setActive(true);
    EXPECT_EQ(activeCount(buttons), 1) << "one on as soon as it is enabled";
    Time::setTimeScale(0.0001f);
    auto shownIndex = [&] {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    };
    // A step may pick the same button again, so only look at when changes
    // happen: never between the 2-second marks of real time.
    int changes = 0, last = shownIndex();
    // Nine seconds take in the marks at 2, 4, 6 and 8 s. In game time they would amount to 0.0009
    // s, so a rotation tied to the time scale would never step.
    for (int f = 1; f <= 60 * 9; ++f) {
        frames();
        ASSERT_EQ(activeCount(buttons), 1);
        const int now = shownIndex();
        if (now == last) continue;
        ++changes;
        last = now;
        // One frame of slack is allowed on either side of a mark: frames 239 and 241 give 119 and
        // 1 and pass, while a change at frame 180 gives 60 and fails.
        const int sinceMark = f % 120;
        EXPECT_TRUE(sinceMark <= 1 || sinceMark >= 119) << "changed at frame " << f;
    }
    EXPECT_GE(changes, 1) << "the buttons never switched while paused";
    EXPECT_EQ(engine->pendingCallCount(), 0);
    // Each step must carry on the same chain; a count that grew would mean steps were piling up.
    EXPECT_EQ(engine->activeRoutineCount(), 1) << "one rotation chain";
    Time::setTimeScale(1);
}

TEST_F(CrossPromotionTest, DisableThenEnableLeavesTwoOnUntilTheNextStep) {
    auto buttons = make("Promo", 6, false);
    GameObject* row = createObject("Row");
    auto* in = row->addComponent<InhouseAd>();
    in->buttons = buttons;
    in->setEnabled(false);
    in->setEnabled(true);
    frames();
    // Try until the re-enable picked a different button from the first one.
    int tries = 0;
    // Enabling switches a button on without clearing the others, and disabling leaves it on. Two
    // are therefore lit only if the two picks differ; a repeated pick leaves one, and the loop
    // tries again.
    while (activeCount(buttons) != 2 && tries++ < 30) {
        in->setEnabled(false);
        // Clears what earlier tries left on, so that the next two enables alone decide the count.
        for (auto& b : buttons) b->setActive(false);
        in->setEnabled(true);
        in->setEnabled(false);
        in->setEnabled(true);
    }
    ASSERT_EQ(activeCount(buttons), 2);
    EXPECT_EQ(engine->activeRoutineCount(), 1) << "disabling ended the first chain";
    // 114 frames stop just short of the 2 s step at frame 120, and the 12 that follow carry the
    // run past it.
    frames(int(1.9f * 60));
    EXPECT_EQ(activeCount(buttons), 2);
    frames(int(0.2f * 60));
    EXPECT_EQ(activeCount(buttons), 1) << "the step clears them all and switches one on";
}

}  // namespace curbside::test
