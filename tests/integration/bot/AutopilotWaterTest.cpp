// The autopilot and the park pond: the route map marks the water as blocked,
// every route it plans keeps off it, and the car never goes in, on the
// levels whose drives pass close by.
#include <gtest/gtest.h>

#include <cmath>

#include "bot/OccupancyGrid.h"
#include "game/level/G_manager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "integration/bot/AutopilotHarness.h"

namespace curbside::test {

class AutopilotWater : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotWater, PlansRoundThePondAndNeverDrivesIntoIt) {
    const int level = GetParam();
    AutopilotHarness h;
    const bot::OccupancyGrid* checked = nullptr;
    int maps = 0, legsChecked = 0;
    bool wet = false;
    Vec3 centre;
    float halfX = 0, halfZ = 0;
    auto inPond = [&](Vec3 p, float margin) {
        return std::fabs(p.x - centre.x) < halfX + margin && std::fabs(p.z - centre.z) < halfZ + margin;
    };
    h.onFrame = [&] {
        GameObject* water = h.engine->find("PondWaterVolume");
        if (!water || !h.autopilot) return;
        auto* box = water->getComponent<BoxCollider>();
        centre = water->transform().transformPoint(box->center);
        halfX = box->size.x * 0.5f;
        halfZ = box->size.z * 0.5f;
        if (GameObject* car = G_manager::car.get(); car && inPond(car->transform().position(), 0)) wet = true;

        const bot::OccupancyGrid* map = h.autopilot->routeMap();
        if (!map || map == checked) return;
        checked = map;
        if (!map->inside(centre)) return;
        ++maps;
        // Every cell of the water, corners included, is blocked.
        for (float fx : {-0.9f, 0.0f, 0.9f})
            for (float fz : {-0.8f, 0.0f, 0.8f}) {
                const Vec3 p{centre.x + fx * halfX, 0, centre.z + fz * halfZ};
                EXPECT_EQ(map->clearance(p), 0.0f)
                    << "level " << level << ": water at (" << p.x << ", " << p.z << ") is open on the route map";
            }
        const auto& path = h.autopilot->path();
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            for (int k = 0; k <= 40; ++k) {
                const Vec3 p = Vec3::lerpUnclamped(path[i], path[i + 1], static_cast<float>(k) / 40.0f);
                EXPECT_FALSE(inPond(p, 0.8f)) << "level " << level << ": leg " << i << " crosses the pond";
            }
            ++legsChecked;
        }
    };
    const AutopilotRun r = h.play(level, 240, 0);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_FALSE(wet) << "the car went into the water";
    EXPECT_GE(maps, 1) << "no route of level " << level << " was planned on a map that covers the pond";
    EXPECT_GE(legsChecked, 1);
}

// Level 1 starts beside the pond's car park, 6 starts on the west road just
// south of it, 8 and 9 end in that car park.
INSTANTIATE_TEST_SUITE_P(NearThePond, AutopilotWater, ::testing::Values(1, 6, 8, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace curbside::test
