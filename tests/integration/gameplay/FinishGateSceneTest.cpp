// The level that ends at a finish line: the gate over the drop-off bay stands
// only once the passenger is aboard, and driving into it lets the passenger
// out, which completes the level.
#include <string>

#include "content/gameplay/FinishGate.h"
#include "content/gameplay/LevelData.h"
#include "integration/gameplay/GameplaySceneFixture.h"

namespace curbside::testing {
namespace {

GameObject* under(GameObject* root, const std::string& name) {
    for (Transform* c : root->transform().children()) {
        if (c->gameObject().name == name) return &c->gameObject();
        if (GameObject* g = under(&c->gameObject(), name)) return g;
    }
    return nullptr;
}

TEST_F(GameplaySceneTest, TheFinishGateIsTheDropOffOnceThePassengerIsAboard) {
    play(content::finishGateLevel());
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    GameObject* level = obj("Level" + std::to_string(content::finishGateLevel()));
    GameObject* gate = under(level, "FinishGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->activeInHierarchy());
    GameObject* dropZone = under(level, "DropZone");
    ASSERT_NE(dropZone, nullptr);
    EXPECT_LT(Vec3::distance(gate->transform().position(), dropZone->transform().position()), 0.01f)
        << "over the drop-off bay";

    // Into the drop-off bay with nobody aboard: nothing.
    car()->transform().setPosition(dropZone->transform().position() + Vec3{0, 0.05f, 0});
    car()->transform().setRotation(dropZone->transform().rotation());
    carBody()->setVelocity({0, 0, 0});
    seconds(1.0f);
    EXPECT_FALSE(gm()->isComplete);
    EXPECT_FALSE(shown("LevelCompletePanel"));

    // Boarded (the passenger's Pickupdone raises this): the gate goes up,
    // and the car standing in the bay is across the line at once.
    car()->transform().setPosition(dropZone->transform().position() + Vec3{0, 0.05f, -14});
    carBody()->setVelocity({0, 0, 0});
    frames(2);
    gm()->isDropOnce = true;
    frames(2);
    EXPECT_TRUE(gate->activeInHierarchy());
    EXPECT_FALSE(gm()->isComplete);
    car()->transform().setPosition(dropZone->transform().position() + Vec3{0, 0.05f, 0});
    carBody()->setVelocity({0, 0, 0});
    const double crossed = engine->time();
    frames(3);
    EXPECT_FALSE(gm()->isComplete) << "the level ended with the passenger still in the car";
    EXPECT_TRUE(gm()->isAnimation) << "crossing the line is the drop-off";
    // The passenger gets out and walks off; the panel comes after that.
    ASSERT_TRUE(runUntil([&] { return shown("LevelCompletePanel"); }, 10))
        << "the finish line did not complete the level";
    EXPECT_TRUE(gm()->isDropAnim) << "the passenger got out first";
    EXPECT_GE(engine->time() - crossed, 3.0) << "completed before the passenger's walk";
    EXPECT_EQ(RunReport::outcome(), "complete");
    seconds(2.5f);
    EXPECT_EQ(under(level, "FinishLine"), nullptr) << "the line takes itself away";
}

TEST_F(GameplaySceneTest, OtherLevelsHaveNoFinishGate) {
    play(content::finishGateLevel() - 1);
    frames(2);
    EXPECT_EQ(engine->find("FinishGate"), nullptr);
}

}  // namespace
}  // namespace curbside::testing
