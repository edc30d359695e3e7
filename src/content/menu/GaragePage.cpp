/*
 * Builds the garage screen and the purchase question, and hands their widgets to the Menumanager
 * and to helper components. buildGaragePanel puts together the header, stat bars and shop box,
 * fills in the menu's vehicles, prices and messages, and leaves the page hidden. It returns the
 * shop parts that buildPurchaseQuestion needs, so it has to run first; that second step replaces
 * the buy button's empty action with one that asks before buying.
 */
#include "content/menu/MenuPages.h"

#include <string>

#include "content/Strings.h"
#include "content/VehicleLooks.h"
#include "content/menu/GarageShop.h"
#include "content/menu/VehicleFigures.h"
#include "game/menu/VehicleNameplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside::content::menupages {

namespace {

// A labelled stat bar; returns the fill image the garage sets.
// A bar with the vehicle's measured figure to its right (`figure`).
Image* statBar(GameObject* parent, const std::string& name, const std::string& title, float y, Color fill,
               Text*& figure) {
    // Across the row the label takes x 36 to 266, the track 270 to 520 and the figure 520 to 760,
    // which fits the 800 wide box.
    label(name + "Label", parent, {0, 1}, {36, y}, {230, 60}, title, 40, Color::white(), TextAlign::MiddleLeft);
    figure = label(name + "Figure", parent, {0, 1}, {520, y}, {240, 60}, "", 36, Color(1, 1, 1, 0.9f),
                   TextAlign::MiddleRight);
    // The track is 40 high beside a 60 high label, so starting 10 lower centres it.
    GameObject* track = placed(name + "Track", parent, {0, 1}, {270, y - 10}, {250, 40});
    Image* t = addImage(track, Color(0, 0, 0, 0.55f), ImageShape::RoundedRect, 20);
    t->raycastTarget = false;
    // Inset by 4 on each side, the bar is 242 by 32; its radius of 16 is half that height, which
    // keeps the ends round like the track's.
    GameObject* bar = stretched(name + "Bar", track, 4, 4, 4, 4);
    Image* f = addImage(bar, fill, ImageShape::RoundedRect, 16);
    f->gradient = true;
    f->raycastTarget = false;
    // The fill is cut from the right, so a part-full bar keeps its left end in place.
    f->fillMethod = FillMethod::Horizontal;
    f->fillOrigin = FillOrigin::Left;
    return f;
}

// The title, the vehicle's name, the way back and the cash held.
void garageHeader(const MenuUi& ui, GameObject* garage) {
    label("GarageTitle", garage, {0.5f, 1}, {0, -kBelowBanner}, {900, 110}, tr("GarageTitle"), 96, kGold);
    Text* name = label("VehicleName", garage, {0.5f, 1}, {0, -kBelowBanner - 115}, {900, 90}, "", 66);
    auto* plate = garage->addComponent<VehicleNameplate>();
    plate->menu = ui.m;
    plate->label = name;
    // Added in vehicle index order, so a name's place in the list is its vehicle's number.
    for (int i = 0; i < kVehicleCount; ++i) plate->names.emplace_back(vehicleLook(i).name);

    // planeselection takes a code for each garage button: 0 previous, 1 next, 2 select, 3 back.
    // The button's name matters too, as MenuBackKey clicks it by that name.
    button("GarageBackButton", garage, {0, 1}, {40, -40}, {230, 110}, tr("GarageBackButton"), kRed,
           ui.opInt(&Menumanager::planeselection, 3), "planeselection(3)", 46);

    GameObject* cashBox = placed("CashBox", garage, {1, 1}, {-40, -40}, {440, 120});
    addImage(cashBox, kPanel, ImageShape::RoundedRect, 60)->raycastTarget = false;
    Image* coin = addImage(placed("CashCoin", cashBox, {0, 0.5f}, {20, 0}, {84, 84}), kGold, ImageShape::Ellipse);
    coin->raycastTarget = false;
    addText(stretched("CashCoinSign", &coin->gameObject()), "$", 56, Color::rgb8(150, 90, 0));
    ui.m->cashPlaceHolder =
        label("CashText", cashBox, {1, 0.5f}, {-30, 0}, {300, 100}, "0", 64, Color::white(), TextAlign::MiddleRight);

    button("GaragePrevButton", garage, {0, 0.5f}, {50, 80}, {150, 200}, "<", kOrange,
           ui.opInt(&Menumanager::planeselection, 0), "planeselection(0)", 120);
    button("GarageNextButton", garage, {1, 0.5f}, {-50, 80}, {150, 200}, ">", kOrange,
           ui.opInt(&Menumanager::planeselection, 1), "planeselection(1)", 120);
}

// The vehicle's bars, each with its measured figure.
void garageStats(const MenuUi& ui, GameObject* garage) {
    GameObject* stats = placed("StatsBox", garage, {0, 0}, {40, 40}, {800, 290});
    addImage(stats, kPanel, ImageShape::RoundedRect, 32)->raycastTarget = false;
    auto* figures = stats->addComponent<VehicleFigures>();
    figures->menu = ui.m;
    // statBar sets these through its reference parameter, so they can be handed to the figures
    // component only after the three calls below.
    Text *speedFigure = nullptr, *handlingFigure = nullptr, *accelFigure = nullptr;
    // Rows are 85 apart and 60 high; the last ends 270 down, inside the 290 high box.
    ui.m->Speed = statBar(stats, "Speed", tr("StatSpeed"), -40, kOrange, speedFigure);
    ui.m->Handling = statBar(stats, "Handling", tr("StatHandling"), -125, kGreen, handlingFigure);
    ui.m->Acceleration = statBar(stats, "Acceleration", tr("StatAcceleration"), -210, kBlue, accelFigure);
    figures->speed = speedFigure;
    figures->handling = handlingFigure;
    figures->acceleration = accelFigure;
}

// The price, the buy button and the choice of the vehicle shown.
GarageShopParts garageShopBox(const MenuUi& ui, GameObject* garage) {
    GarageShopParts g;
    GameObject* shop = placed("ShopBox", garage, {1, 0}, {-40, 40}, {640, 290});
    addImage(shop, kPanel, ImageShape::RoundedRect, 32)->raycastTarget = false;
    label("PriceLabel", shop, {0, 1}, {36, -30}, {220, 80}, tr("PriceLabel"), 42, Color::white(),
          TextAlign::MiddleLeft);
    Image* pcoin = addImage(placed("PriceCoin", shop, {0, 1}, {250, -38}, {64, 64}), kGold, ImageShape::Ellipse);
    pcoin->raycastTarget = false;
    g.priceCoin = &pcoin->gameObject();
    addText(stretched("PriceCoinSign", &pcoin->gameObject()), "$", 44, Color::rgb8(150, 90, 0));
    // Starts with the first vehicle's price, so the configuration needs at least one.
    g.priceText = label("PriceText", shop, {0, 1}, {330, -30}, {280, 80}, ui.cfg.vehiclePrices[0], 60, kGold,
                        TextAlign::MiddleLeft);
    ui.m->vehiclePricePlaceHolder = g.priceText;
    // Buying asks first (GarageShop, wired once the question is built).
    g.buyButton = button(
        "BuyButton", shop, {0, 0}, {30, 30}, {270, 140}, tr("BuyButton"), kOrange, [] {}, "confirmPurchase", 58);
    // The menu gets the button's object, while the returned parts keep the Button itself for its
    // listeners.
    ui.m->buyButton = &g.buyButton->gameObject();
    // The two buttons just fit the 640 wide box: buying spans 30 to 300 and selecting 310 to 610.
    button("GarageSelectButton", shop, {1, 0}, {-30, 30}, {300, 140}, tr("GarageSelectButton"), kGreen,
           ui.opInt(&Menumanager::planeselection, 2), "planeselection(2)", 58);
    // Over the shop: a drive round the test yard first (wired once the yard is built).
    g.testDrive = &button(
                       "TestDriveButton", garage, {1, 0}, {-40, 350}, {400, 110}, tr("TestDriveButton"), kBlue, [] {},
                       "openTestDrive", 46)
                       ->gameObject();
    return g;
}

// A banner under the vehicle's name, hidden until the menu shows it.
GameObject* garageMessage(const std::string& name, GameObject* garage, Color c, const std::string& text) {
    // The name above ends 205 below kBelowBanner, so the banner at 210 clears it by 5.
    GameObject* o = placed(name + "Message", garage, {0.5f, 1}, {0, -kBelowBanner - 210}, {1100, 110});
    addImage(o, c, ImageShape::RoundedRect, 40)->raycastTarget = false;
    addText(stretched(name + "Text", o, 20, 0, 20, 0), text, 48);
    o->setActive(false);
    return o;
}

}  // namespace

