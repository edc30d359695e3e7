// The whole game, headless: the autopilot plays levels with a fixed seed and
// this prints frames per second and microseconds per frame for each, with
// and without start-up. Each game binary named runs as its own process, so a
// build from before a change can be weighed against one after it in one
// sitting: runs alternate between the binaries and the ratios are of medians.
//
//   bench_game [--game PATH]... [--levels 1,5,10] [--runs N] [--seed N]
//              [--vehicle V] [--traffic CARS] [--max-seconds S] [--cold-cache]
//   bench_game --startup [--game PATH]... [--levels 1,5,10] [--runs N]
//
// Each binary keeps its own cache folder for the sitting (CURBSIDE_CACHE_DIR),
// filled by an untimed run of each level first, so start-up is a returning
// player's; --cold-cache empties it before every run, as at a first start.
//
// Start-up is measured by a second run of each level stopped after its
// first frame; the frames after it cost the difference. --traffic saves the
// traffic setting in each run's fresh data folder (binaries that predate the
// setting ignore it). A run that fails fails the benchmark, and so do two
// games that play a level differently (other frames or outcome).
//
// --startup times start-up alone: each binary started to its first frame and
// stopped, into the menu and straight into each level, in a window (on the
// display DISPLAY names; skipped without one) and headless, a returning
// player's data folder and cache. It prints medians of the whole process's
// wall and CPU time and of the report's startup_ms (process start to the
// first frame shown) where the binary writes one, and the ratios to the first.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/world/TrafficDensity.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace curbside;

struct Options {
    std::vector<std::string> games;
    std::vector<int> levels{1, 5, 10};
    int runs = 5;
    int seed = 1;
    int vehicle = -1;
    std::optional<int> traffic;
    double maxSeconds = 200;
    bool coldCache = false;
    bool startup = false;
};

struct Run {
    double wall = 0;  // s, process start to exit
    double cpu = 0;   // s, user + system of the process and all its threads
    long frames = 0;
    double simSeconds = 0;
    std::string outcome;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_game: %s\n", why.c_str());
    std::exit(1);
}

int parseInt(const std::string& flag, const std::string& s, int lo, int hi) {
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || n < lo || n > hi)
        fail(flag + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + s + "'");
    return static_cast<int>(n);
}

std::vector<int> parseLevels(const std::string& s) {
    std::vector<int> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(parseInt("--levels", item, 1, 10));
    if (out.empty()) fail("--levels names no level");
    return out;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--game") o.games.push_back(value());
        else if (a == "--levels") o.levels = parseLevels(value());
        else if (a == "--runs") o.runs = parseInt(a, value(), 1, 1000);
        else if (a == "--seed") o.seed = parseInt(a, value(), 0, 1 << 30);
        else if (a == "--vehicle") o.vehicle = parseInt(a, value(), 0, 3);
        else if (a == "--traffic") o.traffic = parseInt(a, value(), TrafficDensity::kFewest, TrafficDensity::kMost);
        else if (a == "--max-seconds") o.maxSeconds = parseInt(a, value(), 1, 3600);
        else if (a == "--cold-cache") o.coldCache = true;
        else if (a == "--startup") o.startup = true;
        else fail("unknown option " + a);
    }
    if (o.games.empty()) o.games.push_back(CURBSIDE_GAME_BINARY);
    for (const std::string& g : o.games)
        if (!fs::exists(g)) fail("no game at " + g);
    return o;
}

/// Runs `args` (the game first) with its errors to `errors` and times the
/// whole process into `r`; fails the benchmark when it fails or writes no
/// report to `report`, which it returns.
nlohmann::json runGame(std::vector<std::string> args, const std::string& errors, const std::string& report,
                       const std::string& what, Run& r) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) fail("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("lost the game process");
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    r.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream err(errors);
        std::stringstream text;
        text << err.rdbuf();
        fail(what + " failed (wait status " + std::to_string(status) + "):\n" + text.str());
    }
    std::ifstream in(report);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("frames")) fail(what + ": no report");
    return j;
}

