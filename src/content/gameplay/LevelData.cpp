/*
 * Turns the level files and the time limits from JSON text into LevelSpec values, or into one
 * message that says where the text is at fault. The reading functions take fields through Reader,
 * which throws a FieldError with the field's path at the first bad one; guarded() catches it,
 * finds the path in the text with locate() and puts line and column in front. readCatalogue() does
 * this file by file, so one refused level leaves the others usable. The result sits in a single
 * static catalogue, read on first use, shared by the public lookups and overwritten in place by a
 * reload.
 */
#include "content/gameplay/LevelData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <set>

#include "content/gameplay/Districts.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/host/Assets.h"

namespace curbside::content {

namespace {

using nlohmann::json;

constexpr float kTownReach = 200.0f;  // |x| and |z| of anything placed (m)

// Where in the file a field is: keys and array indices from the top.
struct PathPart {
    std::string key;
    int index = -1;
};
using Path = std::vector<PathPart>;

// Joins the path as messages show it: the parts props, 2 and x give "props[2].x". The dot goes
// before a key only when something stands in front of it, and the empty path gives "(top)".
std::string fieldName(const Path& p) {
    std::string out;
    for (const PathPart& part : p) {
        if (part.index >= 0) out += "[" + std::to_string(part.index) + "]";
        else out += (out.empty() ? "" : ".") + part.key;
    }
    return out.empty() ? "(top)" : out;
}

struct FieldError {
    Path path;
    std::string what;
    bool missing = false;  // the field is absent: point at the object that lacks it
};

// --- finding a field's place in the text --------------------------------------
// The text has already parsed, so a plain scanner that trusts its shape will do.
size_t skipSpace(const std::string& t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// Returns the offset just past the closing quote, or the text's end when there is none. A
// backslash takes the next character with it, so an escaped quote does not end the string.
size_t skipString(const std::string& t, size_t i) {  // i at the opening quote
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\') ++i;
        else if (t[i] == '"') return i + 1;
    }
    return t.size();
}

// Returns the offset just past the value that begins at i. Objects and lists are followed by
// depth: for [1,[2]] it goes 1, 2, 1, 0 and stops after the last bracket.
size_t skipValue(const std::string& t, size_t i) {
    if (i >= t.size()) return i;
    if (t[i] == '"') return skipString(t, i);
    if (t[i] == '{' || t[i] == '[') {
        int depth = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == '"') {
                // Strings are stepped over whole so that a bracket inside a text does not change
                // the depth. The 1 taken off is put back by the loop's ++i.
                i = skipString(t, i) - 1;
                continue;
            }
            if (t[i] == '{' || t[i] == '[') ++depth;
            else if ((t[i] == '}' || t[i] == ']') && --depth == 0) return i + 1;
        }
        return t.size();
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\n' && t[i] != '\r' &&
           t[i] != '\t')
        ++i;
    return i;
}

// Offset of the value at `path` (of the deepest part of it that exists).
size_t locate(const std::string& t, const Path& path) {
    size_t at = skipSpace(t, 0);
    for (const PathPart& part : path) {
        if (at >= t.size()) return at;
        size_t i = skipSpace(t, at + 1);
        bool found = false;
        if (t[at] == '{' && part.index < 0) {
            while (i < t.size() && t[i] == '"') {
                const size_t keyEnd = skipString(t, i);
                // keyEnd is past the closing quote, so both quotes come off the length: "x" at
                // offset 4 gives keyEnd 7 and a key of 7 - 4 - 2 = 1 character.
                const std::string key = t.substr(i + 1, keyEnd - i - 2);
                i = skipSpace(t, keyEnd);
                i = skipSpace(t, i + 1);  // past ':'
                if (key == part.key) {
                    at = i;
                    found = true;
                    break;
                }
                // Not the key wanted: step over its value and the comma, so that i is at the next
                // key's quote or at the closing brace, which ends the loop.
                i = skipSpace(t, skipValue(t, i));
                if (i < t.size() && t[i] == ',') i = skipSpace(t, i + 1);
            }
        } else if (t[at] == '[' && part.index >= 0) {
            for (int k = 0; i < t.size() && t[i] != ']'; ++k) {
                if (k == part.index) {
                    at = i;
                    found = true;
                    break;
                }
                i = skipSpace(t, skipValue(t, i));
                if (i < t.size() && t[i] == ',') i = skipSpace(t, i + 1);
            }
        }
        // Stays at the last part that was there, so a message about an absent field still gets the
        // place of what encloses it.
        if (!found) return at;
    }
    return at;
}

