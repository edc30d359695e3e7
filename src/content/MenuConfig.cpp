/*
 * Turns menu.json into a MenuConfig that starts out with the built-in values and is overwritten
 * one entry at a time. loadMenuConfig() reads the text, parseMenuConfig() walks its sections, and
 * the small readers check each value's kind before they touch the field. A value that fails its
 * check is logged and the field keeps what it had, so a broken entry costs only itself or, for
 * lists checked as a whole, its list. Translations of the three messages are applied last, over
 * the parsed result.
 */
#include "content/MenuConfig.h"

#include <nlohmann/json.hpp>

#include "content/Strings.h"
#include "game/menu/Menumanager.h"
#include "platform/core/Log.h"
#include "platform/host/Assets.h"
#include "platform/host/StoreLink.h"

namespace curbside::content {

namespace {

using nlohmann::json;

// The garage's own reading of a price, so every price the file can give is one
// the garage can charge, up to the largest the store's 32-bit integers hold.
bool plainDecimal(const std::string& s) {
    // Only the verdict matters here. The parsed number is dropped, because the configuration keeps
    // prices as text.
    int value = 0;
    return Menumanager::parsePrice(s, value);
}

// An absent key, or an `obj` that is not an object, returns without a log and leaves `out` alone.
// Only a value that is present but of the wrong kind is reported.
void readString(const json& obj, const char* key, std::string& out, const char* where) {
    if (!obj.is_object() || !obj.contains(key)) return;
    const json& v = obj[key];
    if (v.is_string()) out = v.get<std::string>();
    else Log::error(std::string("menu.json: ") + where + "." + key + " is not a string; using the built-in value");
}

// A store link: one address as it stands, or {"store": "market://...", "web":
// "https://..."} of which this platform takes the one it can open.
void readLink(const json& obj, const char* key, std::string& out, const char* where) {
    if (!obj.is_object() || !obj.contains(key)) return;
    const json& v = obj[key];
    if (v.is_string()) {
        out = v.get<std::string>();
        return;
    }
    StoreLink link;
    if (v.is_object()) {
        if (v.contains("store") && v["store"].is_string()) link.store = v["store"].get<std::string>();
        if (v.contains("web") && v["web"].is_string()) link.web = v["web"].get<std::string>();
    }
    // With neither half there is nothing to choose from, so `out` keeps its value instead of being
    // emptied.
    if (link.store.empty() && link.web.empty()) {
        Log::error(std::string("menu.json: ") + where + "." + key +
                   " is neither an address nor {\"store\", \"web\"}; using the built-in value");
        return;
    }
    out = storeAddress(link);
}

}  // namespace

std::string builtInStorePage(const std::string& id) {
    return storeAddress({"market://details?id=" + id, "https://curbside.games/store/details?id=" + id});
}

std::array<PromoApp, kPromoAppCount> builtInPromoApps() {
    std::array<PromoApp, kPromoAppCount> apps;
    for (int i = 0; i < kPromoAppCount; ++i) {
        // Numbers are padded to two digits: i = 0 gives "01", i = 8 gives "09" and i = 9 gives
        // "10".
        const std::string n = (i < 9 ? "0" : "") + std::to_string(i + 1);
        apps[i] = {"Curbside Game " + std::to_string(i + 1), builtInStorePage("games.curbside.promo" + n)};
    }
    return apps;
}

namespace {

// App numbers (1..22) for the panel's cards or the in-house buttons; at least one.
void readAppNumbers(const json& obj, const char* key, std::vector<int>& out) {
    // An absent key is no error: the list in `out` stays.
    if (!obj.contains(key)) return;
    const json& v = obj[key];
    // Numbers are gathered apart from `out`, since one bad entry rejects the whole list: [3, 40]
    // leaves `out` as it was, not cut down to 3. Order and duplicates are kept as written.
    std::vector<int> numbers;
    // An empty array fails too, so a list taken from the file has at least one app. When this is
    // false the loop below runs over an empty array, because a value that is not an array has no
    // entries to check.
    bool ok = v.is_array() && !v.empty();
    for (const json& n : ok ? v : json::array()) {
        if (!n.is_number_integer() || n.get<int>() < 1 || n.get<int>() > kPromoAppCount) ok = false;
        else numbers.push_back(n.get<int>());
    }
    if (ok) out = numbers;
    else
        Log::error(std::string("menu.json: promotion.") + key +
                   " must list app numbers from 1 to 22; using the built-in list");
}

void readPromotion(const json& p, MenuConfig& cfg) {
    if (!p.is_object()) {
        Log::error("menu.json: promotion is not an object; using the built-in promotion");
        return;
    }
    if (p.contains("apps")) {
        const json& apps = p["apps"];
        // The apps are matched by position, so a list of another length is refused whole. Within a
        // list of 22, each title and link falls back separately.
        if (!apps.is_array() || apps.size() != kPromoAppCount) {
            Log::error("menu.json: promotion.apps must list 22 apps; using the built-in apps");
        } else {
            for (int i = 0; i < kPromoAppCount; ++i) {
                // An entry that is not an object is passed over by both readers, and that app
                // keeps its built-in title and link.
                const json& a = apps[i];
                readString(a, "title", cfg.promoApps[i].title, "promotion.apps");
                readLink(a, "link", cfg.promoApps[i].link, "promotion.apps");
            }
        }
    }
    // Both lists hold app numbers, not titles or links, so they are read even when promotion.apps
    // was refused; they then point at the built-in apps.
    readAppNumbers(p, "cards", cfg.promoCards);
    readAppNumbers(p, "featured", cfg.featuredApps);
}

}  // namespace

MenuConfig parseMenuConfig(const std::string& jsonText) {
    MenuConfig cfg;
    // The last argument turns exceptions off: a syntax error gives a discarded value, which the
    // next check catches.
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("menu.json: not a JSON object; using the built-in menu configuration");
        return cfg;
    }
    if (doc.contains("vehiclePrices")) {
        const json& prices = doc["vehiclePrices"];
        // The count must match because each price belongs to the vehicle with the same index.
        if (!prices.is_array() || prices.size() != cfg.vehiclePrices.size()) {
            Log::error("menu.json: vehiclePrices must list four prices; using the built-in prices");
        } else {
            for (size_t i = 0; i < prices.size(); ++i) {
                // A price may be "2500" or 2500; both end up as the text "2500". A negative
                // number, a fraction or another kind leaves this empty, and the empty text goes
                // through the same check as the rest.
                std::string text;
                if (prices[i].is_string()) text = prices[i].get<std::string>();
                else if (prices[i].is_number_unsigned()) text = std::to_string(prices[i].get<unsigned long long>());
                // Judged price by price, so one refused entry leaves the other three as the file
                // gives them.
                if (plainDecimal(text)) cfg.vehiclePrices[i] = text;
                else
                    Log::error("menu.json: price of vehicle " + std::to_string(i) +
                               " is not a plain decimal integer; using the built-in price");
            }
        }
    }
    if (doc.contains("links")) {
        // If this is not an object, each readLink() returns at once and all five links stay built
        // in.
        const json& l = doc["links"];
        readLink(l, "rate", cfg.rateLink, "links");
        readLink(l, "share", cfg.shareLink, "links");
        readLink(l, "moreApps", cfg.moreAppsLink, "links");
        readLink(l, "adLink1", cfg.adLink1, "links");
        readLink(l, "adLink2", cfg.adLink2, "links");
    }
    if (doc.contains("adLinkTitles")) {
        const json& t = doc["adLinkTitles"];
        // The titles are taken as a pair or not at all, so a file title never stands beside a
        // built-in one.
        if (t.is_array() && t.size() == 2 && t[0].is_string() && t[1].is_string()) {
            cfg.adLinkTitles = {t[0].get<std::string>(), t[1].get<std::string>()};
        } else {
            Log::error("menu.json: adLinkTitles must be two strings; using the built-in titles");
        }
    }
    if (doc.contains("promotion")) readPromotion(doc["promotion"], cfg);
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
    // Empty text is taken as a failed read, so an empty file ends up here as well.
    if (text.empty()) {
        Log::error("menu.json: could not be read; using the built-in menu configuration");
        return MenuConfig{};
    }
    MenuConfig cfg = parseMenuConfig(text);
    // The configured messages are English; a translation that names them wins.
    cfg.notEnoughCashMessage = translatedOr("MenuNotEnoughCash", cfg.notEnoughCashMessage);
    // The parsed message goes in as the fallback, which is why this step has to follow parsing.
    cfg.notOwnedMessage = translatedOr("MenuNotOwned", cfg.notOwnedMessage);
    cfg.selectVehicleMessage = translatedOr("MenuSelectVehicle", cfg.selectVehicleMessage);
    return cfg;
}

}  // namespace curbside::content
