/*
 * Keeps the player's settings as JSON in one file and as one shared object in memory. load()
 * checks and reads the file and hands its text to fromJson(), which fills current(); save() writes
 * current() back through toJson(). The read helpers leave a field alone when its key is absent or
 * its value bad, and add each complaint to one string, so a single log line names them all. A new
 * field needs a place in both toJson() and fromJson().
 */
#include "platform/host/UserSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace curbside {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A settings file is a few hundred bytes; anything much bigger is not one.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

// These words must match the table in fromJson(), or a saved choice would be refused when read
// back.
const char* qualityName(QualityChoice q) {
    return q == QualityChoice::Low ? "low" : q == QualityChoice::High ? "high" : "auto";
}
const char* controlsName(OnScreenControls c) {
    return c == OnScreenControls::OnTouch ? "touch" : c == OnScreenControls::Hidden ? "hidden" : "shown";
}

template <class T>
void readInt(const json& j, const char* key, T& out, int lo, int hi, std::string& error) {
    if (!j.contains(key)) return;
    // The range is tested as long long, before the narrowing cast: 4294967297 is refused instead
    // of turning into 1. A number written as 80.0 is a float to the parser and is refused too.
    if (!j[key].is_number_integer() || j[key].get<long long>() < lo || j[key].get<long long>() > hi) {
        error += std::string(error.empty() ? "" : "; ") + key + " wants a whole number from " + std::to_string(lo) +
            " to " + std::to_string(hi);
        return;
    }
    out = static_cast<T>(j[key].get<long long>());
}

void readBool(const json& j, const char* key, bool& out, std::string& error) {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean()) {
        error += std::string(error.empty() ? "" : "; ") + key + " wants true or false";
        return;
    }
    out = j[key].get<bool>();
}

template <class E, size_t N>
void readWord(const json& j, const char* key, E& out, const std::pair<const char*, E> (&words)[N], std::string& error) {
    if (!j.contains(key)) return;
    // A value that is no string skips the search and gets the same message as an unknown word.
    if (j[key].is_string())
        for (auto& [word, value] : words)
            if (j[key].get<std::string>() == word) {
                out = value;
                return;
            }
    std::string all;
    for (auto& [word, value] : words) all += std::string(all.empty() ? "" : ", ") + word;
    error += std::string(error.empty() ? "" : "; ") + key + " wants one of " + all;
}

}  // namespace

UserSettings& UserSettings::current() {
    static UserSettings s;
    return s;
}

fs::path configFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "curbside";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "curbside";
    return {};
}

fs::path UserSettings::file() {
    const fs::path dir = configFolder();
    // An empty folder is passed on as it is; joined with the name it would point to a
    // settings.json in the working directory.
    return dir.empty() ? dir : dir / "settings.json";
}

std::string UserSettings::toJson(const UserSettings& s) {
    json j = {{"fullscreen", s.fullscreen},
              {"vsync", s.vsync},
              {"quality", qualityName(s.quality)},
              {"textSize", s.textSize},
              {"musicVolume", s.musicVolume},
              {"effectsVolume", s.effectsVolume},
              {"onScreenControls", controlsName(s.onScreenControls)}};
    // Left out while no size has been chosen, because fromJson() refuses a width under 320 or a
    // height under 240.
    if (s.windowWidth > 0 && s.windowHeight > 0) j["window"] = {s.windowWidth, s.windowHeight};
    return j.dump(2) + "\n";
}

bool UserSettings::fromJson(const std::string& text, UserSettings& s, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which is no object, so
    // it ends in the same error as a top-level array.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Starting from a copy gives absent fields the caller's values. The error string must come in
    // empty, since the result is judged by it.
    UserSettings read = s;
    readBool(j, "fullscreen", read.fullscreen, error);
    readBool(j, "vsync", read.vsync, error);
    // textScale() indexes kTextScales unchecked, so this range, 0 to 3, is what keeps a step from
    // the file inside the table.
    readInt(j, "textSize", read.textSize, 0, kTextSteps - 1, error);
    readInt(j, "musicVolume", read.musicVolume, 0, 100, error);
    readInt(j, "effectsVolume", read.effectsVolume, 0, 100, error);
    const std::pair<const char*, QualityChoice> qualities[] = {
        {"auto", QualityChoice::Auto}, {"low", QualityChoice::Low}, {"high", QualityChoice::High}};
    readWord(j, "quality", read.quality, qualities, error);
    const std::pair<const char*, OnScreenControls> controls[] = {
        {"shown", OnScreenControls::Shown}, {"touch", OnScreenControls::OnTouch}, {"hidden", OnScreenControls::Hidden}};
    readWord(j, "onScreenControls", read.onScreenControls, controls, error);
    if (j.contains("window")) {
        const json& w = j["window"];
        // Both numbers are checked before either is stored, so a bad height never leaves a new
        // width beside an old height.
        if (w.is_array() && w.size() == 2 && w[0].is_number_integer() && w[1].is_number_integer() &&
            w[0].get<long long>() >= 320 && w[0].get<long long>() <= 16384 && w[1].get<long long>() >= 240 &&
            w[1].get<long long>() <= 16384) {
            read.windowWidth = w[0].get<int>();
            read.windowHeight = w[1].get<int>();
        } else {
            error += std::string(error.empty() ? "" : "; ") + "window wants [width, height] in pixels";
        }
    }
    // Good fields are taken even when others were refused. From {"vsync": 1, "musicVolume": 40}
    // the volume becomes 40, vsync stays as it was, and the result is false with a message about
    // vsync.
    s = read;
    return error.empty();
}

void UserSettings::load() {
    const fs::path p = file();
    std::error_code ec;
    // No file is the normal state before the first save, so it passes without a log line.
    if (p.empty() || !fs::exists(p, ec)) return;
    // On an error file_size() returns the largest possible value, so a file whose size cannot be
    // told is turned away here as well.
    if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) > kMaxBytes) {
        Log::warning("settings " + p.string() +
                     ": not a settings file (a regular file of at most 64 KB); defaults used");
        return;
    }
    const FileRead text = readRegularFile(p, kMaxBytes);
    if (!text) {
        Log::warning("settings " + p.string() + ": " + text.error + "; defaults used");
        return;
    }
    std::string error;
    // A warning here does not mean the file was dropped: its valid fields are already in
    // current().
    if (!fromJson(text.bytes, current(), error)) Log::warning("settings " + p.string() + ": " + error);
}

bool UserSettings::save() {
    const fs::path p = file();
    if (p.empty()) {
        Log::warning("settings not saved: neither XDG_CONFIG_HOME nor HOME is set");
        return false;
    }
    if (std::string why; !replaceWholeFile(p, toJson(current()), why)) {
        Log::warning("settings not saved: " + why);
        return false;
    }
    return true;
}

}  // namespace curbside
