/*
 * Builds one printable line by walking the input: printable ASCII is copied, a well-formed UTF-8
 * sequence is copied whole, and any other byte is written as a hex escape. The input is cut to the
 * byte limit before the walk, so the limit counts input bytes and the result can be longer.
 */
#include "platform/core/Printable.h"

namespace curbside {
namespace {

void hexByte(std::string& out, unsigned char u) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[u >> 4];
    out += digits[u & 0xf];
}

// Length of the well-formed UTF-8 sequence starting at `s[i]`, or 0. Overlong
// forms, surrogates and C1 controls (U+0080 to U+009F) count as malformed.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    // b() does not check the end of the text; cont() does, so a later byte is read only after
    // cont() has accepted it.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xc0) == 0x80; };
    const unsigned char lead = b(0);
    // C2 85 is a C1 control and gives 0, while C2 A0 gives 2.
    if (lead >= 0xc2 && lead <= 0xdf) return cont(1) && !(lead == 0xc2 && b(1) < 0xa0) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        if (!cont(1) || !cont(2)) return 0;
        if (lead == 0xe0 && b(1) < 0xa0) return 0;   // overlong
        if (lead == 0xed && b(1) >= 0xa0) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (lead == 0xf0 && b(1) < 0x90) return 0;   // overlong
        if (lead == 0xf4 && b(1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

std::string printable(std::string_view text, std::size_t maxBytes) {
    // The cut can split a sequence, whose leading bytes then come out as escapes.
    const std::string_view shown = text.substr(0, maxBytes);
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size();) {
        const auto u = static_cast<unsigned char>(shown[i]);
        if (u >= 0x20 && u < 0x7f) {
            out += shown[i++];
        } else if (const std::size_t n = u >= 0x80 ? utf8Length(shown, i) : 0; n > 0) {
            out.append(shown.substr(i, n));
            i += n;
        } else {
            // Only one byte is consumed, so a good character right after a bad byte is still
            // recognised.
            hexByte(out, u);
            ++i;
        }
    }
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace curbside
