/*
 * Holds the default bindings and translates them to and from the player's JSON. The constructor
 * fills the tables, and loadText then lays a file over them: it parses the text, lets Reader check
 * each entry, collects the changes in a copy and assigns that copy at the end. Since entries are
 * looked up and not created, a file can change what an action is bound to but cannot add an
 * action. toJson walks the same name lists in the other direction, so the constructor's tables,
 * the name lists and the section names in loadText and toJson have to agree.
 */
#include "platform/input/InputBindings.h"

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/input/KeyNames.h"

namespace curbside {

namespace {

// Converts names to codes in the order given, which is also the order keysOf and toJson show them
// in. Unlike Reader::keys it does not test for unknown names, so it is meant for names KeyNames
// knows.
std::vector<int> codes(std::initializer_list<const char*> names) {
    std::vector<int> out;
    for (const char* n : names) out.push_back(KeyNames::code(n));
    return out;
}

// Checks one piece of the file at a time and writes to its target only once the piece has passed.
// A piece that fails costs a warning and leaves the target as it was, so callers need no error
// handling of their own.
struct Reader {
    std::string source;
    // Names and the path come from the player's file: shown escaped, on one line.
    void warn(const std::string& what) const { Log::warning(printable("input settings " + source + ": " + what, 400)); }

    // A list of key names; bad entries are skipped. nullopt when nothing usable
    // remained, so the caller keeps what it had rather than unbinding the action.
    std::optional<std::vector<int>> keys(const nlohmann::json& j, const std::string& where) const {
        if (!j.is_array()) {
            warn(where + " should be a list of key names; ignored");
            return std::nullopt;
        }
        std::vector<int> out;
        for (const auto& item : j) {
            if (!item.is_string()) {
                // dump() prints any JSON value, whereas get<std::string>() would throw on a number
                // or a list.
                warn(where + ": " + item.dump() + " is not a key name; ignored");
                continue;
            }
            int c = KeyNames::code(item.get<std::string>());
            if (c < 0) {
                warn("unknown key name \"" + item.get<std::string>() + "\" in " + where + "; ignored");
                continue;
            }
            out.push_back(c);
        }
        // ["W", "Bogus"] gives just W, while ["Bogus"] and [] both give nullopt, so the earlier
        // keys stay.
        if (out.empty()) return std::nullopt;
        return out;
    }

    // The same for gamepad button names.
    std::optional<std::vector<int>> padKeys(const nlohmann::json& j, const std::string& where) const {
        if (!j.is_array()) {
            warn(where + " should be a list of gamepad button names; ignored");
            return std::nullopt;
        }
        std::vector<int> out;
        for (const auto& item : j) {
            // An item that is not a string becomes -1 as well, so one warning serves both cases;
            // dump() can print either.
            int c = item.is_string() ? InputBindings::padCode(item.get<std::string>()) : -1;
            if (c < 0) {
                warn("unknown gamepad button " + item.dump() + " in " + where + "; ignored");
                continue;
            }
            out.push_back(c);
        }
        if (out.empty()) return std::nullopt;
        return out;
    }

    // "buttons" or "pad": button name to a list; unknown names and bad lists are skipped.
    template <class ReadList>
    void buttonTable(const nlohmann::json& v, const std::string& section,
                     std::map<std::string, std::vector<int>, std::less<>>& target, const std::string& unknownSuffix,
                     ReadList read) const {
        if (!v.is_object()) {
            warn("\"" + section + "\" should be an object; ignored");
            return;
        }
        for (auto b = v.begin(); b != v.end(); ++b) {
            // Looks the name up instead of using operator[], which would quietly create a button
            // for every misspelt name.
            auto found = target.find(b.key());
            if (found == target.end()) {
                warn("unknown button \"" + b.key() + "\"" + unknownSuffix + "; ignored");
                continue;
            }
            // A list replaces the earlier one entirely; it is not added to it. The caller's read
            // decides whether the entries are key names or gamepad button names.
            if (auto list = read(b.value(), section + "." + b.key())) found->second = *list;
        }
    }

