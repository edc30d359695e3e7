/*
 * Turns the command line into an AppOptions, or into a single message saying what is wrong with
 * it, and builds the help text. parseOptions lets getopt_long split the words and hands each
 * recognised option to apply, which checks the value and stores it. The first error ends the
 * reading; rules that tie options together are checked once all words are read. Each option has a
 * key, an entry in the long option table, a case in apply and a line in the help text, and these
 * have to change together. getopt_long works through global variables, so two parses must not run
 * at the same time.
 */
#include "platform/app/Options.h"

#include <getopt.h>

#include <charconv>
#include <cstdlib>

#include "platform/core/Log.h"

namespace curbside {

namespace {

// Takes decimal digits with an optional minus sign, nothing else: from_chars skips no spaces and
// refuses a plus sign. The whole text has to be used up, so "12x" fails because p stops at the x,
// and a number too big for long long fails through ec. On a false return `out` may already hold
// the number read, as with 99 against a top of 20, so callers use it only after true.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out >= lo && out <= hi;
}

bool parseDouble(const std::string& s, double lo, double hi, double& out) {
    // For empty text strtod leaves `end` at the closing NUL, so without this test an empty value
    // would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // Text left after the number fails the end test, so "5s" is refused. Infinity fails the upper
    // bound, and NaN fails since no comparison with it holds.
    return end && *end == '\0' && out >= lo && out <= hi && out == out;
}

}  // namespace

// Defaults such as warn and 1/60 are plain text in here, so a change to them in AppOptions has to
// be repeated in this function.
std::string usageText(const OptionLimits& limits) {
    const std::string lastLevel = std::to_string(limits.levels);
    // Vehicles count from 0, so the last is one below the count: 4 vehicles print as (0-3), the
    // range that apply accepts.
    const std::string lastVehicle = std::to_string(limits.vehicles - 1);
    return "usage: curbside [options]\n"
           "Drive through a small town, park precisely, carry the passenger and beat the clock.\n"
           "\n"
           "Options (a value may follow as --opt VALUE or --opt=VALUE; short ones bundle, as -fv; -- ends them):\n"
           "  -h, --help            print this help and exit\n"
           "  -v, --version         print the version and exit\n"
           "  -f, --fullscreen      desktop fullscreen\n"
           "  --gles                draw through OpenGL ES 3.0, as browsers and phones do\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --level N             start level N (1-" +
        lastLevel +
        ") directly\n"
        "  --vehicle V           with --level: drive vehicle V (0-" +
        lastVehicle +
        ")\n"
        "  --data-dir DIR        where saved progress lives (default $XDG_DATA_HOME/curbside)\n"
        "  --log-level LEVEL     error, warn, info or debug: what reaches the terminal (default warn)\n"
        "  --headless            no window, no audio device, fixed frame time, as fast as it goes\n"
        "  --autoplay            the autopilot drives\n"
        "  --session N           with --autoplay: start in the menu and play levels 1 to N in turn, as a new player\n"
        "  --seed N              seed of the random source\n"
        "  --input-script FILE   scripted input, one command a line, timed in run time (a pause does not slow it)\n"
        "  --max-seconds S       stop after S seconds of run time (headless: frames times frame time)\n"
        "  --frame-time S        real seconds per headless frame (default 1/60)\n"
        "  --screenshot FILE     write a PNG of the last frame\n"
        "  --audio-capture FILE  write what is heard during the run to a WAV file (stereo; headless too)\n"
        "  --report FILE         write a JSON record of the run\n"
        "  --list-controls       print the clickable controls of the start scene (of the end, when a run is given)\n"
        "  --check-levels        check every level file against the town, print what each asks for and exit\n"
        "                        (1 and the file, line and field of the first problem)\n"
        "  --ad-ending E         headless advertisements: watched (default) or closed-early\n"
        "\n"
        "Environment:\n"
        "  CURBSIDE_ASSETS       the game's data folder, used when none is installed beside the program\n"
        "  CURBSIDE_QUALITY      low or high: overrides the graphics quality picked from the GL driver\n"
        "  XDG_DATA_HOME         saved progress goes to $XDG_DATA_HOME/curbside (default ~/.local/share)\n"
        "  XDG_CONFIG_HOME       key and gamepad settings are read from $XDG_CONFIG_HOME/curbside (default ~/.config)\n"
        "  XDG_STATE_HOME        log files go to $XDG_STATE_HOME/curbside (default ~/.local/state)\n"
        "  XDG_CACHE_HOME        built navigation meshes are kept in $XDG_CACHE_HOME/curbside (default ~/.cache)\n"
        "  CURBSIDE_CACHE_DIR    that cache folder instead\n"
        "\n"
        "Files:\n"
        "  $XDG_DATA_HOME/curbside/prefs.sqlite3           saved progress\n"
        "  $XDG_CONFIG_HOME/curbside/input.json            key and gamepad bindings\n"
        "  $XDG_CONFIG_HOME/curbside/settings.json         display, text size, volumes, on-screen controls\n"
        "  $XDG_CONFIG_HOME/curbside/gamecontrollerdb.txt  extra gamepad mappings, SDL's format\n"
        "  $XDG_STATE_HOME/curbside/curbside-*.log         the log of each of the last five runs\n"
        "  $XDG_CACHE_HOME/curbside/navmesh-*.bin          navigation meshes built before; safe to delete\n"
        "\n"
        "Exit status: 0 on a normal end, 1 when the game cannot start or the report or screenshot cannot be written,\n"
        "2 for a bad option or input script.\n";
}

