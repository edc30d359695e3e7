/*
 * Finds screen texts by id in the player's language, with English underneath. The first lookup
 * builds one shared table: localeCandidates() lists the locales the environment asks for, the
 * first with a file under strings/ is chosen, and apply() lays its files over the English texts.
 * tr() and trCount() then read that table, and fillPlaceholders() puts figures into what they
 * find. useTranslation() replaces the table as a whole.
 */
#include "content/Strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/host/Assets.h"

namespace curbside::content {

namespace {

// These ids, with the plural ones below, are all that a translation can set; apply() skips others.
// The order is kept by templateJson(). A "{}" marks where trFill() puts a value, so removing one
// here moves that value to the end of the text.
const std::vector<std::pair<std::string_view, std::string_view>> kEnglish = {
    {"Title", "CURBSIDE"},
    {"Subtitle", "PICK UP  \xc2\xb7  PARK  \xc2\xb7  DROP OFF"},
    {"PlayButton", "PLAY"},
    {"SettingsButton", "SETTINGS"},
    {"RateButton", "RATE US"},
    {"MoreGamesButton", "MORE GAMES"},
    {"ExitButton", "EXIT"},
    {"ShareButton", "SHARE"},
    {"PromoTitle", "TRY OUR OTHER GAMES"},
    {"GarageTitle", "GARAGE"},
    {"GarageBackButton", "BACK"},
    {"PriceLabel", "PRICE"},
    {"BuyButton", "BUY"},
    {"GarageSelectButton", "SELECT"},
    {"TestDriveButton", "TEST DRIVE"},
    {"YardTitle", "TEST DRIVE: {}"},
    {"YardHint", "Arrow keys or W A S D to drive, Space for the handbrake"},
    {"YardBackButton", "BACK"},
    {"LevelTitle", "SELECT LEVEL"},
    {"LevelBackButton", "BACK"},
    {"LevelHint", "Finish a level to unlock the next one"},
    {"SettingsTitle", "SETTINGS"},
    {"SoundLabel", "SOUND"},
    {"MusicLabel", "MUSIC"},
    {"PaletteLabel", "COLOURS"},
    {"SettingsBackButton", "DONE"},
    {"ControlsPageTitle", "CONTROLS"},
    {"ControlsPageHint", "Keys and buttons can be changed in {}"},
    {"ControlsPageHintNoFile", "Keys and buttons are the game's own here"},
    {"RemapPressKey", "PRESS A KEY (ESC KEEPS IT)"},
    {"RemapPressLeft", "PRESS THE KEY FOR LEFT"},
    {"RemapPressRight", "PRESS THE KEY FOR RIGHT"},
    {"RemapPressButton", "PRESS A PAD BUTTON"},
    {"ControlsBackButton", "BACK"},
    {"ControlsButton", "CONTROLS"},
    {"ClaimTitle", "WELCOME GIFT!"},
    {"ClaimText", "100 cash to start your driving career"},
    {"ClaimButton", "CLAIM 100"},
    {"QuitTitle", "Leave the game?"},
    {"QuitYesButton", "YES"},
    {"QuitNoButton", "NO"},
    {"LoadingTitle", "LOADING..."},
    {"LoadingTip", "Tip: the pick-up gauge fills only while the whole vehicle is inside the zone"},
    {"FuelLabel", "FUEL"},
    {"CashSign", "CASH"},
    {"ParkGaugeCaption", "PARKING... HOLD STILL"},
    {"EngineStartingText", "ENGINE STARTING..."},
    {"ParkFitAligned", "ALIGNED {}%"},
    {"ParkFitMoveLeft", "MOVE LEFT"},
    {"ParkFitMoveRight", "MOVE RIGHT"},
    {"ParkFitFurtherIn", "FURTHER IN"},
    {"ParkFitBackALittle", "BACK A LITTLE"},
    {"ParkFitStraighten", "STRAIGHTEN UP"},
    {"ParkFitHold", "HOLD IT THERE"},
    {"GuideDistance", "{} m"},
    {"FuelLowText", "LOW"},
    {"FuelButton", "+ FUEL"},
    {"ControlsTitle", "HOW DO YOU WANT TO STEER?"},
    {"ControlsHint", "Pick up the passenger and drive them to the drop-off"},
    {"PauseTitle", "PAUSED"},
    {"ResumeButton", "RESUME"},
    {"PauseRestartButton", "RESTART"},
    {"PauseMainMenuButton", "MENU"},
    {"SteeringLabel", "Steering"},
    {"FailedTitle", "LEVEL FAILED"},
    {"FailedText", "The passenger is still waiting. Try again!"},
    {"FailedTimeTitle", "OUT OF TIME"},
    {"FailedTimeText", "The fuel ran out before the drop-off."},
    {"FailedWaterTitle", "IN THE WATER"},
    {"FailedWaterText", "Cars sink: keep out of the water."},
    {"FailedOffWorldTitle", "OFF THE WORLD"},
    {"FailedOffWorldText", "You drove off the edge of the town."},
    {"FailRestartButton", "RETRY"},
    {"FailMainMenuButton", "MENU"},
    {"CompleteTitle", "LEVEL COMPLETE!"},
    {"CompleteReward", "+500 CASH"},
    {"StarsTimeLeft", "LEFT"},
    {"StarsNoBumps", "NO BUMPS"},
    {"StarsBest", "BEST"},
    {"NextButton", "NEXT"},
    {"CompleteRestartButton", "REPLAY"},
    {"CompleteMainMenuButton", "MENU"},
    {"MoreGamesLabel", "More games"},
    {"RateTitle", "Enjoying the ride?"},
    {"RateText", "Rate us five stars!"},
    {"RateYes", "RATE NOW"},
    {"RateNo", "NOT NOW"},
    {"LoadingTip2", "Tip: park with the whole vehicle inside the lines to fill the gauge"},
    {"CameraButton", "VIEW"},
    {"SteerButtons", "BUTTONS"},
    {"SteerButtonsHint", "left / right"},
    {"SteerTilt", "TILT"},
    {"SteerTiltHint", "tilt the device"},
    {"SteerWheel", "WHEEL"},
    {"SteerWheelHint", "steering wheel"},
    {"OptionButtons", "BUTTONS"},
    {"OptionTilt", "TILT"},
    {"OptionWheel", "WHEEL"},
    {"LevelLockText", "LEVEL"},
    {"LevelUnavailable", "UNAVAILABLE"},
    {"SwitchOn", "ON"},
    {"SwitchOff", "OFF"},
    {"PaletteSafe", "SAFE"},
    {"PaletteStandard", "STANDARD"},
    {"SensorsLabel", "Parking sensors"},
    {"TrafficLabel", "TRAFFIC"},
    {"ControlsAccelerate", "Accelerate"},
    {"ControlsAcceleratePad", "Right trigger, left stick up"},
    {"ControlsBrake", "Brake / reverse"},
    {"ControlsBrakePad", "Left trigger, left stick down"},
    {"ControlsSteer", "Steer"},
    {"ControlsSteerPad", "Left stick"},
    {"ControlsTilt", "Tilt"},
    {"ControlsTiltPad", "Right stick"},
    {"ControlsJump", "Handbrake"},
    {"ControlsView", "Change view"},
    {"ControlsPause", "Pause / resume"},
    {"ControlsBack", "Back"},
    {"ControlsMenuUp", "Menu up"},
    {"ControlsMenuDown", "Menu down"},
    {"ControlsMenuLeft", "Menu left"},
    {"ControlsMenuRight", "Menu right"},
    {"ControlsMenuSelect", "Menu select"},
    {"ControlsDpad", "D-pad"},
    {"StatSpeed", "SPEED"},
    {"StatHandling", "HANDLING"},
    {"StatAcceleration", "ACCEL."},
    {"FigureTopSpeed", "{} km/h"},
    {"FigureTurningCircle", "{} m turn"},
    {"FigureZeroTo50", "0-50 {} s"},
    {"PriceOwned", "OWNED"},
    {"BuyQuestion", "Buy the {} for ${}?"},
    {"BuyThisVehicle", "this vehicle"},
    {"LevelCaption", "LEVEL"},
    {"LevelCardTitle", "LEVEL {} · {}"},
    {"CrossPromotionTitle", "MORE GAMES"},
    {"PromoCaption", "FEATURED GAME"},
    {"PromoFeatured", "Featured:"},
    {"PromoCardText", "Free to play, from the makers of Curbside"},
    {"PromoCardGetButton", "GET IT"},
    {"MoreAppsButton", "ALL OUR GAMES"},
    // The page of display, volume and on-screen control settings.
    {"DisplaySettingsButton", "MORE"},
    {"DisplaySettingsTitle", "DISPLAY, SOUND AND CONTROLS"},
    {"FullscreenLabel", "Fullscreen"},
    {"WindowSizeLabel", "Window size"},
    {"VsyncLabel", "Vsync"},
    {"QualityLabel", "Quality"},
    {"QualityAuto", "AUTO"},
    {"QualityLow", "LOW"},
    {"QualityHigh", "HIGH"},
    {"TextSizeLabel", "Text size"},
    {"TextSize0", "SMALL"},
    {"TextSize1", "NORMAL"},
    {"TextSize2", "LARGE"},
    {"TextSize3", "LARGEST"},
    {"MusicVolumeLabel", "Music volume"},
    {"EffectsVolumeLabel", "Effects volume"},
    {"OnScreenControlsLabel", "On-screen pedals"},
    {"OnScreenAuto", "ON TOUCH"},
    {"OnScreenShown", "ALWAYS"},
    {"OnScreenHidden", "NEVER"},
    // The garage's messages: menu.json sets them in English, a translation names them here.
    {"MenuNotEnoughCash", "Not enough cash! Finish levels to earn more."},
    {"MenuNotOwned", "Buy this vehicle first!"},
    {"MenuSelectVehicle", "Select a vehicle"},
};

// Texts that name a count, in English's two forms; a translation gives the forms its language has.
struct PluralEntry {
    // `one` and `other` become the plural categories of the same names in english().
    std::string_view id, one, other;
};
// An id belongs either here or in kEnglish: apply() expects a string for the ids there and an
// object of forms for these.
const std::vector<PluralEntry> kEnglishPlurals = {
    {"StarsBumpCount", "{0} BUMP", "{0} BUMPS"},
    {"StarsStarCount", "{0} STAR", "{0} STARS"},
};

// The forms a count can take, as the usual plural categories name them.
constexpr std::string_view kCategories[] = {"zero", "one", "two", "few", "many", "other"};

// The texts in use: a copy of the English ones with a translation laid over it. The maps compare
// with std::less<> so that a string_view can be looked up without making a string first.
struct Table {
    std::map<std::string, std::string, std::less<>> text;
    // Id to category to text. Each id has an "other" form, which trCount() relies on.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> plural;
    std::string language = "en";                    ///< whose plural rules pick the form
    std::set<std::string, std::less<>> translated;  ///< ids a translation gave
    // Ids that tr() has already reported as having no text.
    std::set<std::string, std::less<>> warned;
};

// A fresh copy each time, so a translation is laid over clean English and never over an earlier
// translation.
Table english() {
    Table t;
    for (auto& [id, s] : kEnglish) t.text[std::string(id)] = std::string(s);
    for (const PluralEntry& p : kEnglishPlurals)
        t.plural[std::string(p.id)] = {{"one", std::string(p.one)}, {"other", std::string(p.other)}};
    return t;
}

// Filters the forms in apply(). A misspelt "others" is dropped, and if that leaves no "other" the
// whole entry is skipped and the English forms stay.
bool isCategory(std::string_view c) {
    return std::find(std::begin(kCategories), std::end(kCategories), c) != std::end(kCategories);
}

// Lays one translation file over `t`. Bad entries are named and skipped, so the rest still applies.
void apply(Table& t, std::string_view translation, std::string_view source) {
    // With exceptions off, a syntax error gives a discarded value. That is not an object either,
    // so one check covers both cases.
    nlohmann::json j = nlohmann::json::parse(translation.begin(), translation.end(), nullptr, false);
    if (!j.is_object()) {
        Log::warning("strings " + std::string(source) + ": not a JSON object of id to text; English kept");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& id = it.key();
        // Only an id already in the table is overwritten, so a file cannot add ids. A plural id is
        // not found here and goes on to the next test.
        if (auto found = t.text.find(id); found != t.text.end() && it.value().is_string()) {
            found->second = it.value().get<std::string>();
            t.translated.insert(id);
            continue;
        }
        if (auto found = t.plural.find(id); found != t.plural.end() && it.value().is_object()) {
            // The forms replace the English ones as a set. Merging them could leave an English
            // "one" standing among translated forms.
            std::map<std::string, std::string, std::less<>> forms;
            for (auto f = it.value().begin(); f != it.value().end(); ++f)
                if (isCategory(f.key()) && f.value().is_string()) forms[f.key()] = f.value().get<std::string>();
            // "other" is required because trCount() falls back to it when a count's own form is
            // not given.
            if (forms.count("other")) {
                found->second = std::move(forms);
                t.translated.insert(id);
                continue;
            }
        }
        Log::warning("strings " + std::string(source) + ": \"" + id + "\" is not a text id with a text; skipped");
    }
}

// An empty `translation` means plain English and no warning. `language` picks the plural rules
// only, not the texts.
Table build(std::string_view translation, std::string_view source, std::string language = "en") {
    Table t = english();
    t.language = std::move(language);
    if (!translation.empty()) apply(t, translation, source);
    return t;
}

// "pt_BR.UTF-8@euro" -> "pt_BR"; empty for the C locale and for what is not a locale name.
std::string localeName(std::string s) {
    // With no "." or "@" the search gives npos, and substr() then keeps the whole name.
    s = s.substr(0, s.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return {};
    // The name becomes part of a file name under strings/, so only letters, digits, "_" and "-"
    // may pass.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return {};
    return s;
}

// The reference is mutable on purpose: tr() adds missing ids to the table and useTranslation()
// assigns over it.
Table& table() {
    // Runs once, on the first call, so later changes to the environment or the files have no
    // effect. Locales are tried in order of preference: with "de" then "fr" wanted and only
    // fr.json there, the table is French.
    static Table t = [] {
        for (const std::string& locale : strings::localeCandidates()) {
            // The region's file goes over the language's: pt_BR.json over pt.json.
            const std::string lang = locale.substr(0, locale.find('_'));
            // The files to lay on, in order: for "pt_BR", pt.json and then pt_BR.json. A plain
            // "pt" gives the same name twice, and the comparison with the last entry keeps it from
            // being listed again.
            std::vector<std::string> files;
            for (const std::string& name : {lang, locale}) {
                // With an error code, a path that cannot be examined counts as no file instead of
                // throwing.
                std::error_code ec;
                if ((files.empty() || files.back() != name) &&
                    std::filesystem::is_regular_file(Assets::root() / "strings" / (name + ".json"), ec))
                    files.push_back(name);
            }
            if (files.empty()) continue;
            // The full locale is passed, not just the language, because category() treats pt_BR
            // differently from other Portuguese.
            Table built = build({}, {}, locale);
            // Each file overrides only the ids it names, so an id absent from pt_BR.json keeps the
            // text of pt.json, and one absent from both keeps the English.
            for (const std::string& name : files)
                apply(built, Assets::readText("strings/" + name + ".json"),
                      (Assets::root() / "strings" / (name + ".json")).string());
            return built;
        }
        // No locale was wanted, or none has a file: English texts with English plurals.
        return build({}, {});
    }();
    return t;
}

// Which plural form a count takes in `language`: the rules of the languages we and translators are
// likeliest to ship, and English's for the rest.
std::string_view category(std::string_view language, long n) {
    // The region is cut off for the rules that hold for a whole language; `language` stays whole
    // for the pt_BR test.
    const std::string_view lang = language.substr(0, language.find('_'));
    const long m10 = n % 10, m100 = n % 100;
    // Counts ending in 2 to 4, except those ending in 12 to 14: 22 and 104 are few, 12 and 113 are
    // not.
    const bool few = m10 >= 2 && m10 <= 4 && !(m100 >= 12 && m100 <= 14);
    // Only 1 itself is "one" in Polish, so 21 is "many"; under the next rule 21 is "one" and 11 is
    // "many".
    if (lang == "pl") return n == 1 ? "one" : few ? "few" : "many";
    if (lang == "ru" || lang == "uk" || lang == "be") return m10 == 1 && m100 != 11 ? "one" : few ? "few" : "many";
    // Here the number itself counts and not its last digit: 3 is "few" but 23 is "other".
    if (lang == "cs" || lang == "sk") return n == 1 ? "one" : n >= 2 && n <= 4 ? "few" : "other";
    if (lang == "fr" || language == "pt_BR") return n == 0 || n == 1 ? "one" : "other";
    if (lang == "ja" || lang == "zh" || lang == "ko" || lang == "tr" || lang == "vi") return "other";
    return n == 1 ? "one" : "other";
}

}  // namespace

// The reference points into the table. Adding other ids leaves it valid, since map nodes stay
// where they are, but useTranslation() replaces the table and ends it. A lookup may write to the
// table and takes no lock.
const std::string& tr(std::string_view id) {
    Table& t = table();
    if (auto it = t.text.find(id); it != t.text.end()) return it->second;
    if (t.warned.insert(std::string(id)).second) Log::warning("no text with id \"" + std::string(id) + "\"");
    // Shown as its id, so the gap is visible and the screen still works.
    return t.text.emplace(std::string(id), std::string(id)).first->second;
}

// Values go in by order: "BuyQuestion" with "Van" and "2500" gives "Buy the Van for $2500?".
std::string trFill(std::string_view id, std::initializer_list<std::string> values) {
    return fillPlaceholders(tr(id), values);
}

// Copies the text and swaps each "{}" or "{0}" for a value. Numbers let a translation change the
// order or repeat a value. Inserted values are not scanned again, so braces inside a value come
// out as they are.
std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string> values) {
    const std::vector<std::string> v(values);
    std::string out;
    size_t next = 0;  // the figure an unnumbered "{}" takes
    // Marks the values that found a place. The rest are added at the end, so "BUMPS" with 3 comes
    // out as "BUMPS 3".
    std::vector<bool> used(v.size(), false);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            // If no brace closes, "x" stands in for the content. It is neither empty nor a number,
            // so the "{" is copied as ordinary text.
            size_t close = text.find('}', i);
            std::string_view inside = close == std::string_view::npos ? "x" : text.substr(i + 1, close - i - 1);
            // Two digits at most, which also keeps std::stoi() within range.
            const bool numbered = !inside.empty() && inside.size() <= 2 &&
                std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; });
            // Only "{}" advances `next`, so in "{1} {}" with values a and b the result is "b a".
            // Anything that is not a placeholder gets v.size(), which the bounds test turns away,
            // as it does "{5}" with two values.
            const size_t which = inside.empty() ? next++ : numbered ? size_t(std::stoi(std::string(inside))) : v.size();
            if ((inside.empty() || numbered) && which < v.size()) {
                out += v[which];
                used[which] = true;
                // Continues from the closing brace, which the loop's own increment then steps
                // over.
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    // A text with no place for a figure still shows it, after a space.
    for (size_t k = 0; k < v.size(); ++k)
        if (!used[k]) out += " " + v[k];
    return out;
}