    void axisKeys(const nlohmann::json& j, const std::string& where, AxisKeys& target, const char* negName,
                  const char* posName) const {
        if (!j.is_object()) {
            warn(where + " should be an object; ignored");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The two sides are handled separately, so a file that gives only one of them leaves
            // the other side's keys alone. The names are parameters because axes say "negative"
            // and "positive" where tilt says "left" and "right".
            if (it.key() == posName) {
                if (auto k = keys(it.value(), where + "." + posName)) target.positive = *k;
            } else if (it.key() == negName) {
                if (auto k = keys(it.value(), where + "." + negName)) target.negative = *k;
            } else {
                warn("unknown entry \"" + it.key() + "\" in " + where + "; ignored");
            }
        }
    }

    void number(const nlohmann::json& j, const std::string& where, float lo, float hi, float& target) const {
        // The type test must come first, because get<double>() throws on a value that is not a
        // number. A value outside the range is refused, not clamped: a sensitivity of 150 against
        // 0.1 to 100 leaves the earlier setting in place.
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < lo || j.get<double>() > hi) {
            std::ostringstream s;
            s << where << " should be a number from " << lo << " to " << hi << "; ignored";
            warn(s.str());
            return;
        }
        target = j.get<float>();
    }
};

std::vector<int> pad(std::initializer_list<SDL_GameControllerButton> list) {
    std::vector<int> out;
    for (SDL_GameControllerButton b : list) out.push_back(static_cast<int>(b));
    return out;
}

// Where a "not valid JSON" error sits, as an editor counts: line and column from 1.
std::string position(std::string_view text, size_t byte) {
    // The parser may report a position beyond the last character when the text ends too soon; the
    // limit keeps the loop inside the text.
    byte = std::min(byte, text.size());
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// nlohmann's own text after its "[json.exception...] parse error at ...: " preamble.
std::string reason(const char* what) {
    std::string w = what;
    size_t colon = w.find(": ");
    // Skips the colon and the space after it. A message without that pair, as for a number that
    // overflows, is returned whole.
    return colon == std::string::npos ? w : w.substr(colon + 2);
}

}  // namespace

// These entries fix the set of names a file may remap. Every name from axisNames() needs an entry
// in axes, and every name from buttonNames() one in both buttons and padButtons, because toJson
// reads them with at(), which throws on a missing key.
InputBindings::InputBindings() {
    using B = SDL_GameControllerButton;
    // The positive keys come first in AxisKeys, so Up and W give the positive direction here, and
    // Right and D on the next line.
    axes["Vertical"] = {codes({"Up", "W"}), codes({"Down", "S"})};
    axes["Horizontal"] = {codes({"Right", "D"}), codes({"Left", "A"})};
    buttons["Jump"] = codes({"Space"});
    buttons["Back"] = codes({"Escape"});
    buttons["View"] = codes({"C"});
    buttons["Pause"] = codes({"P"});
    buttons["MenuUp"] = codes({"Up"});
    buttons["MenuDown"] = codes({"Down"});
    buttons["MenuLeft"] = codes({"Left"});
    buttons["MenuRight"] = codes({"Right"});
    buttons["MenuSelect"] = codes({"Return", "Keypad Enter"});
    padButtons["Jump"] = pad({B::SDL_CONTROLLER_BUTTON_A});
    padButtons["Back"] = pad({B::SDL_CONTROLLER_BUTTON_B, B::SDL_CONTROLLER_BUTTON_BACK});
    padButtons["View"] = pad({B::SDL_CONTROLLER_BUTTON_Y});
    padButtons["Pause"] = pad({B::SDL_CONTROLLER_BUTTON_START});
    padButtons["MenuUp"] = pad({B::SDL_CONTROLLER_BUTTON_DPAD_UP});
    padButtons["MenuDown"] = pad({B::SDL_CONTROLLER_BUTTON_DPAD_DOWN});
    padButtons["MenuLeft"] = pad({B::SDL_CONTROLLER_BUTTON_DPAD_LEFT});
    padButtons["MenuRight"] = pad({B::SDL_CONTROLLER_BUTTON_DPAD_RIGHT});
    padButtons["MenuSelect"] = pad({B::SDL_CONTROLLER_BUTTON_A});
    // E is the positive side and Q the negative one, matching the right and left of the file's
    // tilt section.
    tilt = {codes({"E"}), codes({"Q"})};
}

const std::vector<std::string>& InputBindings::axisNames() {
    static const std::vector<std::string> names{"Vertical", "Horizontal"};
    return names;
}

// The order here also sets the order of the buttons in toJson's output, since buttonNames() is
// built from this list. A new action needs its default keys and pad buttons in the constructor
// too.
const std::vector<ActionInfo>& InputBindings::buttonActions() {
    static const std::vector<ActionInfo> actions{
        {"Jump", "Handbrake"},     {"View", "Change view"},     {"Pause", "Pause / resume"},
        {"Back", "Back"},          {"MenuUp", "Menu up"},       {"MenuDown", "Menu down"},
        {"MenuLeft", "Menu left"}, {"MenuRight", "Menu right"}, {"MenuSelect", "Menu select"},
    };
    return actions;
}

const std::vector<std::string>& InputBindings::buttonNames() {
    // Built once, on the first call, from buttonActions(), so the two lists cannot drift apart.
    // Callers may keep the reference, as the vector is static.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const ActionInfo& a : buttonActions()) out.push_back(a.name);
        return out;
    }();
    return names;
}