std::string place(const std::string& file, const std::string& text, size_t offset) {
    int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// --- reading fields --------------------------------------------------------------
class Reader {
public:
    explicit Reader(const json& root) : root_(root) {}

    // The object at `path`, every key of it one of `known`.
    const json& object(const Path& path, std::initializer_list<const char*> known) const {
        const json& v = at(path);
        if (!v.is_object()) throw FieldError{path, "must be an object"};
        // Refusing unknown keys means a misspelt optional field is reported, not silently replaced
        // by its default.
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) throw FieldError{with(path, it.key()), "is not a field of this game's level files"};
        }
        return v;
    }
    bool has(const Path& path, const char* key) const { return at(path).contains(key); }

    // Walks from the root and returns a reference into the parsed tree, valid as long as that
    // tree. The const operator[] does not check what it is given, so a key is tested first and an
    // index must lie below a count that array() has returned.
    const json& at(const Path& path) const {
        const json* v = &root_;
        for (const PathPart& p : path) {
            if (p.index >= 0) v = &(*v)[static_cast<size_t>(p.index)];
            else {
                // contains() is false for anything but an object, so a field below a value of the
                // wrong type is reported as missing instead of ending in a library error.
                if (!v->contains(p.key)) throw FieldError{path, "is missing", true};
                v = &(*v)[p.key];
            }
        }
        return *v;
    }

    float number(const Path& path, float lo, float hi) const {
        const json& v = at(path);
        if (!v.is_number()) throw FieldError{path, "must be a number"};
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            throw FieldError{path, "must be from " + trim(lo) + " to " + trim(hi)};
        return static_cast<float>(d);
    }
    int integer(const Path& path, int lo, int hi) const {
        const json& v = at(path);
        if (!v.is_number_integer()) throw FieldError{path, "must be a whole number"};
        // Casting a huge unsigned value straight to long long could turn it negative:
        // 18446744073709551615 would become -1. Capped at 2^62 it stays positive and fails the
        // upper bound.
        const long long n = v.is_number_unsigned()
            ? static_cast<long long>(std::min<std::uint64_t>(v.get<std::uint64_t>(), 1ULL << 62))
            : v.get<long long>();
        if (n < lo || n > hi)
            throw FieldError{path, "must be from " + std::to_string(lo) + " to " + std::to_string(hi)};
        return static_cast<int>(n);
    }
    std::string text(const Path& path) const {
        const json& v = at(path);
        if (!v.is_string()) throw FieldError{path, "must be a text"};
        return v.get<std::string>();
    }
    bool flag(const Path& path) const {
        const json& v = at(path);
        if (!v.is_boolean()) throw FieldError{path, "must be true or false"};
        return v.get<bool>();
    }
    size_t array(const Path& path, size_t most) const {
        const json& v = at(path);
        if (!v.is_array()) throw FieldError{path, "must be a list"};
        if (v.size() > most) throw FieldError{path, "holds more than " + std::to_string(most) + " entries"};
        return v.size();
    }

    static Path with(Path p, const std::string& key) {
        p.push_back({key, -1});
        return p;
    }
    static Path with(Path p, size_t index) {
        p.push_back({"", static_cast<int>(index)});
        return p;
    }

private:
    static std::string trim(float f) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", static_cast<double>(f));
        return b;
    }
    const json& root_;
};

using R = Reader;

Vec3 point(const Reader& r, const Path& p) {
    r.object(p, {"x", "z"});
    return {r.number(R::with(p, "x"), -kTownReach, kTownReach), 0, r.number(R::with(p, "z"), -kTownReach, kTownReach)};
}

// The same check as in object(), written out because the allowed keys are x, z and heading plus
// the caller's own, and object() takes only an initializer list, which cannot be joined at run
// time.
Spot spot(const Reader& r, const Path& p, std::initializer_list<const char*> extra = {}) {
    std::vector<const char*> known{"x", "z", "heading"};
    known.insert(known.end(), extra.begin(), extra.end());
    const json& o = r.at(p);
    if (!o.is_object()) throw FieldError{p, "must be an object"};
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) throw FieldError{R::with(p, it.key()), "is not a field of this game's level files"};
    }
    Spot s;
    s.position = {r.number(R::with(p, "x"), -kTownReach, kTownReach), 0,
                  r.number(R::with(p, "z"), -kTownReach, kTownReach)};
    s.heading = r.has(p, "heading") ? r.number(R::with(p, "heading"), 0, 360) : 0;
    return s;
}

