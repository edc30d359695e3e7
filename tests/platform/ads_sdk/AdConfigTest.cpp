// ads.json: fields the reader does not take are named, all in one line.
#include "platform/ads_sdk/AdConfig.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/host/Assets.h"

namespace curbside {
namespace {

// Adds 0 or 1 for each line the log holds in memory, at warning level or above, that contains the
// text. Earlier lines count too, so each test clears the log before it parses.
int warningsAbout(const std::string& part) {
    int n = 0;
    for (const auto& l : Log::lines()) n += l.level >= LogLevel::Warning && l.text.find(part) != std::string::npos;
    return n;
}

TEST(AdConfigFields, UnknownFieldsAreNamedInOneLineAndTheRestIsRead) {
    Log::clear();
    // The unknown fields sit at three depths: the top level, inside a network and inside its
    // formats. The expected message names popup before banner.fillrate, though banner comes first
    // in this text, so its order is not the document's.
    const AdConfig cfg = parseAdConfig(R"({
        "frequencyCapSeconds": 40, "colour": "red",
        "networkA": { "appId": "x", "bannerID": "typo",
                      "formats": { "banner": { "fillrate": 0.5, "loadSeconds": 2 }, "popup": {} } },
        "networkC": { "testmode": false }
    })");
    EXPECT_EQ(cfg.frequencyCapSeconds, 40);
    EXPECT_EQ(cfg.networkA.appId, "x");
    EXPECT_EQ(cfg.settings(AdNetwork::A, AdFormat::Banner).loadSeconds, 2);
    EXPECT_EQ(warningsAbout("ads.json"), 1);
    EXPECT_TRUE(
        Log::contains("ads.json: 5 unknown field(s) ignored: colour, networkA.bannerID, networkA.formats.popup, "
                      "networkA.formats.banner.fillrate, networkC.testmode"))
        << (Log::lines().empty() ? "" : Log::lines().back().text);
}

TEST(AdConfigFields, TheShippedFileHasNoUnknownField) {
    Log::clear();
    const std::string shipped = Assets::readText("config/ads.json");
    // Stops here on an empty read, which would otherwise say nothing about the shipped fields.
    ASSERT_FALSE(shipped.empty());
    (void)parseAdConfig(shipped);
    EXPECT_EQ(warningsAbout("ads.json"), 0) << "a field added to ads.json is added to the reader's list too";
}

}  // namespace
}  // namespace curbside
