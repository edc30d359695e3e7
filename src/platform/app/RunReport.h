#pragma once
// What a run ended with, as the game tells it; the application writes it to
// the --report file together with times, the log and the stored progress.
#include <string>

namespace curbside {

class RunReport {
public:
    /// "complete" or "failed" once a level has ended; empty while it has not.
    static void setOutcome(const std::string& outcome);
    static const std::string& outcome();
    static void setLevel(int level);
    static int level();
    static void reset();
};

} // namespace curbside
