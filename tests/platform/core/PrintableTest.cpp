/*
 * Checks that printable() passes well-formed text, writes control bytes and the bytes of malformed
 * UTF-8 as \xNN, and cuts long text.
 */
#include "platform/core/Printable.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

TEST(Printable, EscapesWhatCouldSteerATerminalAndKeepsTheRest) {
    // Strings rather than char pointers, because the last row contains a NUL and needs its
    // explicit length of 6.
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Cash", "Cash"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97"},  // UTF-8 passes
        {"a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b"
         "2J",
         "c1 \\xc2\\x9b2J"},                   // CSI as a C1 control
        {"raw \x9b", "raw \\x9b"},             // a lone continuation byte
        {"cut \xe2\x82", "cut \\xe2\\x82"},    // a sequence cut short
        {"over \xc0\xaf", "over \\xc0\\xaf"},  // overlong '/'
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {std::string("nul\0in", 6), "nul\\x00in"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.out;
}

TEST(Printable, LongTextIsCut) {
    // The limit counts the kept characters, and the dots come on top: 4 plus 3 here. Text of
    // exactly the limit stays whole.
    EXPECT_EQ(printable(std::string(10, 'x'), 4), "xxxx...");
    EXPECT_EQ(printable("abcd", 4), "abcd");
}

}  // namespace
}  // namespace curbside
