/*
 * Turns the text of config/menu.json into a MenuConfig that is usable whatever the file holds.
 * Parsing starts from a default-constructed config, whose members are the built-in values, and
 * overwrites an entry once its JSON has passed a check, so a rejected entry costs only itself.
 * Problems go to the log and not to the caller, who gets no error result.
 */
#include "content/menu/MenuConfig.h"

#include <nlohmann/json.hpp>

#include "game/menu/Menumanager.h"
#include "platform/app/Assets.h"
#include "platform/core/Log.h"

namespace curbside::content {

namespace {

using nlohmann::json;

// The garage's own reading of a price, so every price the file can give is one
// the garage can charge, up to the largest the store's 32-bit integers hold.
bool plainDecimal(const std::string& s) {
    int value = 0;
    return Menumanager::parsePrice(s, value);
}

void readString(const json& obj, const char* key, std::string& out, const char* where) {
    // The const operator[] below must not be given a missing key, so this test has to come first.
    // An absent key, or a section that is not an object, returns without a log line.
    if (!obj.is_object() || !obj.contains(key)) return;
    const json& v = obj[key];
    if (v.is_string())
        out = v.get<std::string>();
    else
        Log::error(std::string("menu.json: ") + where + "." + key + " is not a string; using the built-in value");
}

} // namespace

MenuConfig parseMenuConfig(const std::string& jsonText) {
    MenuConfig cfg;
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception.
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("menu.json: not a JSON object; using the built-in menu configuration");
        return cfg;
    }
    if (doc.contains("vehiclePrices")) {
        const json& prices = doc["vehiclePrices"];
        // The equal size also keeps the index into cfg.vehiclePrices in range below.
        if (!prices.is_array() || prices.size() != cfg.vehiclePrices.size()) {
            Log::error("menu.json: vehiclePrices must list four prices; using the built-in prices");
        } else {
            for (size_t i = 0; i < prices.size(); ++i) {
                std::string text;
                // An unsigned number becomes its digits, 2500 giving "2500"; a negative or
                // fractional one leaves text empty. For ["0", "abc", 2500, "4000"] only vehicle 1
                // falls back, to "1000".
                if (prices[i].is_string())
                    text = prices[i].get<std::string>();
                else if (prices[i].is_number_unsigned())
                    text = std::to_string(prices[i].get<unsigned long long>());
                if (plainDecimal(text))
                    cfg.vehiclePrices[i] = text;
                else
                    Log::error("menu.json: price of vehicle " + std::to_string(i) +
                               " is not a plain decimal integer; using the built-in price");
            }
        }
    }
    if (doc.contains("links")) {
        const json& l = doc["links"];
        readString(l, "rate", cfg.rateLink, "links");
        readString(l, "share", cfg.shareLink, "links");
        readString(l, "moreApps", cfg.moreAppsLink, "links");
        readString(l, "adLink1", cfg.adLink1, "links");
        readString(l, "adLink2", cfg.adLink2, "links");
    }
    if (doc.contains("adLinkTitles")) {
        const json& t = doc["adLinkTitles"];
        // The titles are replaced as a pair or not at all.
        if (t.is_array() && t.size() == 2 && t[0].is_string() && t[1].is_string()) {
            cfg.adLinkTitles = {t[0].get<std::string>(), t[1].get<std::string>()};
        } else {
            Log::error("menu.json: adLinkTitles must be two strings; using the built-in titles");
        }
    }
    if (doc.contains("messages")) {
        const json& m = doc["messages"];
        readString(m, "notEnoughCash", cfg.notEnoughCashMessage, "messages");
        readString(m, "notOwned", cfg.notOwnedMessage, "messages");
        readString(m, "selectVehicle", cfg.selectVehicleMessage, "messages");
    }
    return cfg;
}

MenuConfig loadMenuConfig() {
    std::string text = Assets::readText("config/menu.json");
    // An empty file is treated like an unreadable one.
    if (text.empty()) {
        Log::error("menu.json: could not be read; using the built-in menu configuration");
        return MenuConfig{};
    }
    return parseMenuConfig(text);
}

} // namespace curbside::content
