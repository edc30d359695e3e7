/*
 * Turns the text of ads.json into an AdConfig, starting from the built-in defaults and overwriting
 * a field only when the file holds a usable value for it. parseAdConfig first reports the field
 * names it does not know, then goes through the sections with small readers that log a bad value
 * and leave their target alone, so one mistake costs a field or a section and not the whole file.
 * shippedAdConfig keeps the parsed result for the run. The lookups at the end tell which formats a
 * network serves and give the names used as file keys and on screen.
 */
#include "platform/ads_sdk/AdConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/host/Assets.h"

namespace curbside {

namespace {

using nlohmann::json;

// Callers must leave their target untouched after this, since the message promises that the
// built-in value stays in use.
void complain(const std::string& where, const char* what) {
    Log::error("ads.json: " + where + " " + what + "; using the built-in value");
}

// An absent key is silent and keeps the default, while an empty string counts as a value and
// overwrites it. `where` is only the path shown in the message.
void readString(const json& obj, const char* key, std::string& out, const std::string& where) {
    if (!obj.contains(key)) return;
    if (obj[key].is_string()) out = obj[key].get<std::string>();
    else complain(where + "." + key, "is not a string");
}

void readNumber(const json& obj, const char* key, float& out, float lo, float hi, const std::string& where) {
    if (!obj.contains(key)) return;
    const json& v = obj[key];
    // is_number comes first because get<double> throws on a string. A value outside the range is
    // refused, not clamped: a fillRate of 1.2 against 0 to 1 is logged and the field keeps its
    // 1.0.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        complain(where + "." + key,
                 ("is not a number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str());
        return;
    }
    out = v.get<float>();
}

// Changes one network's settings in place. A malformed format entry is skipped and the others are
// still read.
void readFormats(const json& net, AdNetwork n, AdConfig& cfg, const std::string& where) {
    if (!net.contains("formats")) return;
    const json& formats = net["formats"];
    if (!formats.is_object()) {
        complain(where + ".formats", "is not an object");
        return;
    }
    // The loop runs over the game's own format names, so a misspelt one in the file is not met
    // here; warnUnknownFields names it.
    for (int f = 0; f < kAdFormatCount; ++f) {
        const char* name = adFormatName(AdFormat(f));
        if (!formats.contains(name)) continue;
        const json& o = formats[name];
        const std::string at = where + ".formats." + name;
        if (!o.is_object()) {
            complain(at, "is not an object");
            continue;
        }
        AdFormatSettings& s = cfg.settings(n, AdFormat(f));
        readNumber(o, "loadSeconds", s.loadSeconds, 0, 3600, at);
        readNumber(o, "fillRate", s.fillRate, 0, 1, at);
        readString(o, "failureText", s.failureText, at);
        readNumber(o, "showSeconds", s.showSeconds, 0.1f, 600, at);
        readNumber(o, "pacingSeconds", s.pacingSeconds, 0, 86400, at);
    }
}

// Null means absent or not an object, and only the second is logged. The pointer leads into `doc`,
// so it must not be used after `doc` is gone.
const json* section(const json& doc, const char* key) {
    if (!doc.contains(key)) return nullptr;
    if (!doc[key].is_object()) {
        complain(key, "is not an object");
        return nullptr;
    }
    return &doc[key];
}

// Every field the reader takes, by where it sits. Anything else (a typing
// slip such as "fillrate", or a field of a newer game) is named in one line,
// so it is not silently without effect.
void warnUnknownFields(const json& doc) {
    // Keep these lists in step with the read calls: a field that is read but not listed would take
    // effect and still be reported as ignored.
    static const std::vector<std::string> kFormatFields = {"loadSeconds", "fillRate", "failureText", "showSeconds",
                                                           "pacingSeconds"};
    // The empty name stands for the top level of the document, whose list holds the section names
    // beside its plain fields.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kSections = {
        {"", {"frequencyCapSeconds", "closeButtonSeconds", "newInstallGrace", "networkA", "networkB", "networkC"}},
        {"newInstallGrace", {"untilSavedKey"}},
        {"networkA",
         {"appId", "bannerId", "interstitialId", "rewardedId", "rewardedInterstitialId", "testDeviceId", "formats"}},
        {"networkB", {"bannerId", "interstitialId", "formats"}},
        {"networkC", {"gameId", "testMode", "videoPlacement", "rewardedVideoPlacement", "formats"}},
    };
    std::vector<std::string> unknown;
    // Notes the full path of each unknown key, so a slip in network A's banner settings reads
    // networkA.formats.banner.fillrate.
    auto check = [&](const json& obj, const std::vector<std::string>& known, const std::string& where) {
        for (const auto& item : obj.items())
            if (std::find(known.begin(), known.end(), item.key()) == known.end())
                unknown.push_back(where + (where.empty() ? "" : ".") + printable(item.key(), 40));
    };
    std::vector<std::string> formatNames;
    for (int f = 0; f < kAdFormatCount; ++f) formatNames.emplace_back(adFormatName(AdFormat(f)));
    for (const auto& [where, known] : kSections) {
        // A section of the wrong type is passed over, because section() logs it later. The
        // contains test has to come first: operator[] on a const json is undefined for a missing
        // key.
        const json* obj =
            where.empty() ? &doc : (doc.contains(where) && doc[where].is_object() ? &doc[where] : nullptr);
        if (!obj) continue;
        check(*obj, known, where);
        if (!obj->contains("formats") || !(*obj)["formats"].is_object()) continue;
        const json& formats = (*obj)["formats"];
        check(formats, formatNames, where + ".formats");
        // The fields of an unknown format are checked too, so a misspelt format name does not hide
        // slips inside it.
        for (const auto& item : formats.items())
            if (item.value().is_object())
                check(item.value(), kFormatFields, where + ".formats." + printable(item.key(), 40));
    }
    if (unknown.empty()) return;
    constexpr std::size_t kNamed = 5;
    std::string names;
    // Seven unknown fields give the count 7, five names and "and 2 more", which keeps the line
    // short however wrong the file is.
    for (std::size_t i = 0; i < unknown.size() && i < kNamed; ++i) names += (i ? ", " : "") + unknown[i];
    if (unknown.size() > kNamed) names += " and " + std::to_string(unknown.size() - kNamed) + " more";
    Log::warning("ads.json: " + std::to_string(unknown.size()) + " unknown field(s) ignored: " + names);
}

}  // namespace