// The garage page, and the display stand's vehicles and prices it shows.
GarageShopParts buildGaragePanel(const MenuUi& ui, const Built& built) {
    GameObject* garage = stretched("PlaneSelection", ui.canvas);
    garageHeader(ui, garage);
    garageStats(ui, garage);
    const GarageShopParts shop = garageShopBox(ui, garage);
    ui.m->displayMessageText =
        garageMessage("NotEnoughCash", garage, Color(0.75f, 0.12f, 0.1f, 0.92f), ui.cfg.notEnoughCashMessage);
    ui.m->displayCashText = garageMessage("NotOwned", garage, Color(0.85f, 0.45f, 0.0f, 0.92f), ui.cfg.notOwnedMessage);
    // Hidden only after everything is built; the page starts closed.
    garage->setActive(false);
    ui.m->planeSelection = garage;
    ui.m->planemodel = built.planemodel;
    // This appends, while the prices below are replaced, so a second build on the same menu would
    // list the vehicles twice. Vehicles and prices are separate lists and have to keep the same
    // order.
    for (GameObject* plane : built.planes) ui.m->planes.emplace_back(plane);
    ui.m->vehiclePrices.assign(ui.cfg.vehiclePrices.begin(), ui.cfg.vehiclePrices.end());
    ui.m->selectVehicleMessage = ui.cfg.selectVehicleMessage;
    return shop;
}

