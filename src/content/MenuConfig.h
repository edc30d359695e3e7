#pragma once
// The menu's configuration from assets/config/menu.json: vehicle prices,
// store links and message texts. A missing or broken file is logged and the
// built-in values (the same as the shipped file) are used.
#include <array>
#include <string>
#include <vector>

#include "platform/host/StoreLink.h"

namespace curbside::content {

/// One of the maker's other apps, promoted in the cross-promotion panel.
struct PromoApp {
    std::string title;
    std::string link;  ///< its store page, as this platform opens it
};
inline constexpr int kPromoAppCount = 22;

/// The built-in store page of the maker's app `id`, in the form this platform opens.
std::string builtInStorePage(const std::string& id);
std::array<PromoApp, kPromoAppCount> builtInPromoApps();

struct MenuConfig {
    /// Price texts of vehicles 0 to 3, plain decimal integers.
    std::array<std::string, 4> vehiclePrices{"0", "1000", "2500", "4000"};
    std::string rateLink = builtInStorePage("games.curbside.parking");
    std::string shareLink = builtInStorePage("games.curbside.parking");
    std::string moreAppsLink =
        storeAddress({"market://dev?id=curbside.games", "https://curbside.games/store/dev?id=curbside.games"});
    std::string adLink1 = builtInStorePage("games.curbside.towtruck");
    std::string adLink2 = builtInStorePage("games.curbside.busstop");
    std::array<std::string, 2> adLinkTitles{"Tow Truck Rush", "Bus Stop Hero"};
    std::string notEnoughCashMessage = "Not enough cash! Finish levels to earn more.";
    std::string notOwnedMessage = "Buy this vehicle first!";
    std::string selectVehicleMessage = "Select a vehicle";
    /// The apps behind OpenPromoApp01..22, each a different product page.
    std::array<PromoApp, kPromoAppCount> promoApps = builtInPromoApps();
    /// Apps (1..22) the cross-promotion panel shows as cards, one at a time.
    std::vector<int> promoCards{1, 2, 3, 4};
    /// Apps (1..22) of the menu's rotating in-house buttons.
    std::vector<int> featuredApps{5, 6, 7, 8};
};

/// Parses the file's text. Entries that are missing or of the wrong kind keep
/// their built-in value and are logged; a price must be a plain decimal integer
/// that fits 32 bits (a JSON string of digits or a non-negative whole number).
MenuConfig parseMenuConfig(const std::string& jsonText);

/// Reads and parses config/menu.json from the asset folder.
MenuConfig loadMenuConfig();

}  // namespace curbside::content
