#pragma once
// `curbside --check-levels`: every level file under assets/levels/ read and
// then tried against the town it is built in. Each bay must be reachable on
// the navigation mesh from the start, lie clear of buildings and everything
// else solid, and the whole route must fit well inside the level's time
// limit; no two levels may share their pick-up, drop-off and route. The first
// problem is printed (file, line, column, field) and ends the check.
#include <string>
#include <vector>

namespace curbside {
struct AppOptions;
}  // namespace curbside

namespace curbside::content {

/// What the check found about one level that passed.
struct LevelCheckRow {
    int level = 0;
    std::string district, challenge;
    float routeMetres = 0;      ///< start to pick-up to drop-off, along the navigation mesh
    float estimateSeconds = 0;  ///< what a steady driver needs for it, parking included
    float limitSeconds = 0;
};

struct LevelCheckResult {
    std::vector<LevelCheckRow> rows;  ///< the levels that passed, in order
    std::string error;                ///< the first problem; empty when all pass
};

/// Checks the files in the asset folder (read afresh) against the town.
LevelCheckResult checkLevelFiles();
/// The command: prints the rows or the problem; 0 when all pass, 1 otherwise.
int runLevelCheck(const AppOptions& options);

}  // namespace curbside::content
