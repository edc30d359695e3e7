#pragma once
// The menu's configuration from assets/config/menu.json: vehicle prices,
// store links and message texts. A missing or broken file is logged and the
// built-in values (the same as the shipped file) are used.
#include <array>
#include <string>

namespace curbside::content {

struct MenuConfig {
    /// Price texts of vehicles 0 to 3, plain decimal integers.
    std::array<std::string, 4> vehiclePrices{"0", "1000", "2500", "4000"};
    std::string rateLink = "market://details?id=games.curbside.parking";
    std::string shareLink = "market://details?id=games.curbside.parking";
    std::string moreAppsLink = "market://dev?id=curbside.games";
    std::string adLink1 = "market://details?id=games.curbside.towtruck";
    std::string adLink2 = "market://details?id=games.curbside.busstop";
    std::array<std::string, 2> adLinkTitles{"Tow Truck Rush", "Bus Stop Hero"};
    std::string notEnoughCashMessage = "Not enough cash! Finish levels to earn more.";
    std::string notOwnedMessage = "Buy this vehicle first!";
    std::string selectVehicleMessage = "Select a vehicle";
};

/// Parses the file's text. Entries that are missing or of the wrong kind keep
/// their built-in value and are logged; a price must be a plain decimal integer
/// that fits 32 bits (a JSON string of digits or a non-negative whole number).
MenuConfig parseMenuConfig(const std::string& jsonText);

/// Reads and parses config/menu.json from the asset folder.
MenuConfig loadMenuConfig();

} // namespace curbside::content
