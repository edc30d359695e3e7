#include "platform/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/input/KeyNames.h"

namespace curbside {

namespace {

std::vector<int> codes(std::initializer_list<const char*> names) {
    std::vector<int> out;
    for (const char* n : names) out.push_back(KeyNames::code(n));
    return out;
}

struct Reader {
    std::string source;
    void warn(const std::string& what) const { Log::warning("input settings " + source + ": " + what); }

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
        if (out.empty()) return std::nullopt;
        return out;
    }

    void axisKeys(const nlohmann::json& j, const std::string& where, AxisKeys& target, const char* negName,
                  const char* posName) const {
        if (!j.is_object()) {
            warn(where + " should be an object; ignored");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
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
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < lo || j.get<double>() > hi) {
            std::ostringstream s;
            s << where << " should be a number from " << lo << " to " << hi << "; ignored";
            warn(s.str());
            return;
        }
        target = j.get<float>();
    }
};

} // namespace

InputBindings::InputBindings() {
    axes["Vertical"] = {codes({"Up", "W"}), codes({"Down", "S"})};
    axes["Horizontal"] = {codes({"Right", "D"}), codes({"Left", "A"})};
    buttons["Jump"] = codes({"Space"});
    buttons["Back"] = codes({"Escape"});
    tilt = {codes({"E"}), codes({"Q"})};
}

const std::vector<std::string>& InputBindings::axisNames() {
    static const std::vector<std::string> names{"Vertical", "Horizontal"};
    return names;
}

const std::vector<std::string>& InputBindings::buttonNames() {
    static const std::vector<std::string> names{"Jump", "Back"};
    return names;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // nothing remapped yet
    std::string text;
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        Log::warning("input settings " + path + ": larger than " + std::to_string(kMaxFileBytes) +
                     " bytes; not read, default keys kept");
        return false;
    }
    return loadText(text, path);
}

bool InputBindings::loadText(std::string_view text, std::string_view source) {
    Reader r{std::string(source)};
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        r.warn("not valid JSON; default keys kept");
        return false;
    }
    if (!root.is_object()) {
        r.warn("should hold a JSON object; default keys kept");
        return false;
    }
    // Work on a copy so a half-read file cannot leave an action half-bound.
    InputBindings next = *this;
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
            if (!v.is_object()) {
                r.warn("\"buttons\" should be an object; ignored");
                continue;
            }
            for (auto b = v.begin(); b != v.end(); ++b) {
                auto found = next.buttons.find(b.key());
                if (found == next.buttons.end()) {
                    r.warn("unknown button \"" + b.key() + "\"; ignored");
                    continue;
                }
                if (auto keys = r.keys(b.value(), "buttons." + b.key())) found->second = *keys;
            }
        } else if (k == "tilt") {
            r.axisKeys(v, "tilt", next.tilt, "left", "right");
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
    return true;
}

} // namespace curbside
