#pragma once
// Opens a web or store page in the player's browser or store app. Only
// http(s) and store-page addresses are opened, and never through a shell.
#include <string>
#include <vector>

namespace curbside {

class Url {
public:
    /// True for http://, https:// and market:// addresses without control characters.
    static bool isAllowed(const std::string& url);
    /// Opens an allowed address (headless: only logged). Returns false when refused or not started.
    static bool open(const std::string& url);
    /// Offers an allowed address to the system's share sheet where there is
    /// one (a phone's browser); opens it as `open` does elsewhere.
    static bool share(const std::string& url);
    /// Headless runs and tests: log instead of starting a browser.
    static void setDryRun(bool dryRun);
    /// Addresses opened (or, in a dry run, that would have been) during this run.
    static const std::vector<std::string>& opened();
};

}  // namespace curbside
