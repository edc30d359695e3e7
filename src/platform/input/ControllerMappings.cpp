/*
 * Turns controller mapping text into a table from GUID to whole line and answers lookups from it.
 * loadFile limits the size of the read and hands the bytes to loadText, which sifts them line by
 * line and adds to the table without clearing it, so several sources can be loaded in turn. Keys
 * are stored in lower case and find lowers its argument too; a match depends on both sides doing
 * so.
 */
#include "platform/input/ControllerMappings.h"

#include <cctype>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"

namespace curbside {

namespace {

#ifdef __EMSCRIPTEN__
constexpr std::string_view kPlatform = "Emscripten";
#else
constexpr std::string_view kPlatform = "Linux";
#endif

bool isGuid(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Hex digits 4-7 hold the name checksum, 24-27 the version (both 16-bit,
// little-endian); files written before SDL added them have zeros there.
std::string withoutChecksum(std::string guid) {
    // The argument must be a full 32-digit GUID, since replace throws when the offset lies past
    // the end; find checks that first. A GUID starting 0300ab12 comes out starting 03000000.
    guid.replace(4, 4, "0000");
    return guid;
}
std::string withoutVersion(std::string guid) {
    guid.replace(24, 4, "0000");
    return guid;
}

}  // namespace

void ControllerMappings::loadFile(const std::string& path) {
    if (path.empty()) return;
    FileRead file = readRegularFile(path, kMaxFileBytes);
    if (file.missing) return;
    if (!file) {
        Log::warning("input: controller mappings " + printable(path) + ": " + file.error + "; not read");
        return;
    }
    loadText(file.bytes, path);
}

void ControllerMappings::loadText(std::string_view text, std::string_view source) {
    std::size_t bad = 0, firstBad = 0, line = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        if (l.empty() || l.front() == '#') continue;
        // GUID, name, then at least one binding.
        const std::size_t c1 = l.find(',');
        const std::size_t c2 = c1 == std::string_view::npos ? c1 : l.find(',', c1 + 1);
        const bool nulFree = l.find('\0') == std::string_view::npos;
        // Fewer than two commas leave c2 at npos. A NUL is refused because openMappedPad passes
        // the line on as a C string, which would end there.
        if (c2 == std::string_view::npos || !isGuid(l.substr(0, c1)) || c2 + 1 >= l.size() || !nulFree) {
            if (bad++ == 0) firstBad = line;
            continue;
        }
        const std::size_t p = l.find("platform:");
        if (p != std::string_view::npos) {
            std::string_view platform = l.substr(p + 9);
            // With no comma after it, the rest of the line is the platform, so "platform:Linux"
            // and "platform:Linux," both give Linux. A line without the field is kept on every
            // system.
            platform = platform.substr(0, platform.find(','));
            if (platform != kPlatform) continue;  // another system's pad
        }
        // A later line for the same pad wins, as it does in SDL.
        byGuid_.insert_or_assign(lowered(l.substr(0, c1)), std::string(l));
    }
    if (bad > 0)
        Log::warning("input: controller mappings " + printable(source) + ": " + std::to_string(bad) +
                     " line(s) not understood, the first at line " + std::to_string(firstBad) +
                     " (want GUID,name,bindings...); the others are used");
}

const std::string* ControllerMappings::find(std::string_view guid) const {
    if (!isGuid(guid) || byGuid_.empty()) return nullptr;
    const std::string g = lowered(guid);
    // The exact GUID goes first, so a line written for this very pad beats a more general one.
    for (const std::string& key : {g, withoutChecksum(g), withoutVersion(g), withoutVersion(withoutChecksum(g))}) {
        const auto it = byGuid_.find(key);
        if (it != byGuid_.end()) return &it->second;
    }
    return nullptr;
}

}  // namespace curbside
