#pragma once
// What a run ended with, as the game tells it; the application writes it to
// the --report file together with times, the log and the stored progress.
// Parts of the game add their own figures as named sections ("traffic",
// "autopilot", ...), each written as one object of the report.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace curbside {

class RunReport {
public:
    using Value = std::variant<long long, double, std::string>;
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Value>> fields;  ///< in the order first set
    };

    /// "complete" or "failed" once a level has ended; empty while it has not.
    static void setOutcome(const std::string& outcome);
    static const std::string& outcome();
    static void setLevel(int level);
    static int level();

    /// Sets `key` of section `section` (both made on first use), replacing an earlier value.
    static void setField(const std::string& section, const std::string& key, Value value);
    /// The sections, in the order first set.
    static const std::vector<Section>& sections();

    static void reset();
};

}  // namespace curbside
