// Reading the menu's configuration file.
#include <gtest/gtest.h>

#include "content/MenuConfig.h"
#include "platform/core/Log.h"
#include "platform/host/Url.h"

namespace curbside::content {
namespace {

// The log is cleared first, so an error line found after the load comes from this load. Prices are
// compared with a default-constructed MenuConfig, so a price changed in the shipped file has to
// change in the struct's defaults too, and the other way round.
TEST(MenuConfig, ShippedFileIsValidAndMatchesTheBuiltIns) {
    Log::clear();
    const MenuConfig cfg = loadMenuConfig();
    for (const LogLine& l : Log::lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    const MenuConfig builtIn;
    EXPECT_EQ(cfg.vehiclePrices, builtIn.vehiclePrices);
    for (const std::string* link : {&cfg.rateLink, &cfg.shareLink, &cfg.moreAppsLink, &cfg.adLink1, &cfg.adLink2})
        EXPECT_TRUE(Url::isAllowed(*link)) << *link;
}

// Prices end up as text whichever way they were written: the number 750 is stored as "750". A key
// missing from a group keeps its built-in value, so with only "rate" under "links" the share link
// is still that of a fresh MenuConfig.
TEST(MenuConfig, ReadsPricesAsStringsOrWholeNumbers) {
    const MenuConfig cfg = parseMenuConfig(R"({"vehiclePrices": ["0", 750, "3000", 5000],
        "links": {"rate": "https://example.test/rate"},
        "adLinkTitles": ["A", "B"],
        "messages": {"notOwned": "Not yours"}})");
    EXPECT_EQ(cfg.vehiclePrices, (std::array<std::string, 4>{"0", "750", "3000", "5000"}));
    EXPECT_EQ(cfg.rateLink, "https://example.test/rate");
    EXPECT_EQ(cfg.shareLink, MenuConfig{}.shareLink);
    EXPECT_EQ(cfg.adLinkTitles[1], "B");
    EXPECT_EQ(cfg.notOwnedMessage, "Not yours");
}

// The refused rows expect "4000", which is the built-in price of vehicle 3, so changing that
// default means changing these rows as well.
TEST(MenuConfig, TakesEveryPriceTheGarageCanCharge) {
    // Up to the largest 32-bit value, as text or as a number; one more is refused.
    struct Case {
        const char* json;
        const char* price;  // vehicle 3's price afterwards
        bool logged;
    };
    const Case cases[] = {
        {R"({"vehiclePrices": ["0", "1000", "2500", "1500000000"]})", "1500000000", false},
        {R"({"vehiclePrices": ["0", "1000", "2500", "2147483647"]})", "2147483647", false},
        {R"({"vehiclePrices": ["0", "1000", "2500", 2147483647]})", "2147483647", false},
        {R"({"vehiclePrices": ["0", "1000", "2500", "2147483648"]})", "4000", true},
        {R"({"vehiclePrices": ["0", "1000", "2500", 2147483648]})", "4000", true},
    };
    for (const Case& c : cases) {
        Log::clear();
        const MenuConfig cfg = parseMenuConfig(c.json);
        EXPECT_EQ(cfg.vehiclePrices[3], c.price) << c.json;
        // The log may hold several lines, so the flag is gathered over all of them, and a line of
        // a lower level does not count as a refusal.
        bool logged = false;
        for (const LogLine& l : Log::lines()) logged = logged || l.level == LogLevel::Error;
        EXPECT_EQ(logged, c.logged) << c.json;
    }
}

// A bad entry costs only its own price: "25x0" at index 2 brings back the built-in price 2. A list
// of the wrong length, a value that is no list, or text that does not parse brings back all four.
TEST(MenuConfig, BadEntriesKeepBuiltInsAndAreLogged) {
    struct Case {
        const char* json;
        int badPrice;  // index whose price falls back, -1: all four
    };
    const Case cases[] = {
        {R"({"vehiclePrices": ["0", "1000", "25x0", "4000"]})", 2},
        {R"({"vehiclePrices": ["0", -1000, "2500", "4000"]})", 1},
        {R"({"vehiclePrices": ["0", 10.5, "2500", "4000"]})", 1},
        {R"({"vehiclePrices": ["0", "1000", "2500", "9999999999"]})", 3},
        {R"({"vehiclePrices": ["0", "1000", "2500"]})", -1},
        {R"({"vehiclePrices": "1000"})", -1},
        {R"(not json at all)", -1},
    };
    const MenuConfig builtIn;
    for (const Case& c : cases) {
        Log::clear();
        MenuConfig cfg = parseMenuConfig(c.json);
        bool logged = false;
        for (const LogLine& l : Log::lines()) logged = logged || l.level == LogLevel::Error;
        EXPECT_TRUE(logged) << c.json;
        // The -1 marker has to be sorted out before the cast, because as a size_t it would index
        // far past the four prices.
        if (c.badPrice >= 0)
            EXPECT_EQ(cfg.vehiclePrices[static_cast<size_t>(c.badPrice)],
                      builtIn.vehiclePrices[static_cast<size_t>(c.badPrice)])
                << c.json;
        else EXPECT_EQ(cfg.vehiclePrices, builtIn.vehiclePrices) << c.json;
    }
    // The last case above left its error in the log, so it is cleared before the lines are
    // counted. A link of the wrong type keeps the built-in one and logs exactly one line.
    Log::clear();
    MenuConfig cfg = parseMenuConfig(R"({"links": {"rate": 5}})");
    EXPECT_EQ(cfg.rateLink, builtIn.rateLink);
    EXPECT_EQ(Log::lines().size(), 1u);
}

}  // namespace
}  // namespace curbside::content
