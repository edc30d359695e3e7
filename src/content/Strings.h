#pragma once
// Every text the player reads, in one table keyed by a short id (mostly the
// name of the label or button that shows it). English is built in; a
// translation is a JSON object of id -> text in the data folder's
// strings/LL.json or strings/LL_RR.json (laid over LL.json), named by
// $LANGUAGE (a colon list), else $LC_ALL, $LC_MESSAGES or $LANG. Ids a
// translation lacks stay English. A text that names a count is an object of
// its plural forms ("one", "few", "many", "other", ...), picked by the
// language's rules. strings/template.json lists every id with its English
// text, for translators' tools.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace curbside::content {

/// The text for `id`; an unknown id logs a warning once and shows itself.
const std::string& tr(std::string_view id);

/// The text for `id` with each "{}" in it replaced by the next of `values`
/// and each "{0}", "{1}"... by that one, so a translation may put the figures
/// where and in what order its language wants them. Values left over go at
/// the end, after a space.
std::string trFill(std::string_view id, std::initializer_list<std::string> values);
/// trFill's filling, for a text at hand.
std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string> values);
/// The translation's text for `id` when the translation in use gives one, else `configured` (texts a
/// configuration file sets in English, such as menu.json's messages).
std::string translatedOr(std::string_view id, std::string configured);
/// The form of plural text `id` that count `n` takes, with {0} filled by `n`.
std::string trCount(std::string_view id, long n);

namespace strings {
/// The built-in English table, in the order the screens show it.
const std::vector<std::pair<std::string_view, std::string_view>>& english();
/// Puts a translation (JSON text) over English, or back to English with an
/// empty string; entries that are not id -> text are skipped with a warning.
/// `language` ("pl", "pt_BR") chooses the plural rules.
void useTranslation(std::string_view json, std::string_view source, std::string_view language = "en");
/// The locales to look for, most wanted first ("pt_BR", then "pt" is tried for each).
std::vector<std::string> localeCandidates();
/// Every text of the table in use run together: the characters the UI's fonts must hold.
std::string allTexts();
/// The ids whose texts are plural forms.
std::vector<std::string> pluralIds();
/// strings/template.json as it should read: every id and its English text.
std::string templateJson();
}  // namespace strings

}  // namespace curbside::content
