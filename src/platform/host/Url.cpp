#include "platform/host/Url.h"

#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserPage.h"
#else
#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>
#endif

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"

namespace curbside {

namespace {
bool g_dryRun = true;
std::vector<std::string> g_opened;

bool startsWith(const std::string& s, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool Url::isAllowed(const std::string& url) {
    if (url.size() > 2048) return false;
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; })) return false;
    for (const char* scheme : {"https://", "http://", "market://"})
        if (startsWith(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

bool Url::share(const std::string& url) {
#ifdef __EMSCRIPTEN__
    if (!g_dryRun && isAllowed(url) && web::share("Curbside", url)) {
        g_opened.push_back(url);
        return true;
    }
#endif
    return open(url);
}

void Url::setDryRun(bool dryRun) { g_dryRun = dryRun; }
const std::vector<std::string>& Url::opened() { return g_opened; }

bool Url::open(const std::string& url) {
    if (!isAllowed(url)) {
        Log::warning("refused to open address: " + printable(url));
        return false;
    }
    g_opened.push_back(url);
    if (g_dryRun) {
        Log::info("open url: " + url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // The page opens a tab, one that cannot reach back into the game's page.
    if (!web::openUrl(url)) {
        Log::warning("the browser did not open " + printable(url));
        return false;
    }
    return true;
#else
    // SDL starts the opener (xdg-open here) with an argument vector, no shell,
    // from a child it waits for, so the opener is nobody's child and no zombie
    // is left behind however long it runs.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning("could not open " + url + " (" + printable(SDL_GetError()) + ")");
        return false;
    }
    return true;
#endif
}

}  // namespace curbside