BayKind bayKind(const Reader& r, const Path& p) {
    const std::string k = r.text(p);
    for (BayKind kind : {BayKind::Wide, BayKind::Bay, BayKind::Kerb, BayKind::Drive, BayKind::Yard})
        if (k == bayKindName(kind)) return kind;
    throw FieldError{p, "must be wide, bay, kerb, drive or yard, not \"" + printable(k) + "\""};
}

// Two forms are read: lot and bay name a place in a car park, while x, z and heading give the bay
// a place of its own. In the second form lot stays at -1, which is how the two are told apart
// later.
BaySpec bay(const Reader& r, const Path& p) {
    r.object(p, {"lot", "bay", "x", "z", "heading", "kind"});
    BaySpec b;
    b.kind = bayKind(r, R::with(p, "kind"));
    if (r.has(p, "lot")) {
        b.lot = r.integer(R::with(p, "lot"), 0, 5);
        b.bay = r.integer(R::with(p, "bay"), 0, 4);
        if (r.has(p, "x") || r.has(p, "z"))
            throw FieldError{R::with(p, "x"), "goes with a lot's bay or without it, not both"};
    } else {
        b.spot.position = {r.number(R::with(p, "x"), -kTownReach, kTownReach), 0,
                           r.number(R::with(p, "z"), -kTownReach, kTownReach)};
        b.spot.heading = r.number(R::with(p, "heading"), 0, 360);
    }
    return b;
}

std::vector<Vec3> route(const Reader& r, const Path& p) {
    std::vector<Vec3> out;
    const size_t n = r.array(p, 32);
    for (size_t i = 0; i < n; ++i) out.push_back(point(r, R::with(p, i)));
    return out;
}

void traffic(const Reader& r, const Path& p, LevelSpec& l) {
    r.object(p, {"circuit", "cars", "kinds"});
    l.trafficCircuit = r.text(R::with(p, "circuit"));
    if (l.trafficCircuit != "loop" && l.trafficCircuit != "west" && l.trafficCircuit != "east")
        throw FieldError{R::with(p, "circuit"), "must be loop, west or east"};
    l.trafficCars = r.integer(R::with(p, "cars"), 0, 16);
    if (r.has(p, "kinds")) {
        const Path kp = R::with(p, "kinds");
        const size_t n = r.array(kp, 5);
        if (n == 0) throw FieldError{kp, "must name at least one kind"};
        // The default list goes first, or the file's kinds would be added behind it.
        l.trafficKinds.clear();
        for (size_t i = 0; i < n; ++i) {
            const Path ip = R::with(kp, i);
            const std::string k = r.text(ip);
            // The position in this list is the number stored, so the order must stay in step with
            // the templates: suv gives 2 and bus 4. Repeats are kept, so bus named twice gives 4,
            // 4.
            static const char* names[] = {"white", "blue", "suv", "red", "bus"};
            int found = -1;
            for (int j = 0; j < 5; ++j)
                if (k == names[j]) found = j;
            if (found < 0) throw FieldError{ip, "must be white, blue, suv, red or bus"};
            l.trafficKinds.push_back(found);
        }
    }
}

void props(const Reader& r, const Path& p, LevelSpec& l) {
    const size_t n = r.array(p, 64);
    for (size_t i = 0; i < n; ++i) {
        const Path ip = R::with(p, i);
        PropSpec s;
        s.spot = spot(r, ip, {"type", "colour"});
        s.type = r.text(R::with(ip, "type"));
        if (s.type != "cone" && s.type != "barrier" && s.type != "parked-car" && s.type != "gate-post" &&
            s.type != "crate")
            throw FieldError{R::with(ip, "type"), "must be cone, barrier, parked-car, gate-post or crate"};
        if (r.has(ip, "colour")) s.colour = r.integer(R::with(ip, "colour"), 0, 7);
        l.props.push_back(s);
    }
}

void coins(const Reader& r, const Path& p, LevelSpec& l) {
    const size_t n = r.array(p, 16);
    for (size_t i = 0; i < n; ++i) {
        const Path ip = R::with(p, i);
        r.object(ip, {"from", "to", "count"});
        CoinLine c;
        c.from = point(r, R::with(ip, "from"));
        c.to = point(r, R::with(ip, "to"));
        c.count = r.integer(R::with(ip, "count"), 1, 24);
        l.coins.push_back(c);
    }
}