/// One headless run of `game` in a fresh data folder, stopped after `maxSeconds` of run time,
/// with `cache` as its cache folder.
Run play(const Options& o, const std::string& game, int level, double maxSeconds, const fs::path& scratch,
         const fs::path& cache) {
    fs::remove_all(scratch);
    fs::create_directories(scratch / "data");
    if (o.coldCache) fs::remove_all(cache);
    fs::create_directories(cache);
    setenv("CURBSIDE_CACHE_DIR", cache.c_str(), 1);
    if (o.traffic) {
        Prefs::setStore(std::make_unique<PrefStore>(scratch / "data" / PrefStore::fileName));
        TrafficDensity::setCars(*o.traffic);
        Prefs::flush();
        Prefs::setStore(nullptr);
    }
    const std::string report = (scratch / "report.json").string();
    const std::string errors = (scratch / "stderr.txt").string();
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.6f", maxSeconds);
    std::vector<std::string> args{game,
                                  "--headless",
                                  "--autoplay",
                                  "--level",
                                  std::to_string(level),
                                  "--seed",
                                  std::to_string(o.seed),
                                  "--max-seconds",
                                  secs,
                                  "--data-dir",
                                  (scratch / "data").string(),
                                  "--report",
                                  report};
    if (o.vehicle >= 0) {
        args.emplace_back("--vehicle");
        args.push_back(std::to_string(o.vehicle));
    }
    Run r;
    const nlohmann::json j = runGame(args, errors, report, game + " level " + std::to_string(level), r);
    r.frames = j.value("frames", 0L);
    r.simSeconds = j.value("sim_seconds", 0.0);
    r.outcome = j.value("outcome", std::string());
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    long frames = 0;
    std::string outcome;
    double simSeconds = 0;
    double startupMs = 0;         // the one-frame run: start-up, a frame, exit
    double usPerFrame = 0;        // the whole run over its frames
    double usPerFrameRun = 0;     // the frames after start-up
    double cpuUsPerFrame = 0;     // CPU of all threads, whole run
    double cpuUsPerFrameRun = 0;  // CPU of all threads, after start-up
    double fps() const { return usPerFrame > 0 ? 1e6 / usPerFrame : 0; }
    double fpsRun() const { return usPerFrameRun > 0 ? 1e6 / usPerFrameRun : 0; }
    double realTime() const {
        return usPerFrame > 0 ? simSeconds / (usPerFrame * 1e-6 * static_cast<double>(frames)) : 0;
    }
};

void measure(const Options& o, const std::string& game, int level, int run, const fs::path& scratch,
             const fs::path& cache, Figures& f, std::map<std::string, std::vector<double>>& samples) {
    if (run == 0 && !o.coldCache) play(o, game, level, 1.0 / 60.0, scratch, cache);  // fills the cache, untimed
    const Run r = play(o, game, level, o.maxSeconds, scratch, cache);
    const Run one = play(o, game, level, 1.0 / 60.0, scratch, cache);
    if (r.frames < 2) fail(game + " level " + std::to_string(level) + " stopped at once");
    if (run == 0) {
        f.frames = r.frames;
        f.outcome = r.outcome;
        f.simSeconds = r.simSeconds;
    } else if (r.frames != f.frames || r.outcome != f.outcome) {
        std::fprintf(stderr, "bench_game: warning: %s played level %d otherwise in run %d (%ld frames, %s)\n",
                     game.c_str(), level, run + 1, r.frames, r.outcome.c_str());
    }
    const double frames = static_cast<double>(r.frames);
    samples["whole"].push_back(r.wall * 1e6 / frames);
    samples["cpu"].push_back(r.cpu * 1e6 / frames);
    // The one-frame run is start-up, one frame and exit: the other frames cost the difference.
    samples["after"].push_back(std::max(0.0, r.wall - one.wall) * 1e6 / (frames - 1));
    samples["cpuAfter"].push_back(std::max(0.0, r.cpu - one.cpu) * 1e6 / (frames - 1));
    samples["startup"].push_back(one.wall * 1e3);
}

