// The game's change tracking over whole runs: from the menu through a level
// to its end, the UI's kept layout is always the one a fresh layout gives,
// and it is laid out whole only when more than a move changed.
#include <gtest/gtest.h>

#include "integration/bot/AutopilotHarness.h"

namespace curbside::test {

TEST(ChangeTracking, TheKeptLayoutMatchesAFreshOneThroughAWholeRun) {
    AutopilotHarness h;
    UiSystem* ui = h.engine->system<UiSystem>();
    ASSERT_NE(ui, nullptr);
    int frames = 0, stale = 0;
    h.onFrame = [&] {
        ++frames;
        if (!ui->layoutUpToDate()) ++stale;
    };
    AutopilotRun r = h.play(0);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_EQ(stale, 0) << "of " << frames << " frames";
    // The radar's blips move every frame: only their part is laid out again.
    EXPECT_LT(ui->fullLayoutCount(), frames / 10);
}

}  // namespace curbside::test
