#pragma once
// The game executable run as players and bug reports run it, each test with a
// temporary folder of its own for data, logs and settings.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"

namespace curbside::testing {

/// What one run of the executable left.
struct GameRun {
    int code = -1;          ///< exit code; -1 when it did not exit by itself
    std::string out, err;   ///< what it wrote to stdout and to stderr
    std::string output;     ///< both, in the order they arrived
    nlohmann::json report;  ///< the run report; discarded when the run wrote none
    bool hasReport() const { return !report.is_discarded(); }
};

/// One variable of the child's environment: set to `value`, or unset when it has none.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

class GameRunner {
public:
    /// The executable the build made ($CURBSIDE_BIN), or "" when the suite runs without it.
    static std::string binary();
    static bool available() { return !binary().empty(); }

    /// The folder this runner owns; removed with everything in it when the runner goes.
    const std::filesystem::path& dir() const { return dir_.path(); }
    /// Where the report goes when a run is given `--report` with this path.
    std::filesystem::path reportPath() const { return dir() / "report.json"; }

    /// Runs the executable with `args` and waits for it. The child's own
    /// settings, logs and default data folder are under dir() (the XDG folders),
    /// so no run reads or writes the user's; `env` changes come on top.
    GameRun run(const std::vector<std::string>& args, const std::vector<EnvChange>& env = {}) const;
    /// The same, `words` split at spaces (paths under dir() have none).
    GameRun run(std::string_view words, const std::vector<EnvChange>& env = {}) const;

private:
    TempFolder dir_;
};

}  // namespace curbside::testing
