#pragma once
// Every text the player reads, in one table keyed by a short id (mostly the
// name of the label or button that shows it). English is built in; a
// translation is a JSON object of id -> text in the data folder's
// strings/LL.json, LL being the first two letters of $LANGUAGE, $LC_ALL,
// $LC_MESSAGES or $LANG. Ids a translation lacks stay English.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace curbside::content {

/// The text for `id`; an unknown id logs a warning once and shows itself.
const std::string& tr(std::string_view id);

/// The text for `id` with each "{}" in it replaced by the next of `values`,
/// so a translation may put the figures where its language wants them.
/// Values left over go at the end, after a space.
std::string trFill(std::string_view id, std::initializer_list<std::string> values);

namespace strings {
/// The built-in English table, in the order the screens show it.
const std::vector<std::pair<std::string_view, std::string_view>>& english();
/// Puts a translation (JSON text) over English, or back to English with an
/// empty string; entries that are not id -> string are skipped with a warning.
void useTranslation(std::string_view json, std::string_view source);
} // namespace strings

} // namespace curbside::content
