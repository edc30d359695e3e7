// The garage: browsing, buying, choosing, and its display refresh.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "content/gameplay/HandlingFigures.h"
#include "content/menu/VehicleFigures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside::testing {
namespace {

// Works the garage through its buttons and compares three things: the menu's own state, the
// objects on screen and the values kept in Prefs. Most tests open the garage, step to a vehicle,
// act, and then check both display and store. Prefs is the shared state: cash, the owned flags and
// the selected vehicle are read from it, so a test writes them before the step that depends on
// them. Some texts change only when a frame runs, which is why frames are stepped between a click
// and certain checks. The price parser is also tested alone, without a scene.
class GarageTest : public MenuSceneTest {
protected:
    void openGarage() {
        open();
        ASSERT_TRUE(click("PlayButton"));
    }
    /// The buy button and then yes to the question it asks.
    bool buy() {
        // True means that both clicks landed, not that a purchase went through: with an unreadable
        // price this still returns true and nothing is stored. The frame in between lets the
        // question appear before it is answered.
        if (!click("BuyButton")) return false;
        frames(1);
        return click("ConfirmBuyButton");
    }
    /// Steps with next until vehicle `i` is on display.
    void showVehicle(int i) {
        while (menu()->vehicleCounter != i) ASSERT_TRUE(click("GarageNextButton"));
    }
    // Looks at the scene objects instead of vehicleCounter, so a test can catch the two
    // disagreeing. Gives -1 when no vehicle is active; a second active one is reported as a
    // failure.
    int visibleVehicle() const {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (obj("Vehicle" + std::to_string(i))->activeSelf()) {
                EXPECT_EQ(found, -1) << "two vehicles on display";
                found = i;
            }
        return found;
    }
    float fill(const std::string& bar) const { return obj(bar)->getComponent<Image>()->fillAmount(); }
    std::string text(const std::string& name) const { return obj(name)->getComponent<Text>()->text; }
};

TEST_F(GarageTest, PreviousAndNextWrapAroundTheFourVehicles) {
    openGarage();
    EXPECT_EQ(visibleVehicle(), 0);
    // Stepping back from 0 must land on 3 and stepping on from 3 must land on 0; the loop below
    // then makes one full turn forward.
    ASSERT_TRUE(click("GaragePrevButton"));
    EXPECT_EQ(menu()->vehicleCounter, 3);
    EXPECT_EQ(visibleVehicle(), 3);
    ASSERT_TRUE(click("GarageNextButton"));
    EXPECT_EQ(visibleVehicle(), 0);
    const std::vector<int> forward = {1, 2, 3, 0};
    for (int expected : forward) {
        ASSERT_TRUE(click("GarageNextButton"));
        EXPECT_EQ(visibleVehicle(), expected);
    }
}

TEST_F(GarageTest, DisplayShowsStatsPriceCashAndTheBuyButton) {
    struct Row {
        int vehicle;
        float speed, handling, acceleration;
        bool buyShown;  // nothing owned yet: only vehicle 0 hides it
    };
    const std::vector<Row> rows = {
        {0, 0.5f, 0.6f, 0.4f, false},
        {1, 0.65f, 0.55f, 0.7f, true},
        {2, 0.75f, 0.8f, 0.75f, true},
        {3, 0.85f, 0.8f, 0.85f, true},
    };
    // Stored before the garage opens, so that the cash label has this amount to show on every row.
    Prefs::setInt(PrefKeys::Cash, 1234);
    openGarage();
    for (const Row& r : rows) {
        showVehicle(r.vehicle);
        EXPECT_FLOAT_EQ(fill("SpeedBar"), r.speed) << r.vehicle;
        EXPECT_FLOAT_EQ(fill("HandlingBar"), r.handling) << r.vehicle;
        EXPECT_FLOAT_EQ(fill("AccelerationBar"), r.acceleration) << r.vehicle;
        // Read before a frame runs: at this point the raw price is shown even for vehicle 0. The
        // next frame replaces it with OWNED there.
        EXPECT_EQ(text("PriceText"), menu()->vehiclePrices[static_cast<size_t>(r.vehicle)]);
        frames(1);  // then the row speaks for the vehicle the player already has
        EXPECT_EQ(text("PriceText"), r.vehicle == 0 ? "OWNED" : menu()->vehiclePrices[static_cast<size_t>(r.vehicle)]);
        EXPECT_EQ(shown("PriceCoin"), r.vehicle != 0) << r.vehicle << ": the coin stands beside a price only";
        EXPECT_EQ(text("CashText"), "1234");
        EXPECT_EQ(shown("BuyButton"), r.buyShown) << r.vehicle;
        EXPECT_EQ(text("VehicleName").empty(), false);
    }
}

// Beside each bar the vehicle's measured figure, and the figures rank as the
// bars do: a longer bar is a faster top speed, a tighter turn, a quicker
// 0-50 km/h, and bars of one length are figures within a few per cent.
TEST_F(GarageTest, TheRealFiguresStandBesideTheBarsAndRankAsTheBarsDo) {
    // Keeps each vehicle's bars together with its figures, because the bars can be read only while
    // that vehicle is on display and the comparison needs all four.
    struct Seen {
        float speedBar, handlingBar, accelBar;
        content::HandlingFigures f;
    };
    std::vector<Seen> seen;
    openGarage();
    for (int v = 0; v < 4; ++v) {
        showVehicle(v);
        frames(1);
        const content::HandlingFigures& f = content::keptHandlingFigures(v);
        EXPECT_EQ(text("SpeedFigure"), content::VehicleFigures::speedText(f)) << v;
        EXPECT_EQ(text("HandlingFigure"), content::VehicleFigures::handlingText(f)) << v;
        EXPECT_EQ(text("AccelerationFigure"), content::VehicleFigures::accelerationText(f)) << v;
        seen.push_back({fill("SpeedBar"), fill("HandlingBar"), fill("AccelerationBar"), f});
    }
    // The three numbers are top speed in m/s, seconds to 50 km/h and turning circle in metres.
    // 43.9 * 3.6 = 158.04, shown as 158; 8.37 is rounded to 8.4 and 2.32 to 2.3.
    EXPECT_EQ(content::VehicleFigures::speedText({43.9f, 2.32f, 8.37f}), "158 km/h");
    EXPECT_EQ(content::VehicleFigures::handlingText({43.9f, 2.32f, 8.37f}), "8.4 m turn");
    EXPECT_EQ(content::VehicleFigures::accelerationText({43.9f, 2.32f, 8.37f}), "0-50 2.3 s");
    // The longer bar must have the better figure; equal bars, figures within 5 %.
    auto ranks = [](float barA, float barB, float figA, float figB, bool lowerIsBetter, const char* what, size_t a,
                    size_t b) {
        // Turns both kinds of figure the same way round, so that a positive gain means vehicle a
        // is better. With turning circles of 8 for a and 10 for b, the gain is 10 - 8 = 2.
        const float gain = lowerIsBetter ? figB - figA : figA - figB;
        // The tolerance is taken from the larger figure: 10 and 9.6 differ by 0.4, which is inside
        // 0.05 * 10 = 0.5.
        const float near = 0.05f * std::max(figA, figB);
        if (barA > barB) EXPECT_GT(gain, 0) << what << ": vehicle " << a << " over " << b;
        else if (barA < barB) EXPECT_LT(gain, 0) << what << ": vehicle " << b << " over " << a;
        else EXPECT_LT(std::fabs(gain), near) << what << ": vehicles " << a << " and " << b << " alike";
    };
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b) {
            // Four vehicles give six pairs, each compared once. The display table gives vehicles 2
            // and 3 the same handling bar, 0.8, so that pair takes the branch for equal bars.
            const Seen &x = seen[a], &y = seen[b];
            ranks(x.speedBar, y.speedBar, x.f.topSpeed, y.f.topSpeed, false, "top speed", a, b);
            ranks(x.handlingBar, y.handlingBar, x.f.turningCircle, y.f.turningCircle, true, "turning circle", a, b);
            ranks(x.accelBar, y.accelBar, x.f.zeroTo50, y.f.zeroTo50, true, "0-50 km/h", a, b);
        }
}

