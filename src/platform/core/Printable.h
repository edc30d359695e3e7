#pragma once
// Text that came from outside the game (saved keys, config and script files,
// binding names) is shown through this before it reaches the log or the
// terminal, so a crafted file cannot move the cursor, recolour the terminal or
// fake a log line.
#include <cstddef>
#include <string>
#include <string_view>

namespace curbside {

/// `text` on one line: control bytes, DEL, C1 controls and bytes that are not
/// UTF-8 become `\xNN`; well-formed UTF-8 otherwise passes. At most `maxBytes` of the input are shown, then "...".
std::string printable(std::string_view text, std::size_t maxBytes = 200);

}  // namespace curbside
