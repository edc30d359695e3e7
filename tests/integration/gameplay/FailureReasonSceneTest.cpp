// The failure panel says why the level failed, for each way a level fails in
// the real scene, and driving off the edge of the world is one of them: the
// car no longer falls for ever with the level never ending.
#include <string>

#include "game/world/Water_collision.h"
#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/ui/Text.h"

namespace curbside::testing {
namespace {

class FailureReasonTest : public GameplaySceneTest {
protected:
    std::string text(const char* name) const { return obj(name)->getComponent<Text>()->text; }
    std::string reported() const {
        for (const RunReport::Section& s : RunReport::sections())
            if (s.name == "failure")
                for (const auto& [key, value] : s.fields)
                    if (key == "reason") return std::get<std::string>(value);
        return "";
    }
    void putCar(Vec3 at, float heading, Vec3 velocity) {
        car()->transform().setPosition(at);
        car()->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
        carBody()->setVelocity(velocity);
        carBody()->setAngularVelocity({0, 0, 0});
    }
};

TEST_F(FailureReasonTest, TheFailurePanelSaysWhyTheLevelFailed) {
    struct Row {
        const char* why;
        const char* title;
        const char* text;
        const char* report;
    } rows[] = {
        {"time", "OUT OF TIME", "The fuel ran out before the drop-off.", "time"},
        {"water", "IN THE WATER", "Cars sink: keep out of the water.", "water"},
        {"edge", "OFF THE WORLD", "You drove off the edge of the town.", "off_world"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        RunReport::reset();
        ASSERT_TRUE(drive(2));
        const std::string why = r.why;
        if (why == "time") {
            gm()->set_time = 2;
        } else if (why == "water") {
            auto* water = engine->findObjectOfType<Water_collision>();
            ASSERT_NE(water, nullptr);
            putCar(water->transform().position() + Vec3{0, 1.0f, 0}, 0, {0, -2, 0});
        } else {
            // Just short of the ground's end, driving out over it.
            putCar({206, 0.3f, 0}, 90, {12, 0, 0});
        }
        ASSERT_TRUE(runUntil([&] { return shown("LevelFailedPanel"); }, 6)) << "the level did not fail";
        EXPECT_EQ(text("FailedTitle"), r.title);
        EXPECT_EQ(text("FailedText"), r.text);
        EXPECT_EQ(reported(), r.report);
        EXPECT_EQ(RunReport::outcome(), "failed");
    }
}

TEST_F(FailureReasonTest, OnlyTheFirstReasonCountsAndACompletedLevelDoesNotFail) {
    play(2);
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    gm()->requestFailure(LevelFailure::Water);
    gm()->requestFailure(LevelFailure::OffTheWorld);  // the car goes on sinking
    ASSERT_TRUE(runUntil([&] { return shown("LevelFailedPanel"); }, 3));
    EXPECT_EQ(text("FailedTitle"), "IN THE WATER");

    // Completed first: a fall behind the panel changes nothing.
    play(2);
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    gm()->isComplete = true;
    frames(2);
    putCar({0, -20, 0}, 0, {0, 0, 0});
    seconds(3);
    EXPECT_FALSE(shown("LevelFailedPanel"));
    EXPECT_TRUE(shown("LevelCompletePanel"));
}

}  // namespace
}  // namespace curbside::testing