// Reads the fields in a fixed order and stops at the first problem, so a file with several faults
// names one at a time. Optional fields that are absent keep the defaults of LevelSpec.
LevelSpec level(const Reader& r) {
    const Path top;
    r.object(top,
             {"level", "district", "challenge", "start", "pickup", "dropoff", "route", "traffic", "parked", "props",
              "variants", "coins"});
    LevelSpec l;
    l.number = r.integer({{"level"}}, 1, kLevelCount);
    l.district = r.text({{"district"}});
    if (!findDistrict(l.district)) throw FieldError{{{"district"}}, "is not a district of the town"};
    l.challenge = r.text({{"challenge"}});
    if (l.challenge.empty() || l.challenge.size() > 80) throw FieldError{{{"challenge"}}, "must be 1 to 80 characters"};
    l.start = spot(r, {{"start"}});
    l.pickup = bay(r, {{"pickup"}});
    l.dropoff = bay(r, {{"dropoff"}});
    if (r.has(top, "route")) {
        r.object({{"route"}}, {"toPickup", "toDropoff"});
        if (r.has({{"route"}}, "toPickup")) l.routeToPickup = route(r, {{"route"}, {"toPickup"}});
        if (r.has({{"route"}}, "toDropoff")) l.routeToDropoff = route(r, {{"route"}, {"toDropoff"}});
    }
    traffic(r, {{"traffic"}}, l);
    if (r.has(top, "parked")) {
        r.object({{"parked"}}, {"tightFrom"});
        l.parkedTightFrom = r.integer({{"parked"}, {"tightFrom"}}, 0, kLevelCount);
    }
    if (r.has(top, "props")) props(r, {{"props"}}, l);
    if (r.has(top, "variants")) {
        const Path vp{{"variants"}};
        r.object(vp, {"tunnelView", "finishGate", "sliderFuel"});
        if (r.has(vp, "tunnelView")) l.tunnelView = r.flag(R::with(vp, "tunnelView"));
        if (r.has(vp, "finishGate")) l.finishGate = r.flag(R::with(vp, "finishGate"));
        if (r.has(vp, "sliderFuel")) l.sliderFuel = r.flag(R::with(vp, "sliderFuel"));
    }
    if (r.has(top, "coins")) coins(r, {{"coins"}}, l);
    // Bays with a place of their own have lot -1 and bay 0, so without the first test any two of
    // them would count as the same bay and the level would be refused.
    if (l.pickup.lot >= 0 && l.pickup.lot == l.dropoff.lot && l.pickup.bay == l.dropoff.bay)
        throw FieldError{{{"dropoff"}}, "is the pick-up's own bay"};
    return l;
}

// Runs read on the parsed text and returns an empty string on success, otherwise the finished
// message. parse_error derives from json::exception, so its clause has to come first to keep the
// byte position.
template <class F>
std::string guarded(const std::string& text, const std::string& file, F&& read) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library's byte is one past the character it stopped at.
        return place(file, text, e.byte > 0 ? e.byte - 1 : 0) + ": (file): not JSON: " + e.what();
    } catch (const json::exception& e) {
        // A number too big for a double ends the reading without a place.
        return place(file, text, 0) + ": (file): not readable: " + e.what();
    }
    try {
        read(Reader(root));
    } catch (const FieldError& f) {
        Path where = f.path;
        // A missing field has no place in the text, so its last part is dropped for the search
        // while the message still names it in full: without x in the third prop, the place is that
        // prop's opening brace and the field is props[2].x.
        if (f.missing && !where.empty()) where.pop_back();
        return place(file, text, locate(text, where)) + ": " + fieldName(f.path) + ": " + f.what;
    } catch (const std::exception& e) {
        return place(file, text, 0) + ": (file): " + e.what();
    }
    return {};
}

std::string levelsFolder() { return "levels/"; }