TEST_F(GarageTest, ConfiguredPricesLetProgressPayForVehicles) {
    openGarage();
    std::vector<int> prices;
    for (const std::string& p : menu()->vehiclePrices) {
        // Starts at a value no accepted price has.
        int v = -1;
        ASSERT_TRUE(Menumanager::parsePrice(p, v)) << p;
        prices.push_back(v);
    }
    ASSERT_EQ(prices.size(), 4u);
    EXPECT_EQ(prices[0], 0);
    // 100 from the start-up reward, 500 per completed level.
    auto cashAfter = [](int completions) { return 100 + 500 * completions; };
    // These bounds hold the prices in step with the rewards. One level gives 600 and two give
    // 1100, so vehicle 1 must cost 601 to 1100; seven give 3600 and eight 4100, so vehicle 3 must
    // cost 3601 to 4100. Changing a price or a reward means checking this sum again.
    EXPECT_LT(cashAfter(1), prices[1]);
    EXPECT_GE(cashAfter(2), prices[1]);
    EXPECT_LT(cashAfter(7), prices[3]);
    EXPECT_GE(cashAfter(8), prices[3]);
    EXPECT_LT(prices[1], prices[2]);
    EXPECT_LT(prices[2], prices[3]);
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNothingAndHidesTheButton) {
    openGarage();
    showVehicle(1);
    int price = 0;
    ASSERT_TRUE(Menumanager::parsePrice(menu()->vehiclePrices[1], price));
    // Cash equal to the price is the edge case: a purchase that asked for more than the price
    // would be refused here.
    Prefs::setInt(PrefKeys::Cash, price);
    ASSERT_TRUE(buy());
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 0);
    EXPECT_EQ(Prefs::getInt(PrefKeys::vehicleOwned(1)), 1);
    EXPECT_FALSE(shown("BuyButton"));
    EXPECT_EQ(text("CashText"), "0");
    EXPECT_FALSE(shown("NotEnoughCashMessage"));
    // Buying does not choose it.
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::SelectedVehicle));
    // The click is refused because the button is hidden now, so the vehicle cannot be paid for
    // twice.
    EXPECT_FALSE(click("BuyButton"));
}