/// --startup: see the top of the file.
int benchStartup(const Options& o, const fs::path& scratch, const fs::path& caches) {
    struct Mode {
        const char* name;
        bool headless;
    };
    std::vector<Mode> modes;
    if (const char* d = std::getenv("DISPLAY"); d && *d) modes.push_back({"window", false});
    else std::printf("no DISPLAY: headless only\n");
    modes.push_back({"headless", true});
    std::vector<int> starts{0};  // 0: the menu
    starts.insert(starts.end(), o.levels.begin(), o.levels.end());

    struct Cell {
        std::vector<double> wall, cpu, startup;
    };
    // by mode, start and game
    std::map<std::pair<int, int>, std::vector<Cell>> cells;
    for (size_t m = 0; m < modes.size(); ++m)
        for (int start : starts) {
            std::vector<Cell>& per = cells[{static_cast<int>(m), start}];
            per.resize(o.games.size());
            for (int k = -1; k < o.runs; ++k)  // the first round fills folders and caches, untimed
                for (size_t i = 0; i < o.games.size(); ++i) {
                    const fs::path dir = scratch / std::to_string(i);
                    fs::create_directories(dir / "data");
                    const fs::path cache = caches / std::to_string(i);
                    fs::create_directories(cache);
                    setenv("CURBSIDE_CACHE_DIR", cache.c_str(), 1);
                    std::vector<std::string> args{o.games[i],
                                                  "--max-seconds",
                                                  "0.001",
                                                  "--data-dir",
                                                  (dir / "data").string(),
                                                  "--report",
                                                  (dir / "report.json").string()};
                    if (modes[m].headless) args.emplace_back("--headless");
                    if (start > 0) {
                        args.emplace_back("--level");
                        args.push_back(std::to_string(start));
                    }
                    Run r;
                    const nlohmann::json j = runGame(args, (dir / "stderr.txt").string(),
                                                     (dir / "report.json").string(), o.games[i] + " start-up", r);
                    if (k < 0) continue;
                    per[i].wall.push_back(r.wall * 1e3);
                    per[i].cpu.push_back(r.cpu * 1e3);
                    if (j.contains("startup_ms")) per[i].startup.push_back(j["startup_ms"].get<double>());
                }
        }

    auto med = [](const std::vector<double>& v) { return v.empty() ? 0.0 : median(v); };
    std::printf("start-up to the first frame and exit, medians of %d runs (ms)\n", o.runs);
    std::printf("%-8s %-8s %-4s %9s %9s %11s\n", "mode", "start", "game", "wall", "cpu", "startup_ms");
    for (const auto& [key, per] : cells)
        for (size_t i = 0; i < per.size(); ++i) {
            const std::string start = key.second ? "level " + std::to_string(key.second) : "menu";
            char first[32] = "-";
            if (!per[i].startup.empty()) std::snprintf(first, sizeof first, "%.1f", med(per[i].startup));
            std::printf("%-8s %-8s %-4zu %9.1f %9.1f %11s\n", modes[static_cast<size_t>(key.first)].name, start.c_str(),
                        i, med(per[i].wall), med(per[i].cpu), first);
        }
    for (size_t i = 0; i < o.games.size(); ++i) std::printf("game %zu: %s\n", i, o.games[i].c_str());
    for (size_t i = 1; i < o.games.size(); ++i) {
        std::printf("game %zu / game 0 (wall, cpu, startup_ms where both write it):\n", i);
        for (const auto& [key, per] : cells) {
            const std::string start = key.second ? "level " + std::to_string(key.second) : "menu";
            std::printf("  %-8s %-8s wall %.3f  cpu %.3f", modes[static_cast<size_t>(key.first)].name, start.c_str(),
                        med(per[i].wall) / med(per[0].wall), med(per[i].cpu) / med(per[0].cpu));
            if (!per[i].startup.empty() && !per[0].startup.empty())
                std::printf("  startup_ms %.3f", med(per[i].startup) / med(per[0].startup));
            std::printf("\n");
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // Every binary reads the same data, whichever tree it was built in.
    setenv("CURBSIDE_ASSETS", CURBSIDE_SOURCE_ASSETS, 0);
    const fs::path scratch = fs::temp_directory_path() / ("bench_game." + std::to_string(getpid()));
    const fs::path caches = fs::temp_directory_path() / ("bench_game." + std::to_string(getpid()) + ".cache");
    if (o.startup) {
        const int code = benchStartup(o, scratch, caches);
        fs::remove_all(scratch);
        fs::remove_all(caches);
        return code;
    }

    std::map<int, std::vector<Figures>> figures;  // by level, then by game
    for (int level : o.levels) {
        std::vector<Figures>& per = figures[level];
        per.resize(o.games.size());
        std::vector<std::map<std::string, std::vector<double>>> samples(o.games.size());
        // Alternating binaries run by run, so a change in the machine's load falls on both.
        for (int k = 0; k < o.runs; ++k)
            for (size_t i = 0; i < o.games.size(); ++i)
                measure(o, o.games[i], level, k, scratch, caches / std::to_string(i), per[i], samples[i]);
        for (size_t i = 0; i < o.games.size(); ++i) {
            per[i].startupMs = median(samples[i]["startup"]);
            per[i].usPerFrame = median(samples[i]["whole"]);
            per[i].usPerFrameRun = median(samples[i]["after"]);
            per[i].cpuUsPerFrame = median(samples[i]["cpu"]);
            per[i].cpuUsPerFrameRun = median(samples[i]["cpuAfter"]);
        }
    }
    fs::remove_all(scratch);
    fs::remove_all(caches);

    std::printf("medians of %d runs a level, seed %d%s, %s cache\n", o.runs, o.seed,
                o.traffic ? (", traffic " + std::to_string(*o.traffic)).c_str() : "", o.coldCache ? "cold" : "warm");
    std::printf("%-5s %-4s %-9s %6s %9s %8s %9s %8s %9s %9s %9s %7s\n", "level", "game", "outcome", "frames",
                "start_ms", "fps", "us/frame", "fps_run", "us/f_run", "cpu_us/f", "cpu_run", "x_real");
    for (const auto& [level, per] : figures)
        for (size_t i = 0; i < per.size(); ++i) {
            const Figures& f = per[i];
            std::printf("%-5d %-4zu %-9s %6ld %9.1f %8.0f %9.1f %8.0f %9.1f %9.1f %9.1f %7.1f\n", level, i,
                        f.outcome.c_str(), f.frames, f.startupMs, f.fps(), f.usPerFrame, f.fpsRun(), f.usPerFrameRun,
                        f.cpuUsPerFrame, f.cpuUsPerFrameRun, f.realTime());
        }
    for (size_t i = 0; i < o.games.size(); ++i) std::printf("game %zu: %s\n", i, o.games[i].c_str());

    // Against the first binary; below 1 is faster.
    bool same = true;
    for (size_t i = 1; i < o.games.size(); ++i) {
        std::printf("game %zu / game 0, time per frame (whole run, after start-up; CPU of all threads) and start-up:\n",
                    i);
        for (const auto& [level, per] : figures) {
            const Figures &a = per[0], &b = per[i];
            std::printf(
                "  level %-2d whole %.3f  after start-up %.3f  cpu %.3f  cpu after start-up %.3f  start-up %.3f\n",
                level, b.usPerFrame / a.usPerFrame, b.usPerFrameRun / a.usPerFrameRun,
                b.cpuUsPerFrame / a.cpuUsPerFrame, b.cpuUsPerFrameRun / a.cpuUsPerFrameRun, b.startupMs / a.startupMs);
            if (a.frames != b.frames || a.outcome != b.outcome) {
                std::printf("  level %d played differently: %ld frames (%s) against %ld (%s)\n", level, b.frames,
                            b.outcome.c_str(), a.frames, a.outcome.c_str());
                same = false;
            }
        }
    }
    // A game that played otherwise did other work, so its ratio is not of the same play;
    // with the traffic changed an older binary, which ignores it, plays otherwise by design.
    return same || o.traffic ? 0 : 1;
}
