/*
 * Turns script text into a list of timed commands, then replays that list against the input system
 * as run time advances. load reads the file and hands its text to parse, which cuts it into lines,
 * strips comments, reads the stamp and leaves the rest to LineParser; the first error empties the
 * list. run walks the list with a cursor that only moves forward, so it has to be called again and
 * again with the current run time, and it relies on the stamps being in order. Clicks go through
 * one handler shared by all instances.
 */
#include "platform/input/ScriptedInput.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyNames.h"

namespace curbside {

namespace {

constexpr size_t kMaxLineLength = 1000;
// Engine time adds up float frame times; a stamp of 2.0 must not slip a frame.
constexpr double kStampTolerance = 1e-4;

// Built on first use, so it exists even if setClickHandler is called during static initialisation.
// Until one is set it is empty and tests false.
ScriptedInput::ClickHandler& clickHandler() {
    static ScriptedInput::ClickHandler handler;
    return handler;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view word(std::string_view& rest) {
    rest = trim(rest);
    size_t end = 0;
    while (end < rest.size() && !isSpace(rest[end])) ++end;
    std::string_view w = rest.substr(0, end);
    rest = trim(rest.substr(end));
    return w;
}

// Takes "+0.5" as 0.5 and "1e3" as 1000; words such as "nan" and "inf" fail the character check.
std::optional<double> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    // strtod rather than std::from_chars: the browser toolchain's library has
    // no floating-point from_chars. It would also take blanks, a second sign
    // and hex, so the text must look like a plain decimal number first.
    if (s.empty() || s.front() == '+' || s.find_first_not_of("0123456789.-eE+") != std::string_view::npos)
        return std::nullopt;
    // strtod needs a terminated string, and a view into the script has no terminator of its own.
    const std::string text(s);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't use, so "1.2.3" ends early and is refused.
    // "1e999" overflows to infinity and is refused too.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Script text shown in a message is escaped: the message reaches the terminal.
std::string quoted(std::string_view s) { return "\"" + printable(s, 80) + "\""; }

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    // Three names come out as "a, b or c", two as "a or b".
    for (size_t i = 0; i < names.size(); ++i) s += (i ? (i + 1 == names.size() ? " or " : ", ") : "") + names[i];
    return s;
}

// Parses what follows the stamp. `rest` shrinks as words are taken and `cmd` is filled along the
// way, so after an error `cmd` may be half written and must be dropped.
struct LineParser {
    std::string_view rest;
    ScriptCommand& cmd;

    // Returns the error text, empty when the line is good.
    std::string parse() {
        std::string_view verb = word(rest);
        if (verb.empty()) return "a time needs a command after it";
        if (verb == "click") {
            // The whole remainder is the name, so a button name may hold spaces.
            if (rest.empty()) return "click needs a button name";
            cmd.action = ScriptAction::Click;
            cmd.name = std::string(rest);
            return {};
        }
        if (verb == "key" || verb == "button") {
            bool isKey = verb == "key";
            std::string_view dir = word(rest);
            if (dir != "down" && dir != "up")
                return std::string(verb) + " needs \"down\" or \"up\"" + (dir.empty() ? "" : ", not " + quoted(dir));
            cmd.down = dir == "down";
            if (rest.empty())
                return std::string(verb) + " " + std::string(dir) + " needs a " + (isKey ? "key" : "button") + " name";
            if (isKey) {
                // Key names may have spaces ("Left Shift").
                if (KeyNames::code(rest) < 0) return "unknown key " + quoted(rest);
                cmd.action = ScriptAction::Key;
                cmd.name = std::string(rest);
                return {};
            }
            // Button names are single words here, so anything after the name is an error.
            std::string_view name = word(rest);
            if (!InputBindings::isButton(name))
                return "unknown button " + quoted(name) + " (" + joined(InputBindings::buttonNames()) + ")";
            cmd.action = ScriptAction::Button;
            cmd.name = std::string(name);
            return noMore();
        }
        if (verb == "axis") {
            std::string_view name = word(rest);
            if (name.empty()) return "axis needs an axis name and a value";
            if (!InputBindings::isAxis(name))
                return "unknown axis " + quoted(name) + " (" + joined(InputBindings::axisNames()) + ")";
            cmd.action = ScriptAction::Axis;
            cmd.name = std::string(name);
            return value("axis " + std::string(name));
        }
        if (verb == "tilt") {
            cmd.action = ScriptAction::Tilt;
            return value("tilt");
        }
        if (verb == "back" || verb == "quit") {
            cmd.action = verb == "back" ? ScriptAction::Back : ScriptAction::Quit;
            return noMore();
        }
        return "unknown command " + quoted(verb) + " (click, key, axis, tilt, back, button or quit)";
    }

