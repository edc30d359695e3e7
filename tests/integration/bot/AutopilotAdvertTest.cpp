// In a window nobody but the player closes an advertisement, so an autopilot
// being watched must close it itself once it has run its length, or it stalls
// behind the first one. Headless runs close showings by themselves.
#include "game/ads/AdsFixture.h"

#include "bot/Autopilot.h"

namespace curbside::test {
namespace {

struct WindowedCase {
    const char* name;
    bool withAutopilot;
    bool closedAfterItsLength;
};

class AutopilotAdvertTest : public AdsTest, public ::testing::WithParamInterface<WindowedCase> {};

TEST_P(AutopilotAdvertTest, AWindowedShowingIsClosedOnlyOnceItHasRun) {
    const WindowedCase& w = GetParam();
    AdConfig c = configFilling(AllSources);
    c.closeButtonSeconds = 1;
    start(c, true, /*headless=*/false);
    if (w.withAutopilot) {
        bot::Autopilot* bot = bot::attachAutopilot(*engine);
        bot->playMenu = false;
        bot->quitWhenDone = false;
    }
    facade().NetworkA_Show_Intrestitial();
    framesFor(kShow - 0.5f);
    EXPECT_TRUE(service->showing()) << "the close button is up, but the showing has not run its length";
    framesFor(1.0f);
    EXPECT_EQ(!service->showing(), w.closedAfterItsLength);
    EXPECT_EQ(counts(AdNetwork::A, AdFormat::Interstitial).closed, w.closedAfterItsLength ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotAdvertTest,
                         ::testing::Values(WindowedCase{"Autopilot", true, true},
                                           // nobody to press the close button: the showing waits
                                           WindowedCase{"NoOne", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace curbside::test