TEST_F(GarageTest, NotEnoughCashShowsTheMessageAtOnceForThreeSecondsAndStoresNothing) {
    openGarage();
    showVehicle(3);
    // One short of the price set on the next line, so the refusal does not depend on the
    // configured prices.
    Prefs::setInt(PrefKeys::Cash, 3999);
    menu()->vehiclePrices[3] = "4000";
    ASSERT_TRUE(click("BuyButton"));
    frames(1);
    EXPECT_FALSE(shown("BuyConfirm")) << "asked to confirm a purchase the cash does not reach";
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 3999);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::vehicleOwned(3)));
    EXPECT_TRUE(shown("NotEnoughCashMessage"));
    EXPECT_TRUE(shown("BuyButton"));
    // The two waits bracket the three seconds: the message is still there after about 2.9 and gone
    // after about 3.1.
    seconds(2.9f);
    EXPECT_TRUE(shown("NotEnoughCashMessage"));
    seconds(0.2f);
    EXPECT_FALSE(shown("NotEnoughCashMessage"));
}

// Runs the same purchase once for each text in the table below, with the whole garage fixture set
// up anew.
class BadPrice : public GarageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadPrice, StopsThePurchaseWithNothingStored) {
    openGarage();
    showVehicle(2);
    // Far more cash than a vehicle costs, so that a refusal can come only from the price text and
    // not from a lack of money.
    Prefs::setInt(PrefKeys::Cash, 100000);
    menu()->vehiclePrices[2] = GetParam();
    // The question is still asked and answered; it is the purchase after the yes that stops.
    ASSERT_TRUE(buy());
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 100000);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::vehicleOwned(2)));
    EXPECT_FALSE(shown("NotEnoughCashMessage"));
    EXPECT_TRUE(shown("BuyButton"));
}

// The texts stray from plain digits in different ways: nothing at all, a trailing letter, a sign,
// a blank, an exponent, a fraction, a hex prefix. The last one is all digits but too large.
INSTANTIATE_TEST_SUITE_P(Table, BadPrice,
                         ::testing::Values("", "12a", "-5", "+100", " 100", "100 ", "1e3", "2500.0", "0x10",
                                           "99999999999"));  // beyond a 32-bit integer