bool isTestDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold for bytes beyond ASCII. Lower-case a to f are refused.
    for (char c : id)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) return false;
    return true;
}

AdConfig parseAdConfig(const std::string& jsonText) {
    AdConfig cfg;
    // The last argument turns parse exceptions off: broken text gives a discarded value, caught by
    // the next test, and the caller gets the defaults.
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("ads.json: not a JSON object; using the built-in advertising configuration");
        return cfg;
    }
    warnUnknownFields(doc);
    readNumber(doc, "frequencyCapSeconds", cfg.frequencyCapSeconds, 0, 3600, "");
    readNumber(doc, "closeButtonSeconds", cfg.closeButtonSeconds, 0, 5, "");
    if (const json* g = section(doc, "newInstallGrace"))
        readString(*g, "untilSavedKey", cfg.graceUntilSavedKey, "newInstallGrace");
    if (const json* a = section(doc, "networkA")) {
        NetworkAIds& ids = cfg.networkA;
        readString(*a, "appId", ids.appId, "networkA");
        readString(*a, "bannerId", ids.bannerId, "networkA");
        readString(*a, "interstitialId", ids.interstitialId, "networkA");
        readString(*a, "rewardedId", ids.rewardedId, "networkA");
        readString(*a, "rewardedInterstitialId", ids.rewardedInterstitialId, "networkA");
        // Read into a local first, so a malformed id never reaches the configuration. An empty or
        // absent one passes without a complaint.
        std::string device;
        readString(*a, "testDeviceId", device, "networkA");
        if (!device.empty() && !isTestDeviceId(device))
            complain("networkA.testDeviceId", "is not 32 upper-case hexadecimal digits");
        else ids.testDeviceId = device;
        readFormats(*a, AdNetwork::A, cfg, "networkA");
    }
    if (const json* b = section(doc, "networkB")) {
        readString(*b, "bannerId", cfg.networkB.bannerId, "networkB");
        readString(*b, "interstitialId", cfg.networkB.interstitialId, "networkB");
        readFormats(*b, AdNetwork::B, cfg, "networkB");
    }
    if (const json* c = section(doc, "networkC")) {
        NetworkCIds& ids = cfg.networkC;
        readString(*c, "gameId", ids.gameId, "networkC");
        if (c->contains("testMode")) {
            // Only a real boolean is taken: 1 or "true" in quotes is logged and testMode stays
            // true.
            if ((*c)["testMode"].is_boolean()) ids.testMode = (*c)["testMode"].get<bool>();
            else complain("networkC.testMode", "is not true or false");
        }
        readString(*c, "videoPlacement", ids.videoPlacement, "networkC");
        readString(*c, "rewardedVideoPlacement", ids.rewardedVideoPlacement, "networkC");
        readFormats(*c, AdNetwork::C, cfg, "networkC");
    }
    return cfg;
}

const AdConfig& shippedAdConfig() {
    // The file is read at the first call, and the returned reference stays valid until the
    // program's statics are destroyed.
    static const AdConfig cfg = parseAdConfig(Assets::readText("config/ads.json"));
    return cfg;
}

// Banners and interstitials come from A and B, the two rewarded kinds from A alone, and both video
// kinds from C alone.
bool servesFormat(AdNetwork n, AdFormat f) {
    switch (n) {
    case AdNetwork::A:
        return f == AdFormat::Banner || f == AdFormat::Interstitial || f == AdFormat::Rewarded ||
            f == AdFormat::RewardedInterstitial;
    case AdNetwork::B: return f == AdFormat::Banner || f == AdFormat::Interstitial;
    case AdNetwork::C: return f == AdFormat::Video || f == AdFormat::RewardedVideo;
    }
    // Reached only by a value that is none of the enumerators, such as a cast from a bad integer.
    return false;
}

const char* adNetworkName(AdNetwork n) {
    switch (n) {
    case AdNetwork::A: return "networkA";
    case AdNetwork::B: return "networkB";
    case AdNetwork::C: return "networkC";
    }
    return "network";
}

// For display: the overlay prints it on showings and banner strips.
const char* adNetworkTitle(AdNetwork n) {
    switch (n) {
    case AdNetwork::A: return "Network A";
    case AdNetwork::B: return "Network B";
    case AdNetwork::C: return "Network C";
    }
    return "Network";
}

// These names are also the keys under "formats" in ads.json, so changing one here makes the file's
// entry of the old name unknown and its settings fall back to the defaults.
const char* adFormatName(AdFormat f) {
    switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::Video: return "video";
    case AdFormat::RewardedVideo: return "rewardedVideo";
    }
    return "format";
}

}  // namespace curbside
