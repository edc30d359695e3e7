// The covered street on the levels whose road runs through it: the player's
// car, driven there by the autopilot, changes the driving view each time it
// goes in and gets the view it had back each time it comes out, and the
// level is still completed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/gameplay/Tunnel.h"
#include "game/level/G_manager.h"
#include "game/camera/Tunnel_camera.h"
#include "integration/bot/AutopilotHarness.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside::test {

class AutopilotTunnel : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotTunnel, EachPassageChangesTheViewInsideAndBackOutside) {
    const int level = GetParam();
    AutopilotHarness h;
    int entries = 0, changes = 0, lastMode = -1, firstMode = -1;
    bool inside = false;
    h.onFrame = [&] {
        GameObject* car = G_manager::car.get();
        GameObject* camObj = h.engine->find("VHC_MainCamera");
        if (!car || !camObj) return;
        const Vec3 p = car->transform().position();
        const bool in = std::fabs(p.x - content::kTunnelCentre.x) < content::kTunnelHalfWidth &&
            std::fabs(p.z - content::kTunnelCentre.z) < content::kTunnelHalfLength;
        if (in && !inside) ++entries;
        inside = in;
        const int mode = static_cast<int>(camObj->getComponent<VehicleCamera>()->cameraMode());
        if (firstMode < 0) firstMode = mode;
        if (lastMode >= 0 && mode != lastMode) ++changes;
        lastMode = mode;
    };
    const AutopilotRun r = h.play(level, 240, 0);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_GE(entries, 1) << "level " << level << ": the road no longer runs through the covered street";
    EXPECT_EQ(changes, 2 * entries) << "level " << level << ": one new view per way in, the old one per way out";
    EXPECT_EQ(lastMode, firstMode) << "level " << level << ": the passages moved the driving view round";
}

// The levels whose files route the run along the middle street past the shops.
INSTANTIATE_TEST_SUITE_P(ThroughTheCoveredStreet, AutopilotTunnel, ::testing::Values(8, 9, 10),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace curbside::test
