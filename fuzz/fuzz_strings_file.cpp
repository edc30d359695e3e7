// A strings file (strings/LL.json): whatever it holds, every text the game
// asks for comes back, with its figures filled and its plural forms picked.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "content/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace curbside::content;
    curbside::fuzz::quietLog();
    // The first byte picks the plural rules the text is read under.
    static const char* const kLanguages[] = {"en", "de", "pl", "pt_BR", "ru", "ar", "ja", "cs"};
    const char* language = kLanguages[size ? data[0] % 8 : 0];
    if (size) ++data, --size;
    strings::useTranslation(curbside::fuzz::text(data, size), "fuzz.json", language);
    for (const auto& [id, english] : strings::english()) {
        (void)tr(id);
        (void)trFill(id, {"12", "x{}y", "{0}"});
    }
    for (const std::string& id : strings::pluralIds())
        for (long n : {0L, 1L, 2L, 5L, 11L, 22L, 101L, -3L}) (void)trCount(id, n);
    strings::useTranslation("", "", "en");
    return 0;
}
