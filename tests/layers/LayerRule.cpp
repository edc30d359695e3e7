#include "layers/LayerRule.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <regex>

namespace curbside::layers {

namespace {

// The C++ standard library, C compatibility headers included: the only
// headers outside src/ that game, content, bot and main.cpp may use.
constexpr std::string_view kStandardHeaders[] = {
    "algorithm",
    "any",
    "array",
    "atomic",
    "barrier",
    "bit",
    "bitset",
    "cassert",
    "cctype",
    "cerrno",
    "cfenv",
    "cfloat",
    "charconv",
    "chrono",
    "cinttypes",
    "climits",
    "clocale",
    "cmath",
    "codecvt",
    "compare",
    "complex",
    "concepts",
    "condition_variable",
    "coroutine",
    "csetjmp",
    "csignal",
    "cstdarg",
    "cstddef",
    "cstdint",
    "cstdio",
    "cstdlib",
    "cstring",
    "ctime",
    "cuchar",
    "cwchar",
    "cwctype",
    "deque",
    "exception",
    "execution",
    "expected",
    "filesystem",
    "flat_map",
    "flat_set",
    "format",
    "forward_list",
    "fstream",
    "functional",
    "future",
    "generator",
    "initializer_list",
    "iomanip",
    "ios",
    "iosfwd",
    "iostream",
    "istream",
    "iterator",
    "latch",
    "limits",
    "list",
    "locale",
    "map",
    "mdspan",
    "memory",
    "memory_resource",
    "mutex",
    "new",
    "numbers",
    "numeric",
    "optional",
    "ostream",
    "print",
    "queue",
    "random",
    "ranges",
    "ratio",
    "regex",
    "scoped_allocator",
    "semaphore",
    "set",
    "shared_mutex",
    "source_location",
    "span",
    "spanstream",
    "sstream",
    "stack",
    "stacktrace",
    "stdexcept",
    "stdfloat",
    "stop_token",
    "streambuf",
    "string",
    "string_view",
    "syncstream",
    "system_error",
    "thread",
    "tuple",
    "type_traits",
    "typeindex",
    "typeinfo",
    "unordered_map",
    "unordered_set",
    "utility",
    "valarray",
    "variant",
    "vector",
    "version",
};

// Content reads its configuration and string files as JSON; the dependency
// table names this parser for them, and it is header-only.
constexpr std::string_view kContentJson = "nlohmann/json.hpp";

// substr cuts the count to what is there, so a string shorter than the prefix just compares
// unequal: "bot" does not start with "bot/".
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Needs the exact name: <cstdio> is in the list, <stdio.h> is not.
bool isStandard(std::string_view header) {
    return std::find(std::begin(kStandardHeaders), std::end(kStandardHeaders), header) != std::end(kStandardHeaders);
}

// The layer a project header belongs to, by its path from src/.
std::optional<std::string> layerOfHeader(std::string_view header) {
    if (header.find("..") != std::string_view::npos) return std::nullopt;
    for (std::string_view layer :
         {"platform/app/", "platform/web/", "platform/host/", "platform/", "game/", "content/", "bot/"})
        if (startsWith(header, layer)) return std::string(layer.substr(0, layer.size() - 1));
    return std::nullopt;
}

// True for "platform", "platform/app" and "platform/host" alike.
bool isPlatform(const std::string& layer) { return startsWith(layer, "platform"); }

// Why `from` may not include a project header of layer `to`; empty when it may.
std::string projectRule(const std::string& from, const std::string& to, std::string_view header) {
    if (isPlatform(from) && !isPlatform(to)) return "platform never includes game, content or bot";
    if (from == "samples" && !isPlatform(to)) return "samples show the engine layer: they include only platform";
    if (from == "platform/host" && to != "platform/host") {
        // The lower services sit under every system: only the ground is below them.
        for (std::string_view ok : {"platform/core/", "platform/math/"})
            if (startsWith(header, ok)) return {};
        return "platform/host includes only platform/core and platform/math: the systems sit on it";
    }
    if (to == "platform/app" && (from == "platform" || from == "platform/host" || from == "platform/web"))
        return "only platform/app includes platform/app: it is the program's top, the systems below never reach up";
    // The browser's back end includes the systems (it hands the page their
    // state), so none of them, and nothing above them but the top, includes it.
    if (to == "platform/web" && from != "platform/web" && from != "platform/app")
        return "only platform/app includes platform/web: the browser's back end sits over the systems";
    if (from == "game" && to == "platform/app")
        return "game never includes platform/app: behaviours do not reach the program's top";
    if (from == "game" && (to == "content" || to == "bot")) return "game includes nothing of content or bot";
    if ((from == "content" && to == "bot") || (from == "bot" && to == "content"))
        return "content and bot never include each other";
    return {};
}

// Inside game: the ad wrappers sit under the level and the menu; a reward goes
// up through the sink the level run manager registers (game/ads/RewardSink.h).
// The town's behaviours ask the run manager, never the other way round; the
// camera followers it switches on live below both, in game/camera.
std::string gameRule(std::string_view file, std::string_view header) {
    if (startsWith(file, "src/game/ads/") && (startsWith(header, "game/level/") || startsWith(header, "game/menu/")))
        return "game/ads includes nothing of game/level or game/menu: rewards go up through game/ads/RewardSink.h";
    if (startsWith(file, "src/game/level/") && startsWith(header, "game/world/"))
        return "game/level includes nothing of game/world: the town's behaviours read the run manager, not it them";
    if (startsWith(file, "src/game/camera/") && startsWith(header, "game/") && !startsWith(header, "game/camera/"))
        return "game/camera includes nothing else of game: the followers know only their target";
    return {};
}

// A folder's private header (a name ending in Impl.h: PhysicsSystemImpl.h, EngineImpl.h) holds the
// state its files share; only the files of that folder include it. Empty when `file` may.
std::string privateRule(std::string_view file, std::string_view header) {
    constexpr std::string_view kPrivate = "Impl.h";
    if (header.size() < kPrivate.size() || header.substr(header.size() - kPrivate.size()) != kPrivate) return {};
    const std::string_view folder = header.substr(0, header.rfind('/') + 1);
    const std::string_view from = startsWith(file, "src/") ? file.substr(4) : file;
    if (startsWith(from, folder) && from.find('/', folder.size()) == std::string_view::npos) return {};
    return "a private header (a name ending in Impl.h) is included only by the files of its own folder";
}

// Inside content the scenes' list sits on top, the menu over the gameplay
// scene (its backdrop is the town), the glue links under both, and the files
// at content's root (strings, palette, menu.json, ...) are what all of them share.
int contentRank(std::string_view path) {
    constexpr std::pair<std::string_view, int> kRanks[] = {
        {"content/scenes/", 4}, {"content/menu/", 3}, {"content/gameplay/", 2}, {"content/links/", 1}};
    for (auto [folder, rank] : kRanks)
        if (startsWith(path, folder)) return rank;
    return 0;
}

std::string contentRule(std::string_view file, std::string_view header) {
    if (!startsWith(file, "src/content/") || !startsWith(header, "content/")) return {};
    if (contentRank(header) > contentRank(file.substr(4)))
        return "inside content the arrows point down: scenes/, menu/, gameplay/, links/, then the shared files at "
               "content's root";
    return {};
}

// Platform leaves before the list is consulted, so it may use third-party headers; main and
// samples get the standard library only.
std::string systemRule(const std::string& from, std::string_view header) {
    if (isPlatform(from) || isStandard(header)) return {};
    if (from == "content" && header == kContentJson) return {};
    return "only platform includes headers from outside src/ (" + from + " has the standard library and platform)";
}

}  // namespace

std::string layerOf(std::string_view file) {
    // Has to come first: main.cpp lies in no layer folder, so the lookup below would find nothing
    // for it.
    if (file == "src/main.cpp") return "main";
    if (startsWith(file, "samples/")) return "samples";
    if (!startsWith(file, "src/")) return {};
    // Without "src/" the path has the same form as a quoted include, so one lookup serves both.
    auto layer = layerOfHeader(file.substr(4));
    return layer ? *layer : std::string();
}

std::vector<Violation> checkSource(std::string_view file, std::string_view text) {
    std::vector<Violation> out;
    const std::string from = layerOf(file);
    if (from.empty()) {
        out.push_back({std::string(file), 0, {}, "a file outside every layer: add its folder to the layer rule"});
        return out;
    }
    static const std::regex directive(R"(^\s*#\s*include\b\s*(.*?)\s*$)");
    static const std::regex literal(R"(^([<"])([^>"]+)[>"])");
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        std::smatch m;
        if (!std::regex_match(line, m, directive)) continue;
        const std::string rest = m[1];
        std::smatch l;
        std::string rule;
        std::string shown = rest;
        if (!std::regex_search(rest, l, literal)) {
            rule = "include a header by its name, so that this rule can check it";
        } else {
            const std::string header = l[2];
            shown = l[0];
            if (l[1] == "<") {
                rule = systemRule(from, header);
            } else if (from == "samples" && header.find('/') == std::string::npos) {
                // A sample's own helper, beside it in samples/.
            } else if (auto to = layerOfHeader(header)) {
                rule = from == "main" ? std::string() : projectRule(from, *to, header);
                if (rule.empty()) rule = privateRule(file, header);
                if (rule.empty()) rule = gameRule(file, header);
                if (rule.empty()) rule = contentRule(file, header);
            } else {
                rule =
                    "project headers are included by their path from src/ (platform/..., game/..., content/..., "
                    "bot/...)";
            }
        }
        if (!rule.empty()) out.push_back({std::string(file), lineNo, shown, rule});
    }
    return out;
}

// v.include already carries its quotes or angle brackets, so none are added.
std::string describe(const Violation& v) {
    return v.file + ":" + std::to_string(v.line) + ": #include " + v.include + ": " + v.rule;
}

}  // namespace curbside::layers