namespace {

// Long options without a short form take keys past any character.
enum Key : int {
    // Starting at 256 keeps these apart from 'h', 'v' and 'f'; nameOf and parseOptions both test
    // against 256 to tell a short letter from a long-only key.
    kHeadless = 256,
    kAutoplay,
    kListControls,
    kCheckLevels,
    kAdEnding,
    kGles,
    kDataDir,
    kInputScript,
    kScreenshot,
    kAudioCapture,
    kReport,
    kLogLevel,
    kSeed,
    kLevel,
    kSession,
    kVehicle,
    kMaxSeconds,
    kFrameTime,
    kWindow,
};

// With a null flag pointer getopt_long returns the last field, which becomes the key given to
// apply. It also accepts a shortened name while only one entry fits, so --head means --headless,
// and a new entry can make such a short form ambiguous. The entry of nulls marks the end and must
// stay last.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {"fullscreen", no_argument, nullptr, 'f'},
    {"headless", no_argument, nullptr, kHeadless},
    {"autoplay", no_argument, nullptr, kAutoplay},
    {"list-controls", no_argument, nullptr, kListControls},
    {"check-levels", no_argument, nullptr, kCheckLevels},
    {"gles", no_argument, nullptr, kGles},
    {"ad-ending", required_argument, nullptr, kAdEnding},
    {"data-dir", required_argument, nullptr, kDataDir},
    {"input-script", required_argument, nullptr, kInputScript},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"audio-capture", required_argument, nullptr, kAudioCapture},
    {"report", required_argument, nullptr, kReport},
    {"log-level", required_argument, nullptr, kLogLevel},
    {"seed", required_argument, nullptr, kSeed},
    {"level", required_argument, nullptr, kLevel},
    {"session", required_argument, nullptr, kSession},
    {"vehicle", required_argument, nullptr, kVehicle},
    {"max-seconds", required_argument, nullptr, kMaxSeconds},
    {"frame-time", required_argument, nullptr, kFrameTime},
    {"window", required_argument, nullptr, kWindow},
    {nullptr, 0, nullptr, 0},
};

// The option's name as the player typed it, for messages.
std::string nameOf(int key) {
    // A short option's key is its own letter, so 'f' gives "-f".
    if (key < 256) return std::string("-") + static_cast<char>(key);
    // The loop also meets the closing entry, whose name is null, hence the test before the name is
    // used.
    for (const option& o : kLongOptions)
        if (o.name && o.val == key) return std::string("--") + o.name;
    return "?";
}

