/*
 * Serves every text from one table, built on the first lookup: the environment gives a language,
 * the built-in English fills the table, and a translation file, if there is one, overwrites
 * entries by id. tr reads that table and adds unknown ids to it as it meets them; trFill works on
 * a copy of what tr returns. useTranslation replaces the whole table later on.
 */
#include "content/Strings.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/host/Assets.h"

namespace curbside::content {

namespace {

// These ids are the full set a translation can fill, because build skips a key that isn't here.
// The vector is filled during static initialisation, so tr must not be called from another source
// file's static initialiser, which may run first.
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
    {"LevelTitle", "SELECT LEVEL"},
    {"LevelBackButton", "BACK"},
    {"LevelHint", "Finish a level to unlock the next one"},
    {"SettingsTitle", "SETTINGS"},
    {"SoundLabel", "SOUND"},
    {"MusicLabel", "MUSIC"},
    {"PaletteLabel", "COLOURS"},
    {"SettingsBackButton", "DONE"},
    {"ControlsPageTitle", "CONTROLS"},
    {"ControlsPageHint", "Change them in ~/.config/curbside/input.json (see the README)"},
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
    {"FailRestartButton", "RETRY"},
    {"FailMainMenuButton", "MENU"},
    {"CompleteTitle", "LEVEL COMPLETE!"},
    {"CompleteReward", "+500 CASH"},
    {"StarsTimeLeft", "LEFT"},
    {"StarsNoBumps", "NO BUMPS"},
    {"StarsOneBump", "1 BUMP"},
    {"StarsBumps", "BUMPS"},
    {"StarsBest", "BEST"},
    {"StarsOneStar", "STAR"},
    {"StarsStars", "STARS"},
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
    {"CrossPromotionTitle", "MORE GAMES"},
    {"PromoCaption", "FEATURED GAME"},
    {"PromoFeatured", "Featured:"},
    {"PromoCardText", "Free to play, from the makers of Curbside"},
    {"PromoCardGetButton", "GET IT"},
    {"MoreAppsButton", "ALL OUR GAMES"},
};

struct Table {
    // The transparent comparator lets find take a string_view without building a string for each
    // lookup.
    std::map<std::string, std::string, std::less<>> text;
    std::set<std::string, std::less<>> warned;
};

Table build(std::string_view translation, std::string_view source) {
    Table t;
    // English goes in first and is copied into owned strings, so an id the translation leaves out
    // already has its text, and every early return below still hands back a full table.
    for (auto& [id, s] : kEnglish) t.text[std::string(id)] = std::string(s);
    if (translation.empty()) return t;
    // The last argument turns exceptions off: malformed JSON gives a discarded value, which is not
    // an object, so a syntax error and a top-level array both end in the warning below.
    nlohmann::json j = nlohmann::json::parse(translation.begin(), translation.end(), nullptr, false);
    if (!j.is_object()) {
        Log::warning("strings " + std::string(source) + ": not a JSON object of id to text; English kept");
        return t;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto found = t.text.find(it.key());
        // Only ids already in the table are accepted. {"PlayButton": "LOS"} replaces PLAY, while
        // {"PlayButton": 5} or an unlisted id is skipped and the remaining entries still apply.
        if (found == t.text.end() || !it.value().is_string()) {
            Log::warning("strings " + std::string(source) + ": \"" + it.key() + "\" is not a text id with a text; skipped");
            continue;
        }
        found->second = it.value().get<std::string>();
    }
    return t;
}

// The player's language from the usual variables: "de_DE.UTF-8" -> "de".
std::string language() {
    // The order is the priority. A variable that is unset, empty or doesn't start with two letters
    // passes the choice on to the next one.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        // These locales settle the matter at once: with LC_ALL=C and LANG=de_DE.UTF-8 the result
        // is English, and LANG is not looked at.
        if (s == "C" || s.rfind("C.", 0) == 0 || s == "POSIX") return "en";
        // The casts matter because isalpha is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes. Case is kept, so "DE" would look for DE.json.
        if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
            std::isalpha(static_cast<unsigned char>(s[1])))
            return s.substr(0, 2);
    }
    return "en";
}

Table& table() {
    // A function-local static, so the language is read once, on first use; changing the
    // environment afterwards has no effect.
    static Table t = [] {
        std::string lang = language();
        // English never looks for a file, so a strings/en.json would not be read.
        if (lang == "en") return build({}, {});
        std::filesystem::path p = Assets::root() / "strings" / (lang + ".json");
        // With the error code, a file system failure doesn't throw but counts as no file, and the
        // game carries on in English without a warning.
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) return build({}, {});
        // The text is read by its path under the assets root; the full path p only names the file
        // in warnings.
        return build(Assets::readText("strings/" + lang + ".json"), p.string());
    }();
    return t;
}

} // namespace

// The reference points into the map, whose entries stay put when others are added. It holds until
// useTranslation replaces the table, so copy the text if it must last longer.
const std::string& tr(std::string_view id) {
    Table& t = table();
    if (auto it = t.text.find(id); it != t.text.end()) return it->second;
    // The id is then stored as its own text, which gives the function something to return by
    // reference and lets the next lookup of that id succeed above.
    if (t.warned.insert(std::string(id)).second) Log::warning("no text with id \"" + std::string(id) + "\"");
    // Shown as its id, so the gap is visible and the screen still works.
    return t.text.emplace(std::string(id), std::string(id)).first->second;
}

std::string trFill(std::string_view id, std::initializer_list<std::string> values) {
    std::string s = tr(id);
    // Searching resumes after each inserted value, so a "{}" inside a value is never taken for a
    // placeholder. "Buy the {} for ${}?" with "Comet GT" and "900" gives "Buy the Comet GT for
    // $900?". With too few values the remaining "{}" stay in the text.
    size_t from = 0;
    for (const std::string& v : values) {
        const size_t at = s.find("{}", from);
        if (at == std::string::npos) {
            // No placeholder is left, so the value is appended: "LOW" with "5" gives "LOW 5".
            // Moving from to the end sends later values the same way.
            s += " " + v;
            from = s.size();
        } else {
            s.replace(at, 2, v);
            from = at + v.size();
        }
    }
    return s;
}

namespace strings {

const std::vector<std::pair<std::string_view, std::string_view>>& english() { return kEnglish; }

// The new table replaces the old one whole, including ids that tr had added and the record of
// warnings, so nothing from an earlier translation remains.
void useTranslation(std::string_view json, std::string_view source) { table() = build(json, source); }

} // namespace strings

} // namespace curbside::content