// The question before a purchase, and the garage's buy button wired to ask it.
void buildPurchaseQuestion(const MenuUi& ui, const GarageShopParts& garage) {
    // Filled in by dialog(): the box holds the text and buttons, while the returned object is what
    // gets shown and hidden.
    GameObject* box = nullptr;
    GameObject* confirm = dialog("BuyConfirm", ui.canvas, {1000, 480}, &box);
    Text* confirmText = label("BuyConfirmText", box, {0.5f, 1}, {0, -60}, {900, 180}, "", 60);
    // The click handlers outlive this function, so they keep a Ref and check it on each click.
    Ref<GameObject> confirmRef(confirm);
    auto close = [confirmRef] {
        if (GameObject* c = confirmRef.get()) c->setActive(false);
    };
    // The buttons are centred 210 either side of the middle and 340 wide, which leaves 80 between
    // them.
    button(
        "ConfirmBuyButton", box, {0.5f, 0}, {-210, 50}, {340, 130}, tr("BuyButton"), kGreen,
        [close, mref = Ref<Menumanager>(ui.m)] {
            close();
            if (Menumanager* mm = mref.get()) mm->buyVehicle();
        },
        "buyVehicle", 56);
    // MenuBackKey looks for this name before GarageBackButton, so the back key cancels the
    // question before it leaves the garage. The default focus is here rather than on the buying
    // button.
    button("ConfirmCancelButton", box, {0.5f, 0}, {210, 50}, {340, 130}, tr("QuitNoButton"), kOrange, close,
           "cancelPurchase", 56)
        ->defaultFocus = true;
    confirm->setActive(false);

    // Sits on the canvas, not on the garage page, which buildGaragePanel has switched off.
    auto* shop = ui.canvas->addComponent<GarageShop>();
    shop->menu = ui.m;
    shop->priceText = garage.priceText;
    shop->priceCoin = garage.priceCoin;
    shop->confirm = confirm;
    shop->confirmText = confirmText;
    for (int v = 0; v < kVehicleCount; ++v) shop->names.emplace_back(vehicleLook(v).name);
    Ref<GarageShop> shopRef(shop);
    // Drops the empty action the button was built with, leaving ask() as its one listener. The
    // button must exist by now, as it is used without a null check.
    garage.buyButton->removeAllListeners();
    garage.buyButton->addListener(
        [shopRef] {
            if (GarageShop* g = shopRef.get()) g->ask();
        },
        "confirmPurchase");
}

}  // namespace curbside::content::menupages
