/*
 * Holds the run's outcome and level in two process-wide values; a later set replaces the earlier
 * one, and reset empties both.
 */
#include "platform/app/RunReport.h"

namespace curbside {
namespace {
std::string g_outcome;
int g_level = 0;
} // namespace

void RunReport::setOutcome(const std::string& outcome) { g_outcome = outcome; }
const std::string& RunReport::outcome() { return g_outcome; }
void RunReport::setLevel(int level) { g_level = level; }
int RunReport::level() { return g_level; }
void RunReport::reset() {
    g_outcome.clear();
    g_level = 0;
}

} // namespace curbside
