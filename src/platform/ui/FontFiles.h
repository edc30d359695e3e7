#pragma once
// Which font files draw the UI. First hit wins:
//   1. the data folder's fonts/regular.ttf and fonts/bold.ttf (a player's or packager's override);
//   2. DejaVu Sans through fontconfig (Debian's fonts-dejavu-core), then any sans-serif face it offers;
//   3. nothing: the UI falls back to the tiny built-in bitmap font, and says so.
// Texts in scripts the chosen face lacks (a translation in Greek or Hindi, say) get fallback faces from
// fontconfig that hold those characters; the browser build has no fontconfig and uses the files its page
// preloads at the desktop's paths.
#include <string>
#include <string_view>
#include <vector>

namespace curbside {

struct UiFontFiles {
    std::string regular;                 ///< empty when none was found
    std::string bold;                    ///< the regular face again when there is no bold one
    std::vector<std::string> fallbacks;  ///< faces for the characters `regular` lacks, best first
    std::vector<char32_t> uncovered;     ///< characters no face found holds (drawn as "?")
    std::vector<std::string> warnings;   ///< what went wrong, for the log
};

/// The faces for texts made of `codepoints` (each at most once, any order).
UiFontFiles findUiFonts(const std::vector<char32_t>& codepoints);

/// Characters of `codepoints` that the font file lacks; all of them when it cannot be read.
std::vector<char32_t> missingGlyphs(const std::string& fontFile, const std::vector<char32_t>& codepoints);

/// Every character of UTF-8 text `s`, added to `out` (invalid bytes are skipped).
void collectCodepoints(std::string_view s, std::vector<char32_t>& out);

}  // namespace curbside
