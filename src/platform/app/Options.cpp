#include "platform/app/Options.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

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

std::string usageText() {
    return "usage: curbside [options]\n"
           "  --headless            no window, no audio device, fixed frame time\n"
           "  --data-dir DIR        where saved progress lives (default $XDG_DATA_HOME/curbside)\n"
           "  --seed N              seed of the random source\n"
           "  --autoplay            the autopilot drives\n"
           "  --level N             start level N (1-10) directly\n"
           "  --vehicle V           with --level: drive vehicle V (0-3)\n"
           "  --input-script FILE   scripted input, one timed command a line\n"
           "  --max-seconds S       stop after S seconds of game time\n"
           "  --frame-time S        real seconds per headless frame (default 1/60)\n"
           "  --screenshot FILE     write a PNG of the last frame\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          desktop fullscreen\n"
           "  --report FILE         write a JSON record of the run\n"
           "  --list-controls       print the clickable controls of the start scene\n"
           "  --help, --version\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        double d = 0;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--list-controls") o.listControls = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
        else if (a == "--input-script") { if (!value(o.inputScript)) return r; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return r; }
        else if (a == "--report") { if (!value(o.report)) return r; }
        else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseInt(v, 0, 4294967295LL, n)) { r.error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'"; return r; }
            o.seed = static_cast<uint32_t>(n);
            o.seedGiven = true;
        } else if (a == "--level") {
            if (!value(v)) return r;
            if (!parseInt(v, 1, 10, n)) { r.error = "--level wants a level number from 1 to 10, not '" + v + "'"; return r; }
            o.level = static_cast<int>(n);
        } else if (a == "--vehicle") {
            if (!value(v)) return r;
            if (!parseInt(v, 0, 3, n)) { r.error = "--vehicle wants a vehicle number from 0 to 3, not '" + v + "'"; return r; }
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
        } else {
            r.error = "unknown option '" + a + "' (try --help)";
            return r;
        }
    }
    if (o.vehicle >= 0 && o.level == 0) r.error = "--vehicle needs --level";
    return r;
}

} // namespace curbside