bool InputBindings::keyDoes(std::string_view name, int code) const {
    // The map's std::less<> allows a lookup by string_view without building a std::string. An
    // unknown name simply answers false.
    auto it = buttons.find(name);
    return it != buttons.end() && std::find(it->second.begin(), it->second.end(), code) != it->second.end();
}

bool InputBindings::padDoes(std::string_view name, int button) const {
    auto it = padButtons.find(name);
    return it != padButtons.end() && std::find(it->second.begin(), it->second.end(), button) != it->second.end();
}

std::string InputBindings::keysOf(std::string_view name) const {
    std::string s;
    // Only buttons are searched, so an axis name gives an empty string.
    if (auto it = buttons.find(name); it != buttons.end())
        for (int c : it->second) s += (s.empty() ? "" : ", ") + KeyNames::name(c);
    return s;
}

std::string InputBindings::padOf(std::string_view name) const {
    std::string s;
    // The separator goes in front of every name but the first: the default Back gives "b, back".
    if (auto it = padButtons.find(name); it != padButtons.end())
        for (int b : it->second) s += (s.empty() ? "" : ", ") + padName(b);
    return s;
}

int InputBindings::padCode(std::string_view name) {
    // Turns away empty and overlong names before the copy and the SDL call.
    if (name.empty() || name.size() > 32) return -1;
    // SDL wants a string ending in NUL, which a string_view does not promise, hence the copy.
    std::string copy(name);
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(copy.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

std::string InputBindings::padName(int button) {
    const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    // SDL returns null for a number that is no button, and a std::string must not be built from
    // null.
    return n ? n : "";
}

bool InputBindings::isAxis(std::string_view name) {
    for (const auto& n : axisNames())
        if (n == name) return true;
    return false;
}

bool InputBindings::isButton(std::string_view name) {
    for (const auto& n : buttonNames())
        if (n == name) return true;
    return false;
}

bool InputBindings::loadFile(const std::string& path) {
    if (path.empty()) return true;
    FileRead file = readRegularFile(path, kMaxFileBytes);
    if (file.missing) return true;  // nothing remapped yet
    // Reached when the path exists but could not be read within the limits. This object is
    // untouched, so the bindings in force stay as they were.
    if (!file) {
        Log::warning("input settings " + printable(path) + ": " + file.error + "; not read, default keys kept");
        return false;
    }
    return loadText(file.bytes, path);
}

std::string InputBindings::toJson() const {
    auto keyNames = [](const std::vector<int>& codes) {
        nlohmann::json list = nlohmann::json::array();
        for (int c : codes) list.push_back(KeyNames::name(c));
        return list;
    };
    // ordered_json keeps the sections in the order they are written here; plain json would sort
    // them by name.
    nlohmann::ordered_json j;
    for (const std::string& a : axisNames())
        j["axes"][a] = {{"positive", keyNames(axes.at(a).positive)}, {"negative", keyNames(axes.at(a).negative)}};
    for (const std::string& b : buttonNames()) j["buttons"][b] = keyNames(buttons.at(b));
    for (const std::string& b : buttonNames()) {
        nlohmann::json list = nlohmann::json::array();
        for (int c : padButtons.at(b)) list.push_back(padName(c));
        j["pad"][b] = list;
    }
    // Left is the negative side and right the positive one, the same pairing loadText passes to
    // axisKeys.
    j["tilt"] = {{"left", keyNames(tilt.negative)}, {"right", keyNames(tilt.positive)}};
    j["sticks"] = {{"steer", steerStick == Stick::Left ? "left" : "right"},
                   {"tilt", tiltStick == Stick::Left ? "left" : "right"}};
    j["sensitivity"] = sensitivity;
    j["gravity"] = gravity;
    j["deadZone"] = deadZone;
    return j.dump(2) + "\n";
}

bool InputBindings::loadText(std::string_view text, std::string_view source) {
    Reader r{std::string(source)};
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // This handler has to stand before the one for the base class exception, which would
        // otherwise take parse errors too and lose the byte offset that position() needs.
        Log::warning(printable("input settings " + std::string(source) + ":" + position(text, e.byte) +
                                   ": not valid JSON (" + reason(e.what()) + "); default keys kept",
                               400));
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for any type ("1e400") is thrown as out_of_range, not parse_error.
        Log::warning(printable(
            "input settings " + std::string(source) + ": not valid JSON (" + reason(e.what()) + "); default keys kept",
            400));
        return false;
    }
    // A list or a bare number is valid JSON too, but has no sections to read, so the whole file is
    // refused.
    if (!root.is_object()) {
        r.warn("should hold a JSON object; default keys kept");
        return false;
    }
    // Work on a copy so a half-read file cannot leave an action half-bound.
    InputBindings next = *this;
    // Each section is optional and starts from the present values, so loading a second file
    // changes only what that file mentions.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "axes") {
            if (!v.is_object()) {
                r.warn("\"axes\" should be an object; ignored");
                continue;
            }
            for (auto a = v.begin(); a != v.end(); ++a) {
                auto found = next.axes.find(a.key());
                if (found == next.axes.end()) {
                    r.warn("unknown axis \"" + a.key() + "\"; ignored");
                    continue;
                }
                r.axisKeys(a.value(), "axes." + a.key(), found->second, "negative", "positive");
            }
        } else if (k == "buttons") {
            // The lambda makes the shared table reader parse key names; the pad section below
            // passes one for gamepad button names.
            r.buttonTable(v, k, next.buttons, "",
                          [&](const nlohmann::json& j, const std::string& w) { return r.keys(j, w); });
        } else if (k == "pad") {
            r.buttonTable(v, k, next.padButtons, " in pad",
                          [&](const nlohmann::json& j, const std::string& w) { return r.padKeys(j, w); });
        } else if (k == "tilt") {
            r.axisKeys(v, "tilt", next.tilt, "left", "right");
        } else if (k == "sticks") {
            // Which stick steers and which leans: {"steer": "right", "tilt": "left"}.
            if (!v.is_object()) {
                r.warn("\"sticks\" should be an object; ignored");
                continue;
            }
            for (auto st = v.begin(); st != v.end(); ++st) {
                const bool steer = st.key() == "steer";
                // The tests run left to right: the entry's name, then that its value is a string,
                // then which string. Both {"steer": "up"} and {"lean": "left"} end in the warning,
                // and neither stick changes.
                if ((!steer && st.key() != "tilt") || !st.value().is_string() ||
                    (st.value() != "left" && st.value() != "right")) {
                    r.warn("sticks." + st.key() + " should be steer or tilt, \"left\" or \"right\"; ignored");
                    continue;
                }
                (steer ? next.steerStick : next.tiltStick) = st.value() == "left" ? Stick::Left : Stick::Right;
            }
        } else if (k == "sensitivity") {
            r.number(v, k, 0.1f, 100.0f, next.sensitivity);
        } else if (k == "gravity") {
            r.number(v, k, 0.1f, 100.0f, next.gravity);
        } else if (k == "deadZone") {
            r.number(v, k, 0.0f, 0.9f, next.deadZone);
        } else {
            r.warn("unknown entry \"" + k + "\"; ignored");
        }
    }
    *this = std::move(next);
    // True means the file was usable as a whole; single entries may still have been skipped with a
    // warning.
    return true;
}

}  // namespace curbside
