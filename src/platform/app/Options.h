#pragma once
// The command line: the contract that tests, bug reports and the autopilot use.
#include <optional>
#include <string>
#include <vector>

#include "platform/render/WindowOptions.h"

namespace curbside {

/// The window fields (headless, windowWidth, windowHeight, fullscreen, gles)
/// come from WindowOptions, which is all the renderer reads.
struct AppOptions : WindowOptions {
    std::string dataDir;  ///< empty: the default data directory
    uint32_t seed = 1;
    bool seedGiven = false;
    bool autoplay = false;
    int session = 0;   ///< with --autoplay from the menu: levels 1 to this many in turn; 0: one level
    int level = 0;     ///< a level of the game (from 1) starts directly; 0: the menu
    int vehicle = -1;  ///< a vehicle of the game (from 0) with --level; -1: the stored choice
    std::string inputScript;
    double maxSeconds =
        0;  ///< seconds of run time (unscaled: a paused game still ends; headless, frames x frame time); 0: no limit
    std::string screenshot;
    std::string audioCapture;  ///< WAV file that gets everything heard during the run; empty: none
    std::string report;
    float frameTime = 1.0f / 60.0f;  ///< real frame time of a headless frame
    bool listControls = false;
    bool checkLevels = false;  ///< check the level files and exit
    bool windowGiven = false;  ///< --window was given: it wins over the size the settings keep
    /// Headless, an advertisement nobody closes runs to its end; true closes
    /// each as soon as its close button shows, without the reward.
    bool adsClosedEarly = false;
    std::string logLevel = "warn";  ///< lowest level echoed to the terminal: error, warn, info, debug
    bool help = false;
    bool version = false;
};

/// How many levels and vehicles the game has. The platform knows neither: the
/// game gives them (GameHooks), and --level, --vehicle and the help text are
/// checked and written against them.
struct OptionLimits {
    int levels = 0;    ///< --level takes 1 to levels
    int vehicles = 0;  ///< --vehicle takes 0 to vehicles - 1
};

struct ParseResult {
    AppOptions options;
    std::string error;  ///< non-empty: the message to print, exit code 2
};

ParseResult parseOptions(const std::vector<std::string>& args, const OptionLimits& limits);
std::string usageText(const OptionLimits& limits);

}  // namespace curbside
