#include "platform/app/Options.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/Log.h"

namespace curbside {

namespace {

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out >= lo && out <= hi;
}

bool parseDouble(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && out >= lo && out <= hi && out == out;
}

} // namespace

std::string usageText(const OptionLimits& limits) {
    const std::string lastLevel = std::to_string(limits.levels);
    const std::string lastVehicle = std::to_string(limits.vehicles - 1);
    return "usage: curbside [options]\n"
           "Drive through a small town, park precisely, carry the passenger and beat the clock.\n"
           "\n"
           "Options (a value may follow as --opt VALUE or --opt=VALUE):\n"
           "  -h, --help            print this help and exit\n"
           "  -v, --version         print the version and exit\n"
           "  -f, --fullscreen      desktop fullscreen\n"
           "  --gles                draw through OpenGL ES 3.0, as browsers and phones do\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --level N             start level N (1-" + lastLevel + ") directly\n"
           "  --vehicle V           with --level: drive vehicle V (0-" + lastVehicle + ")\n"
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
           "  $XDG_CONFIG_HOME/curbside/gamecontrollerdb.txt  extra gamepad mappings, SDL's format\n"
           "  $XDG_STATE_HOME/curbside/curbside-*.log         the log of each of the last five runs\n"
           "  $XDG_CACHE_HOME/curbside/navmesh-*.bin          navigation meshes built before; safe to delete\n"
           "\n"
           "Exit status: 0 on a normal end, 1 when the game cannot start, 2 for a bad option or input script.\n";
}

ParseResult parseOptions(const std::vector<std::string>& args, const OptionLimits& limits) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        // --opt=value is the same as --opt value.
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0) {
            if (size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                inlineValue.reset();
                return true;
            }
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto flag = [&](bool& target) -> bool {
            if (inlineValue) {
                r.error = "option " + a + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        std::string v;
        long long n = 0;
        double d = 0;
        if (a == "--headless") { if (!flag(o.headless)) return r; }
        else if (a == "--autoplay") { if (!flag(o.autoplay)) return r; }
        else if (a == "--fullscreen" || a == "-f") { if (!flag(o.fullscreen)) return r; }
        else if (a == "--list-controls") { if (!flag(o.listControls)) return r; }
        else if (a == "--check-levels") { if (!flag(o.checkLevels)) return r; }
        else if (a == "--ad-ending") {
            if (!value(v)) return r;
            if (v != "watched" && v != "closed-early") { r.error = "--ad-ending wants watched or closed-early, not '" + v + "'"; return r; }
            o.adsClosedEarly = v == "closed-early";
        }
        else if (a == "--help" || a == "-h") { if (!flag(o.help)) return r; }
        else if (a == "--version" || a == "-v") { if (!flag(o.version)) return r; }
        else if (a == "--gles") { if (!flag(o.gles)) return r; }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
        else if (a == "--input-script") { if (!value(o.inputScript)) return r; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return r; }
        else if (a == "--report") { if (!value(o.report)) return r; }
        else if (a == "--log-level") {
            if (!value(v)) return r;
            if (!Log::parseLevel(v)) { r.error = "--log-level wants error, warn, info or debug, not '" + v + "'"; return r; }
            o.logLevel = v;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseInt(v, 0, 4294967295LL, n)) { r.error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'"; return r; }
            o.seed = static_cast<uint32_t>(n);
            o.seedGiven = true;
        } else if (a == "--level") {
            if (!value(v)) return r;
            if (!parseInt(v, 1, limits.levels, n)) {
                r.error = "--level wants a level number from 1 to " + std::to_string(limits.levels) + ", not '" + v + "'";
                return r;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--session") {
            if (!value(v)) return r;
            if (!parseInt(v, 1, limits.levels, n)) {
                r.error = "--session wants a number of levels from 1 to " + std::to_string(limits.levels) + ", not '" + v + "'";
                return r;
            }
            o.session = static_cast<int>(n);
        } else if (a == "--vehicle") {
            if (!value(v)) return r;
            if (!parseInt(v, 0, limits.vehicles - 1, n)) {
                r.error = "--vehicle wants a vehicle number from 0 to " + std::to_string(limits.vehicles - 1) + ", not '" + v + "'";
                return r;
            }
            o.vehicle = static_cast<int>(n);
        } else if (a == "--max-seconds") {
            if (!value(v)) return r;
            if (!parseDouble(v, 0, 1e7, d)) { r.error = "--max-seconds wants a number of seconds, not '" + v + "'"; return r; }
            o.maxSeconds = d;
        } else if (a == "--frame-time") {
            if (!value(v)) return r;
            if (!parseDouble(v, 1e-4, 1.0, d) || d <= 0) { r.error = "--frame-time wants seconds between 0.0001 and 1, not '" + v + "'"; return r; }
            o.frameTime = static_cast<float>(d);
        } else if (a == "--window") {
            if (!value(v)) return r;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v.substr(0, x), 160, 16384, w) ||
                !parseInt(v.substr(x + 1), 120, 16384, h)) {
                r.error = "--window wants WIDTHxHEIGHT such as 1280x720, not '" + v + "'";
                return r;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
            o.windowGiven = true;
        } else {
            r.error = "unknown option '" + a + "' (try --help)";
            return r;
        }
    }
    if (o.vehicle >= 0 && o.level == 0) r.error = "--vehicle needs --level";
    if (o.session > 0 && !o.autoplay) r.error = "--session needs --autoplay";
    if (o.session > 0 && o.level > 0) r.error = "--session starts in the menu: leave out --level";
    return r;
}

} // namespace curbside