TEST(GaragePrice, ParsesPlainDecimalIntegers) {
    int v = -1;
    EXPECT_TRUE(Menumanager::parsePrice("0", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(Menumanager::parsePrice("2500", v));
    EXPECT_EQ(v, 2500);
    // The largest signed 32-bit value is accepted and the next one up is refused, so an
    // overflowing price cannot wrap to a negative one.
    EXPECT_TRUE(Menumanager::parsePrice("2147483647", v));
    EXPECT_EQ(v, 2147483647);
    EXPECT_FALSE(Menumanager::parsePrice("2147483648", v));
}

TEST_F(GarageTest, SelectingTheFreeVehicleOpensLevelsAndStillFlashesTheNotOwnedMessage) {
    // Vehicle 2 is stored but not owned, so the garage opens on vehicle 0, and choosing that one
    // must overwrite the stored 2.
    Prefs::setInt(PrefKeys::SelectedVehicle, 2);
    openGarage();
    ASSERT_TRUE(click("GarageSelectButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::SelectedVehicle), 0);
    EXPECT_TRUE(shown("LevelSelection"));
    EXPECT_FALSE(shown("PlaneSelection"));
    EXPECT_FALSE(shown("PlaneModel"));
    // The message object is switched on inside the now hidden garage, and off after 3 s.
    EXPECT_TRUE(obj("NotOwnedMessage")->activeSelf());
    seconds(2.9f);
    EXPECT_TRUE(obj("NotOwnedMessage")->activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(obj("NotOwnedMessage")->activeSelf());
}

TEST_F(GarageTest, TheFreeVehicleNeedsNoOwnedFlag) {
    // Browse every vehicle, try to buy what the cash allows, then drive the free one:
    // "Vehicle 0" is never written, and nothing stops vehicle 0 without it.
    Prefs::setInt(PrefKeys::Cash, 50);
    openGarage();
    for (int v : {1, 2, 3}) {
        showVehicle(v);
        // Clicks the button directly instead of using buy(), because with too little cash there is
        // no question to confirm.
        ASSERT_TRUE(click("BuyButton")) << v;  // too dear: only the message
    }
    showVehicle(0);
    EXPECT_FALSE(click("BuyButton")) << "vehicle 0 is never for sale";
    ASSERT_EQ(menu()->vehicleCounter, 0);
    ASSERT_TRUE(click("GarageSelectButton"));
    EXPECT_TRUE(shown("LevelSelection"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::SelectedVehicle), 0);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::vehicleOwned(0)));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 50);
}

TEST_F(GarageTest, SelectingAnOwnedVehicleStoresItWithoutAMessage) {
    Prefs::setInt(PrefKeys::vehicleOwned(2), 1);
    openGarage();
    showVehicle(2);
    EXPECT_FALSE(shown("BuyButton"));
    ASSERT_TRUE(click("GarageSelectButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::SelectedVehicle), 2);
    EXPECT_TRUE(shown("LevelSelection"));
    // Reads the object's own flag, because the garage around it is closed by now and that flag can
    // stay on inside it, as it does for the free vehicle.
    EXPECT_FALSE(obj("NotOwnedMessage")->activeSelf());
}

TEST_F(GarageTest, SelectingAVehicleNotOwnedKeepsTheGarageOpen) {
    openGarage();
    showVehicle(3);
    ASSERT_TRUE(click("GarageSelectButton"));
    // Asks for the key, not the value, because a stored 0 would mean that vehicle 0 had been
    // chosen.
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::SelectedVehicle));
    EXPECT_TRUE(shown("PlaneSelection"));
    EXPECT_FALSE(shown("LevelSelection"));
    EXPECT_TRUE(shown("NotOwnedMessage"));
    seconds(3.1f);
    EXPECT_FALSE(shown("NotOwnedMessage"));
}

TEST_F(GarageTest, AnyNonZeroOwnedFlagCountsAsOwnedForBuyingAndChoosing) {
    // An edited save with 2 under the flag: hiding Buy but refusing Select
    // would leave a vehicle that can be neither bought nor used.
    Prefs::setInt(PrefKeys::vehicleOwned(1), 2);
    // A negative flag tells a test for non-zero from a test for greater than zero.
    Prefs::setInt(PrefKeys::vehicleOwned(2), -1);
    openGarage();
    for (int v : {1, 2}) {
        showVehicle(v);
        frames(1);
        EXPECT_FALSE(shown("BuyButton")) << v;
        EXPECT_EQ(text("PriceText"), "OWNED") << v;
        EXPECT_FALSE(shown("PriceCoin")) << v;
    }
    showVehicle(2);
    ASSERT_TRUE(click("GarageSelectButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::SelectedVehicle), 2);
    EXPECT_TRUE(shown("LevelSelection"));
    EXPECT_FALSE(shown("NotOwnedMessage"));
}

TEST_F(GarageTest, BackReturnsToTheMainMenu) {
    openGarage();
    showVehicle(2);
    ASSERT_TRUE(click("GarageBackButton"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("PlaneSelection"));
    EXPECT_FALSE(shown("PlaneModel"));
    // Any other option only clicks.
    menu()->planeselection(4);
    EXPECT_TRUE(shown("MainMenu"));
    // Neither going back nor the unknown option resets the browsing position.
    EXPECT_EQ(menu()->vehicleCounter, 2);
}

// The garage opens on the car the player drives, from the menu's PLAY and on
// the way back from a level; a stored car they do not own shows the free one.
TEST_F(GarageTest, TheGarageOpensOnTheSelectedVehicle) {
    struct Row {
        int selected;
        bool owned;
        bool fromLevel;  // Next on the completion panel, else PLAY in the menu
        int shows;
    } rows[] = {
        {3, true, true, 3}, {2, true, false, 2}, {2, false, false, 0}, {0, false, true, 0}, {7, true, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "selected " << r.selected << (r.owned ? " owned" : "") << (r.fromLevel ? " from a level" : ""));
        // Each row gets an empty store; otherwise the owned flag of vehicle 2 from the second row
        // would make the third row, where it is not owned, show 2 instead of 0.
        Prefs::setStore(std::make_unique<PrefStore>());
        Prefs::setInt(PrefKeys::FirstTime, 1);
        Prefs::setInt(PrefKeys::SelectedVehicle, r.selected);
        // A selection of 7 names no vehicle, so no flag is written for it and the garage must fall
        // back to 0.
        if (r.owned && r.selected < 4) Prefs::setInt(PrefKeys::vehicleOwned(r.selected), 1);
        // This is a static member and outlives the scene, so it is set for every row, before the
        // scene opens. When true, opening the scene alone leads to the garage, without a click on
        // PLAY.
        Menumanager::next = r.fromLevel;
        if (r.fromLevel) open();
        else openGarage();
        EXPECT_TRUE(shown("PlaneSelection"));
        EXPECT_EQ(menu()->vehicleCounter, r.shows);
        EXPECT_EQ(visibleVehicle(), r.shows);
        EXPECT_FALSE(shown("BuyButton")) << "a car the player owns is not for sale";
        // Indexed by vehicle. The bar shows that the display was refreshed too, and not just the
        // counter and the model.
        const float speedBars[] = {0.5f, 0.65f, 0.75f, 0.85f};
        EXPECT_FLOAT_EQ(fill("SpeedBar"), speedBars[r.shows]);
    }
}

TEST_F(GarageTest, LessCashMessageTakesTheConfiguredText) {
    openGarage();
    menu()->selectVehicleMessage = "Pick one";
    // Switched on first, so that finding it off afterwards proves the call did it.
    obj("NotEnoughCashMessage")->setActive(true);
    menu()->LessCashMsg();
    EXPECT_FALSE(obj("NotEnoughCashMessage")->activeSelf());
    EXPECT_EQ(text("NotEnoughCashText"), "Pick one");
}

}  // namespace
}  // namespace curbside::testing

namespace curbside::testing {

// The fixture's unnamed namespace is closed here, but its names stay visible for the rest of the
// file, so this test joins the same suite.
TEST_F(GarageTest, BuyingAsksFirstAndTheRowThenSaysOwned) {
    openGarage();
    showVehicle(1);
    // Enough for vehicle 1; with too little cash the message would come in place of the question.
    Prefs::setInt(PrefKeys::Cash, 5000);
    frames(1);
    EXPECT_TRUE(shown("PriceCoin"));
    ASSERT_TRUE(click("BuyButton"));
    frames(1);
    ASSERT_TRUE(shown("BuyConfirm"));
    // The question must quote the price exactly as the list holds it, wherever it stands in the
    // sentence.
    EXPECT_NE(text("BuyConfirmText").find(menu()->vehiclePrices[1]), std::string::npos);
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::vehicleOwned(1))) << "nothing is bought before the answer";
    ASSERT_TRUE(click("ConfirmCancelButton"));
    frames(1);
    EXPECT_FALSE(shown("BuyConfirm"));
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::vehicleOwned(1)));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 5000);

    // A cancelled question must leave the vehicle for sale, so the same purchase now goes through.
    ASSERT_TRUE(buy());
    frames(1);
    EXPECT_FALSE(shown("BuyConfirm"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::vehicleOwned(1)), 1);
    EXPECT_EQ(text("PriceText"), "OWNED");
    EXPECT_FALSE(shown("PriceCoin"));
}

}  // namespace curbside::testing
