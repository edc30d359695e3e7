// Which faces draw the UI's texts, and which characters they hold.
#include <gtest/gtest.h>

#include "platform/ui/FontFiles.h"

namespace curbside {

TEST(FontFiles, Utf8TextGivesItsCharactersAndSkipsBrokenBytes) {
    struct Row {
        const char* text;
        std::vector<char32_t> chars;
    } rows[] = {
        {"A b", {U'A', U' ', U'b'}},
        {"D\xc5\xb9WI\xc4\x98K", {U'D', U'\u0179', U'W', U'I', U'\u0118', U'K'}},  // DŹWIĘK
        {"\xe4\xb8\xad", {U'\u4e2d'}},                                             // a CJK character
        {"\xff"
         "a\xc5",
         {U'a'}},  // a stray byte, a cut-off pair
    };
    for (const Row& r : rows) {
        std::vector<char32_t> got;
        collectCodepoints(r.text, got);
        EXPECT_EQ(got, r.chars) << r.text;
    }
}

TEST(FontFiles, PolishAndRussianComeFromTheMainFaceAndWhatItLacksIsNamed) {
    const std::vector<char32_t> text = {U'A', U'\u0179', U'\u0118', U'\u042f', U'\u0436'};  // A Ź Ę Я ж
    UiFontFiles f = findUiFonts(text);
    ASSERT_FALSE(f.regular.empty()) << "fonts-dejavu-core is one of the build's packages";
    EXPECT_FALSE(f.bold.empty());
    EXPECT_TRUE(f.uncovered.empty());
    EXPECT_TRUE(missingGlyphs(f.regular, text).empty()) << f.regular;
    // The main face has no CJK; missingGlyphs says so whatever fallbacks this machine has.
    EXPECT_EQ(missingGlyphs(f.regular, {U'A', U'\u4e2d'}), std::vector<char32_t>{U'\u4e2d'});
    UiFontFiles cjk = findUiFonts({U'A', U'\u4e2d'});
    EXPECT_EQ(cjk.fallbacks.empty(), !cjk.uncovered.empty())
        << "either a fallback face holds it or it is named as held by none";
    EXPECT_EQ(missingGlyphs("/nonexistent.ttf", {U'A'}), std::vector<char32_t>{U'A'});
}

}  // namespace curbside