// A whole number option: `what` names the range in the message.
bool intOption(const std::string& v, long long lo, long long hi, const char* option, const std::string& what,
               long long& out, std::string& error) {
    // The message is put together from the caller's words, so `what` has to state the same range
    // as `lo` and `hi`.
    if (parseInt(v, lo, hi, out)) return true;
    error = std::string(option) + " wants " + what + ", not '" + v + "'";
    return false;
}

// Takes one option into `o`; false with `error` set when its value is wrong.
bool apply(int key, const std::string& v, AppOptions& o, const OptionLimits& limits, std::string& error) {
    // Scratch values for the parsers: a field of `o` is set only after its value has passed, so a
    // refused value leaves the field as it was. An option given twice keeps the later value.
    long long n = 0;
    double d = 0;
    const std::string levels = "from 1 to " + std::to_string(limits.levels);
    switch (key) {
    case 'h': o.help = true; return true;
    case 'v': o.version = true; return true;
    case 'f': o.fullscreen = true; return true;
    case kHeadless: o.headless = true; return true;
    case kAutoplay: o.autoplay = true; return true;
    case kListControls: o.listControls = true; return true;
    case kCheckLevels: o.checkLevels = true; return true;
    case kGles: o.gles = true; return true;
    case kDataDir:
        // An empty folder name would save nowhere, or somewhere other than asked.
        if (v.empty()) {
            error = "--data-dir wants a folder, not an empty value";
            return false;
        }
        o.dataDir = v;
        return true;
    // File names are taken as typed, with no look at the disk here; an empty value equals the
    // field's default.
    case kInputScript: o.inputScript = v; return true;
    case kScreenshot: o.screenshot = v; return true;
    case kAudioCapture: o.audioCapture = v; return true;
    case kReport: o.report = v; return true;
    case kAdEnding:
        if (v != "watched" && v != "closed-early") {
            error = "--ad-ending wants watched or closed-early, not '" + v + "'";
            return false;
        }
        o.adsClosedEarly = v == "closed-early";
        return true;
    case kLogLevel:
        // The parsed level is used only as a check; the option keeps the text.
        if (!Log::parseLevel(v)) {
            error = "--log-level wants error, warn, info or debug, not '" + v + "'";
            return false;
        }
        o.logLevel = v;
        return true;
    case kSeed:
        // The top of the range is the largest uint32_t, so the cast below loses nothing.
        if (!intOption(v, 0, 4294967295LL, "--seed", "a whole number from 0 to 4294967295", n, error)) return false;
        o.seed = static_cast<uint32_t>(n);
        // The default seed 1 is also a seed the player may type, so the value alone could not show
        // whether one was given.
        o.seedGiven = true;
        return true;
    case kLevel:
        // The range starts at 1, which leaves 0 free to mean that no level was given; parseOptions
        // relies on that afterwards. If limits.levels is 0, every number is refused.
        if (!intOption(v, 1, limits.levels, "--level", "a level number " + levels, n, error)) return false;
        o.level = static_cast<int>(n);
        return true;
    case kSession:
        if (!intOption(v, 1, limits.levels, "--session", "a number of levels " + levels, n, error)) return false;
        o.session = static_cast<int>(n);
        return true;
    case kVehicle:
        // Vehicle 0 is a real choice, so here -1 stands for not given and the range must not reach
        // below 0.
        if (!intOption(v, 0, limits.vehicles - 1, "--vehicle",
                       "a vehicle number from 0 to " + std::to_string(limits.vehicles - 1), n, error))
            return false;
        o.vehicle = static_cast<int>(n);
        return true;
    case kMaxSeconds:
        // 0 is accepted and means the same as leaving the option out: no limit.
        if (!parseDouble(v, 0, 1e7, d)) {
            error = "--max-seconds wants a number of seconds, not '" + v + "'";
            return false;
        }
        o.maxSeconds = d;
        return true;
    case kFrameTime:
        if (!parseDouble(v, 1e-4, 1.0, d) || d <= 0) {
            error = "--frame-time wants seconds between 0.0001 and 1, not '" + v + "'";
            return false;
        }
        o.frameTime = static_cast<float>(d);
        return true;
    case kWindow: {
        // Splits at the first small x: 1280x720 gives 1280 and 720. In 1280x720x2 the second half
        // is "720x2", which parseInt refuses, and a missing half is refused as empty.
        const size_t x = v.find('x');
        long long w = 0, h = 0;
        if (x == std::string::npos || !parseInt(v.substr(0, x), 160, 16384, w) ||
            !parseInt(v.substr(x + 1), 120, 16384, h)) {
            error = "--window wants WIDTHxHEIGHT such as 1280x720, not '" + v + "'";
            return false;
        }
        o.windowWidth = static_cast<int>(w);
        o.windowHeight = static_cast<int>(h);
        o.windowGiven = true;
        return true;
    }
    // Reached only when a key in the option table has no case above.
    default: error = "unknown option"; return false;
    }
}

}  // namespace