// A file that cannot be used leaves its message in its own slot, and the loop goes on with the
// next.
LevelCatalogue readCatalogue() {
    LevelCatalogue c;
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string rel = levelsFolder() + levelFileName(n);
        const std::filesystem::path full = Assets::path(rel);
        LevelLoad& out = c.levels[static_cast<size_t>(n - 1)];
        std::error_code ec;
        if (full.empty() || !std::filesystem::is_regular_file(full, ec)) {
            out.error = (full.empty() ? rel : full.string()) + ":1:1: (file): cannot be read";
            continue;
        }
        out = parseLevel(Assets::readText(rel), full.string());
        // Lookups go by slot, with level n in slot n - 1. If level03.json says 5, slot 2 keeps
        // only the error; the reset stops a level and an error from standing side by side.
        if (out.level && out.level->number != n) {
            out.error = full.string() + ":1:1: level: says " + std::to_string(out.level->number) +
                " in the file of level " + std::to_string(n);
            out.level.reset();
        }
    }
    const std::filesystem::path limits = Assets::path(levelsFolder() + "limits.json");
    std::error_code ec;
    if (limits.empty() || !std::filesystem::is_regular_file(limits, ec))
        c.limits.error = "levels/limits.json:1:1: (file): cannot be read";
    else c.limits = parseLimits(Assets::readText(levelsFolder() + "limits.json"), limits.string());
    return c;
}

// Read on the first call and then kept. A reload assigns to the same object, so a reference to the
// catalogue stays good but the levels in it are replaced; do not hold on to one of them across a
// reload.
LevelCatalogue& catalogue() {
    static LevelCatalogue c = readCatalogue();
    return c;
}

// The game's first look says once what it refused; a check that reads the
// files again says it itself.
void announce(const LevelCatalogue& c) {
    for (const LevelLoad& l : c.levels)
        if (!l.level) Log::error("level file refused: " + printable(l.error, 400));
    if (!c.limits.error.empty()) Log::error("level time limits refused: " + printable(c.limits.error, 400));
}

}  // namespace

const char* bayKindName(BayKind kind) {
    switch (kind) {
    case BayKind::Wide: return "wide";
    case BayKind::Bay: return "bay";
    case BayKind::Kerb: return "kerb";
    case BayKind::Drive: return "drive";
    case BayKind::Yard: return "yard";
    }
    return "bay";
}

std::string levelFileName(int number) {
    char b[24];
    std::snprintf(b, sizeof b, "level%02d.json", number);
    return b;
}

// Reads the file again from disk. One that cannot be opened gives an empty text and so the place
// 1:1.
std::string fieldPlace(const std::string& file, const std::string& field) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return place(file, text, locate(text, {{field}}));
}

// The level is read into l and moved out only after the whole text has passed, so the result holds
// either a complete level or an error.
LevelLoad parseLevel(const std::string& text, const std::string& file) {
    LevelLoad out;
    LevelSpec l;
    out.error = guarded(text, file, [&](const Reader& r) { l = level(r); });
    if (out.error.empty()) {
        l.file = file;
        out.level = std::move(l);
    }
    return out;
}

// Check error before using seconds: when a later entry is refused, the earlier ones have already
// been written.
LimitsLoad parseLimits(const std::string& text, const std::string& file) {
    LimitsLoad out;
    out.error = guarded(text, file, [&](const Reader& r) {
        r.object({}, {"seconds"});
        const Path p{{"seconds"}};
        if (r.array(p, kLevelCount) != static_cast<size_t>(kLevelCount))
            throw FieldError{p, "must hold one limit for each of the " + std::to_string(kLevelCount) + " levels"};
        for (size_t i = 0; i < out.seconds.size(); ++i) out.seconds[i] = r.number(R::with(p, i), 10, 3600);
    });
    return out;
}

// Shared by levelCatalogue() and reloadLevelCatalogue(), so that refused files are logged here at
// most once.
static bool& announced() {
    static bool said = false;
    return said;
}

const LevelCatalogue& levelCatalogue() {
    if (!announced()) {
        announced() = true;
        announce(catalogue());
    }
    return catalogue();
}

// Goes in level order and passes over refused files; levels start at 1, so 0 can stand for none.
int finishGateLevel() {
    for (const LevelLoad& l : levelCatalogue().levels)
        if (l.level && l.level->finishGate) return l.level->number;
    return 0;
}

int sliderFuelLevel() {
    for (const LevelLoad& l : levelCatalogue().levels)
        if (l.level && l.level->sliderFuel) return l.level->number;
    return 0;
}

void reloadLevelCatalogue() {
    announced() = true;  // whoever reads again reports what it finds
    catalogue() = readCatalogue();
}

// The range test comes first because the number is used as an index. An error in limits.json makes
// all levels unavailable, since the limits are accepted or refused as a whole.
bool levelAvailable(int number) {
    if (number < 1 || number > kLevelCount) return false;
    // Without its time limit a level cannot be run as it is meant to be.
    const LevelCatalogue& c = levelCatalogue();
    return c.limits.error.empty() && c.levels[static_cast<size_t>(number - 1)].level.has_value();
}

}  // namespace curbside::content