// Asks `translated` and not `text`, because the English table holds these ids too and its text
// would hide one set in the configuration.
std::string translatedOr(std::string_view id, std::string configured) {
    Table& t = table();
    if (t.translated.count(id)) return tr(id);
    return configured;
}

// Picks the form by the language's rule, then fills in the count. In English, 1 gives "1 BUMP" and
// 3 gives "3 BUMPS".
std::string trCount(std::string_view id, long n) {
    Table& t = table();
    auto it = t.plural.find(id);
    // An id without plural forms is treated as an ordinary text: the count goes into its
    // placeholder or after it.
    if (it == t.plural.end()) return fillPlaceholders(tr(id), {std::to_string(n)});
    const auto& forms = it->second;
    auto form = forms.find(category(t.language, n));
    // The language may call for a form the entry lacks. In Polish with untranslated forms, 5 asks
    // for "many" and gets the English "other", "5 BUMPS". That "other" is there because english()
    // sets it and apply() refuses forms without it.
    if (form == forms.end()) form = forms.find("other");
    return fillPlaceholders(form->second, {std::to_string(n)});
}

namespace strings {

// The constant list itself, whatever translation is in use; the english() further up builds a
// Table from it.
const std::vector<std::pair<std::string_view, std::string_view>>& english() { return kEnglish; }

// Starts again from English, so nothing of the previous translation remains. Empty `json` gives
// the English texts with the plural rules of `language`. References obtained from tr() before this
// call must not be used after it.
void useTranslation(std::string_view json, std::string_view source, std::string_view language) {
    table() = build(json, source, std::string(language));
}

std::vector<std::string> localeCandidates() {
    // $LANGUAGE lists languages in order; the locale itself is $LC_ALL, else $LC_MESSAGES, else $LANG.
    std::vector<std::string> out;
    // Drops empty and unusable names and keeps the first of any repeated one, so the order of
    // preference stands.
    auto add = [&](const std::string& raw) {
        std::string name = localeName(raw);
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    };
    // The first variable that is set and not empty decides, even if it names the C locale:
    // LC_ALL=C wins over LANG=de_DE.
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            locale = v;
            break;
        }
    // The C locale means untranslated, whatever $LANGUAGE says.
    if (!locale.empty() && localeName(locale).empty()) return {};
    if (const char* l = std::getenv("LANGUAGE"); l && *l) {
        std::string list = l;
        // The last entry has no colon, so std::min() takes the end of the list and `from` then
        // passes it, which ends the loop. "de:fr" adds "de" from 0 to 2 and "fr" from 3 to 5; an
        // empty entry, as in "de::fr", is dropped by add().
        for (size_t from = 0; from <= list.size();) {
            size_t colon = std::min(list.find(':', from), list.size());
            add(list.substr(from, colon - from));
            from = colon + 1;
        }
    }
    // Comes after the $LANGUAGE entries: LANGUAGE=fr with LANG=de_DE.UTF-8 gives "fr", then
    // "de_DE".
    add(locale);
    return out;
}

// Every text and plural form now in the table, run together without separators, so the result
// shows which characters occur but not where a text ends. Ids that tr() added for want of a text
// are included.
std::string allTexts() {
    Table& t = table();
    std::string all;
    for (const auto& [id, text] : t.text) all += text;
    for (const auto& [id, forms] : t.plural)
        for (const auto& [c, text] : forms) all += text;
    return all;
}

std::vector<std::string> pluralIds() {
    std::vector<std::string> ids;
    for (const PluralEntry& p : kEnglishPlurals) ids.emplace_back(p.id);
    return ids;
}

// Always the English texts, whatever translation is in use, in the shape apply() reads: a string
// for each text and an object of forms for each plural. The ordered JSON type keeps the order of
// kEnglish, where the plain one would sort by id.
std::string templateJson() {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [id, text] : kEnglish) j[std::string(id)] = std::string(text);
    for (const PluralEntry& p : kEnglishPlurals)
        j[std::string(p.id)] = {{"one", std::string(p.one)}, {"other", std::string(p.other)}};
    return j.dump(2) + "\n";
}

}  // namespace strings

}  // namespace curbside::content