    std::string value(const std::string& what) {
        std::string_view v = word(rest);
        if (v.empty()) return what + " needs a value from -1 to 1 or \"release\"";
        if (v == "release") {
            // An empty value is how a release reaches run, which passes it on as the override.
            cmd.value.reset();
            return noMore();
        }
        auto n = number(v);
        // number lets no NaN through, so these two comparisons are enough to keep the value in
        // range.
        if (!n || *n < -1 || *n > 1) return what + ": " + quoted(v) + " is not a value from -1 to 1 or \"release\"";
        cmd.value = static_cast<float>(*n);
        return noMore();
    }

    std::string noMore() {
        if (!rest.empty()) return "unexpected " + quoted(rest) + " at the end";
        return {};
    }
};

}  // namespace

ScriptedInput::Parsed ScriptedInput::parse(std::string_view text, std::string_view fileName) {
    Parsed out;
    // Clears what was parsed so far, so a caller never gets part of a script along with an error.
    auto fail = [&](int line, const std::string& what) {
        out.commands.clear();
        out.error = "input script " + printable(fileName) + ":" + std::to_string(line) + ": " + what;
        return out;
    };
    double previous = 0;
    int lineNo = 0;
    size_t pos = 0;
    // `<=` lets an empty last line through: "a\n" has size 2, and the second pass starts at 2 and
    // is skipped as blank. A last line without a newline sets pos to size + 1, which ends the
    // loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Must come before the control character check, which would otherwise refuse each line of
        // a file with CRLF endings.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.size() > kMaxLineLength)
            return fail(lineNo, "line is longer than " + std::to_string(kMaxLineLength) + " characters");
        // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would look
        // negative and be refused as control characters.
        for (char c : raw)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return fail(lineNo, "the line holds a control character; is this a text file?");
        // A comment runs from a '#' at the start or after a space to the end of the line.
        std::string_view line = raw;
        // "click Level#2" keeps its '#', while "click Level #2" is cut to "click Level".
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) {
                line = line.substr(0, i);
                break;
            }
        line = trim(line);
        if (line.empty()) continue;

        ScriptCommand cmd;
        cmd.line = lineNo;
        std::string_view rest = line;
        std::string_view stamp = word(rest);
        auto t = number(stamp);
        if (!t) return fail(lineNo, quoted(stamp) + " is not a time in seconds");
        if (*t < 0) return fail(lineNo, "time " + std::string(stamp) + " is negative");
        // Equal stamps are allowed, and those commands run in the order they are written.
        if (*t < previous)
            return fail(
                lineNo,
                "time " + std::string(stamp) + " is earlier than the line before it; times must not go backwards");
        previous = *t;
        cmd.time = *t;
        // The views point into `text`; the parser copies names into `cmd`, so the commands can
        // outlive the script text.
        std::string err = LineParser{rest, cmd}.parse();
        if (!err.empty()) return fail(lineNo, err);
        out.commands.push_back(std::move(cmd));
    }
    return out;
}

ScriptedInput::Parsed ScriptedInput::load(const std::string& path) {
    Parsed out;
    FileRead file = readRegularFile(path, kMaxFileBytes);
    if (!file) {
        out.error =
            "input script " + printable(path) + ": " + (file.missing ? std::string("no such file") : file.error);
        return out;
    }
    std::string text = std::move(file.bytes);
    return parse(text, path);
}

ScriptedInput::ScriptedInput(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

void ScriptedInput::setClickHandler(ClickHandler handler) { clickHandler() = std::move(handler); }

void ScriptedInput::run(double now, InputSystem& input) {
    // Catches up on all commands that are due: with stamps 1.0, 2.0 and 3.0 and a first call at
    // 2.5, the first two run in order. A `now` of 1.99995 already runs the stamp 2.0.
    while (next_ < commands_.size() && commands_[next_].time <= now + kStampTolerance) {
        const ScriptCommand& c = commands_[next_++];
        switch (c.action) {
        case ScriptAction::Click: {
            auto& handler = clickHandler();
            // A click that finds no button is logged and dropped; it is not tried again on a later
            // call.
            if (!handler || !handler(c.name)) Log::warning("click: no active button named " + printable(c.name));
            break;
        }
        case ScriptAction::Key: input.pressKey(c.name, c.down); break;
        case ScriptAction::Axis: input.setAxisOverride(c.name, c.value); break;
        case ScriptAction::Tilt: input.setTiltOverride(c.value); break;
        case ScriptAction::Back: input.pressBack(); break;
        case ScriptAction::Button:
            // Up passes nullopt rather than false, the same form an axis release takes.
            input.setButtonOverride(c.name, c.down ? std::optional<bool>(true) : std::nullopt);
            break;
        case ScriptAction::Quit:
            // The loop goes on after this, so later commands that are already due still run in
            // this call.
            if (Engine::hasCurrent()) Engine::current().requestQuit();
            break;
        }
    }
}

}  // namespace curbside
