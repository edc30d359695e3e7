/*
 * Chooses the font files for the UI and reports which characters they cannot show. findUiFonts
 * prefers the fonts in the assets folder and otherwise asks fontconfig; missingGlyphs then tests
 * the regular face against the wanted codepoints, and fcFallbacks looks for faces that hold the
 * rest. The codepoints come in as a list, which collectCodepoints can build from UTF-8 text. The
 * browser build uses neither fontconfig nor the glyph check.
 */
#include "platform/ui/FontFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>
#endif

#include "platform/core/FileRead.h"
#include "platform/host/Assets.h"

namespace curbside {

namespace fs = std::filesystem;

namespace {

// A font file bigger than this is not one we draw menus with (DejaVu Sans is 0.7 MB; a full CJK face ~20).
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;
// Fallback faces tried at most, so a translation full of odd characters cannot load every font on the system.
constexpr int kMaxFallbacks = 4;

bool readableFont(const fs::path& p) {
    std::error_code ec;
    // On an error file_size returns the largest uintmax_t, which passes the first size test but
    // fails the second, so a file that vanishes in between is refused.
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && fs::file_size(p, ec) <= kMaxFontBytes;
}

#ifndef __EMSCRIPTEN__

std::string fcString(FcPattern* p, const char* what) {
    FcChar8* v = nullptr;
    return FcPatternGetString(p, what, 0, &v) == FcResultMatch && v ? std::string(reinterpret_cast<char*>(v)) : "";
}

// The best file fontconfig offers for `family` at `weight`, and the family it really is.
std::pair<std::string, std::string> fcMatch(const char* family, int weight) {
    FcPattern* want = FcPatternCreate();
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(want, FC_WEIGHT, weight);
    FcPatternAddBool(want, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* got = FcFontMatch(nullptr, want, &result);
    std::pair<std::string, std::string> out;
    // fontconfig offers the closest face even when the family is not installed, so the real family
    // is returned too for the caller to compare. The strings are copied before the pattern that
    // owns them is destroyed.
    if (got && result == FcResultMatch) out = {fcString(got, FC_FILE), fcString(got, FC_FAMILY)};
    if (got) FcPatternDestroy(got);
    FcPatternDestroy(want);
    if (!out.first.empty() && !readableFont(out.first)) out = {};
    return out;
}

// Faces holding some of `missing`, best first, until all are held or kMaxFallbacks are taken.
std::vector<std::string> fcFallbacks(std::vector<char32_t>& missing) {
    // Takes `missing` by reference and removes what each chosen face holds; whatever is left
    // afterwards is in none of the chosen files.
    std::vector<std::string> files;
    FcPattern* want = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    for (char32_t c : missing) FcCharSetAddChar(chars, c);
    FcPatternAddCharSet(want, FC_CHARSET, chars);
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddBool(want, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, want, FcFalse, nullptr, &result);
    for (int i = 0; set && i < set->nfont && !missing.empty() && int(files.size()) < kMaxFallbacks; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
        const std::string file = fcString(set->fonts[i], FC_FILE);
        if (file.empty() || !readableFont(file)) continue;
        // Moves the characters this face lacks to the front, so those it holds form the tail that
        // is erased. With A, B and C missing and a face that has only B, A and C stay. The order
        // of `missing` may change.
        auto held =
            std::partition(missing.begin(), missing.end(), [&](char32_t c) { return !FcCharSetHasChar(has, c); });
        // A face that adds nothing new does not use up one of the fallback places.
        if (held == missing.end()) continue;
        missing.erase(held, missing.end());
        files.push_back(file);
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(want);
    FcCharSetDestroy(chars);
    return files;
}

#endif

}  // namespace

void collectCodepoints(std::string_view s, std::vector<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text is skipped one byte at a time, so s[i + k]
        // below stays in range.
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9, len is 2 and C3 & 1F is 3; then
        // (3 << 6) | 29 gives E9, an e with an acute accent.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char n = static_cast<unsigned char>(s[i + k]);
            ok &= (n >> 6) == 0x2;
            c = (c << 6) | (n & 0x3F);
        }
        // After a bad continuation byte only the lead is dropped, so a valid character right
        // behind it is still read.
        i += ok ? len : 1;
        if (ok) out.push_back(c);
    }
}

std::vector<char32_t> missingGlyphs(const std::string& fontFile, const std::vector<char32_t>& codepoints) {
#ifdef __EMSCRIPTEN__
    (void)fontFile;
    (void)codepoints;
    return {};  // the page's fonts are cut to the game's own texts
#else
    // A font that cannot be read or parsed counts as lacking every codepoint, which sends them all
    // to the fallback search.
    if (!readableFont(fontFile)) return codepoints;
    // Checked as a regular file just above, but it may be swapped since.
    const FileRead file = readRegularFile(fontFile, kMaxFontBytes);
    // stb_truetype keeps a pointer into this buffer, so it must outlive the lookups through info.
    const std::vector<unsigned char> data(file.bytes.begin(), file.bytes.end());
    stbtt_fontinfo info;
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return codepoints;
    std::vector<char32_t> out;
    // Glyph 0 is the font's "not found" glyph. Control characters such as newline are left out, as
    // they need no glyph.
    for (char32_t c : codepoints)
        if (c >= 0x20 && stbtt_FindGlyphIndex(&info, int(c)) == 0) out.push_back(c);
    return out;
#endif
}

UiFontFiles findUiFonts(const std::vector<char32_t>& codepoints) {
    UiFontFiles f;
    const fs::path own = Assets::root() / "fonts";
    // The regular file decides: without it a bold.ttf here is ignored, and without bold.ttf the
    // regular face serves for both.
    if (readableFont(own / "regular.ttf")) {
        f.regular = (own / "regular.ttf").string();
        f.bold = readableFont(own / "bold.ttf") ? (own / "bold.ttf").string() : f.regular;
    }
#ifdef __EMSCRIPTEN__
    if (f.regular.empty()) {
        f.regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        f.bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    }
    (void)codepoints;
#else
    if (f.regular.empty() && FcInit()) {
        auto [regular, family] = fcMatch("DejaVu Sans", FC_WEIGHT_REGULAR);
        auto [bold, boldFamily] = fcMatch("DejaVu Sans", FC_WEIGHT_BOLD);
        if (!regular.empty() && family != "DejaVu Sans")
            f.warnings.push_back("DejaVu Sans is not installed (Debian: fonts-dejavu-core); the UI uses " + family +
                                 " (" + regular + "), which may not fit every label");
        f.regular = regular;
        f.bold = bold.empty() ? regular : bold;
    }
    if (f.regular.empty()) {
        FcFini();
        f.warnings.push_back(
            "no font found for the UI: install fonts-dejavu-core, or put regular.ttf and bold.ttf in " + own.string() +
            "; menus use a tiny built-in font meanwhile");
        return f;
    }
    std::vector<char32_t> missing = missingGlyphs(f.regular, codepoints);
    // FcInit is needed again because the block above is skipped when the assets folder has a font;
    // if fontconfig is already loaded, it does nothing.
    if (!missing.empty() && FcInit()) f.fallbacks = fcFallbacks(missing);
    // By now fcFallbacks has taken out the characters its faces hold, so only the uncovered ones
    // remain.
    f.uncovered = missing;
    // The files are chosen: fontconfig's configuration and caches are not needed again this run.
    FcFini();
    if (!missing.empty())
        f.warnings.push_back(std::to_string(missing.size()) +
                             " characters of the game's texts are in no installed font; "
                             "they show as \"?\"");
#endif
    return f;
}

}  // namespace curbside
