// The garage's figures are what the tuning really does: each vehicle driven
// again must give the kept figures, within a frame or so of the measure.
#include <gtest/gtest.h>

#include "content/gameplay/HandlingFigures.h"

namespace curbside::testing {
namespace {

TEST(HandlingFiguresTest, TheKeptFiguresAreWhatEachVehicleMeasures) {
    for (int v = 0; v < 4; ++v) {
        const content::HandlingFigures kept = content::keptHandlingFigures(v);
        const content::HandlingFigures now = content::measureHandlingFigures(v);
        EXPECT_NEAR(now.topSpeed, kept.topSpeed, 0.3f) << "vehicle " << v;
        EXPECT_NEAR(now.zeroTo50, kept.zeroTo50, 0.05f) << "vehicle " << v;
        EXPECT_NEAR(now.turningCircle, kept.turningCircle, 0.15f) << "vehicle " << v;
    }
}

}  // namespace
}  // namespace curbside::testing