// `args` comes without the program name. On an error the options taken before it stay in the
// result, so `error` has to be looked at first. --help does not end the reading, so a bad option
// after it is still reported.
ParseResult parseOptions(const std::vector<std::string>& args, const OptionLimits& limits) {
    ParseResult r;
    AppOptions& o = r.options;
    // getopt_long wants a C argv it may reorder: a copy of ours, after a program name.
    std::vector<std::string> words = {"curbside"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must not grow or change from here on.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    optind = 0;  // start afresh: the parser keeps its place between calls
    opterr = 0;  // its messages are ours, one line each
    // '+': stop at the first word that is not an option; ':': a missing value is told apart.
    int key = 0, at = 0;
    while ((key = getopt_long(argc, argv.data(), "+:hvf", kLongOptions, &at)) != -1) {
        const std::string typed = argv[static_cast<size_t>(optind - 1)];
        // For a long name that is not in the table optopt is 0, and the message drops the value:
        // --foo=3 is reported as '--foo'. For --gles=1 it is the key kGles, giving "option --gles
        // takes no value".
        if (key == '?') {
            // A known long option given a value it does not take, or a word that is no option at all.
            if (optopt != 0)
                r.error = optopt < 256 && typed.rfind("--", 0) != 0
                    ? "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'"
                    : "option " + nameOf(optopt) + " takes no value";
            else r.error = "unknown option '" + typed.substr(0, typed.find('=')) + "'";
            return r;
        }
        // Comes up only when the option is the last word. Otherwise the next word is taken as the
        // value whatever it looks like: --seed --gles ends in apply refusing '--gles' as a seed.
        if (key == ':') {
            r.error = "option " + nameOf(optopt) + " needs a value";
            return r;
        }
        // optarg is null for options without a value, and a std::string must not be built from
        // null.
        if (!apply(key, optarg ? optarg : "", o, limits, r.error)) return r;
    }
    // Because reading stops at the first plain word, nothing was reordered and optind fits `words`
    // as well as argv. With --gles town --seed 3 the message names 'town' and the seed is never
    // read. Words after -- end up here too.
    if (optind < argc) {
        r.error = "unexpected argument '" + words[static_cast<size_t>(optind)] + "'";
        return r;
    }
    // Checked after the loop so that the order of the options does not matter: --vehicle 2 --level
    // 3 is as good as the reverse. When several of these rules are broken the last message stands,
    // so --vehicle 2 --session 3 alone reports that --session needs --autoplay.
    if (o.vehicle >= 0 && o.level == 0) r.error = "--vehicle needs --level";
    if (o.session > 0 && !o.autoplay) r.error = "--session needs --autoplay";
    if (o.session > 0 && o.level > 0) r.error = "--session starts in the menu: leave out --level";
    return r;
}

}  // namespace curbside
