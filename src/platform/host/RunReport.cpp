/*
 * Keeps the run's outcome, level and sections in file-level variables, one set for the whole
 * program. The getters for the outcome and sections return references to that state, so later
 * setters and reset() show through them.
 */
#include "platform/host/RunReport.h"

#include <algorithm>

namespace curbside {
namespace {
std::string g_outcome;
int g_level = 0;
std::vector<RunReport::Section> g_sections;
}  // namespace

void RunReport::setOutcome(const std::string& outcome) { g_outcome = outcome; }
const std::string& RunReport::outcome() { return g_outcome; }
void RunReport::setLevel(int level) { g_level = level; }
int RunReport::level() { return g_level; }

// Setting "cars" to 3 and then to 5 leaves one field holding 5, in its first place.
void RunReport::setField(const std::string& section, const std::string& key, Value value) {
    auto s = std::find_if(g_sections.begin(), g_sections.end(), [&](const Section& x) { return x.name == section; });
    // insert() returns an iterator to the new section, valid even if the vector moved its storage.
    if (s == g_sections.end()) s = g_sections.insert(g_sections.end(), Section{section, {}});
    auto f = std::find_if(s->fields.begin(), s->fields.end(), [&](const auto& x) { return x.first == key; });
    if (f == s->fields.end()) s->fields.emplace_back(key, std::move(value));
    else f->second = std::move(value);
}

const std::vector<RunReport::Section>& RunReport::sections() { return g_sections; }

void RunReport::reset() {
    g_outcome.clear();
    g_level = 0;
    g_sections.clear();
}

}  // namespace curbside
