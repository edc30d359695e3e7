// Levels played by input scripts written by hand, as a person at the keys
// would drive them (scripts/ beside this file): the default car from the
// spawn to the pick-up bay, then on to the drop-off bay, parked inside the
// lines both times; and one that stops across the bay lines, whose gauge
// never fills. Traffic is kept off the streets so that the run is the
// script's alone.
//
// Writing a script: CURBSIDE_SCRIPT_TRACE=1 prints the car's place in the
// active bay's frame twice a second.
#include "integration/gameplay/GameplaySceneFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/world/Car_Instantiate.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Image.h"

namespace curbside::testing {

namespace {

std::string scriptPath(const char* name) {
    return (std::filesystem::path(__FILE__).parent_path() / "scripts" / name).string();
}

}  // namespace

class HandDrivenParking : public GameplaySceneTest {
protected:
    void start(int level, const char* script) {
        play(level, 0);
        ASSERT_NE(car(), nullptr);
        for (Car_Instantiate* s : engine->findObjectsOfType<Car_Instantiate>()) s->gameObject().setActive(false);
        // And the cars already out before the spawners stopped.
        for (GameObject* c : engine->findObjectsWithTag("Traffic_Car")) c->setActive(false);
        ScriptedInput::setClickHandler([this](const std::string& n) { return click(n); });
        ScriptedInput::Parsed p = ScriptedInput::load(scriptPath(script));
        ASSERT_TRUE(p.error.empty()) << p.error;
        engine->system<InputSystem>()->setScript(std::make_unique<ScriptedInput>(std::move(p.commands)));
        trace_ = std::getenv("CURBSIDE_SCRIPT_TRACE") != nullptr;
    }

    /// Runs until `done` or `limit` s; with tracing, says where the car is.
    bool drive(const std::function<bool()>& done, float limit) {
        double next = 0;
        return runUntil(
            [&] {
                if (trace_ && engine->time() >= next) {
                    next = engine->time() + 0.5;
                    say();
                }
                return done();
            },
            limit);
    }

    void say() const {
        GameObject* box = engine->findWithTag("pick");
        if (!box || !car()) return;
        const Transform& bay = *box->transform().parent();
        const Vec3 p = bay.inverseTransformPoint(car()->transform().position());
        const float skew = maths::deltaAngle(bay.eulerAngles().y, car()->transform().eulerAngles().y);
        auto* vc = car()->getComponent<VehicleController>();
        const Vec3 w = car()->transform().position();
        std::printf(
            "[script %5.1f] world (%.1f, %.1f) heading %.0f | bay: across %.2f along %.2f skew %.1f | v %.2f%s%s\n",
            engine->time(), w.x, w.z, car()->transform().eulerAngles().y, p.x, p.z, skew,
            vc ? vc->forwardSpeed() : 0.0f, gm()->isAnimation ? " parked" : "",
            vc && vc->enabled() ? "" : " (not ours)");
    }

    bool trace_ = false;
};

TEST_F(HandDrivenParking, LevelOneByHandParksAtThePickUpAndTheDropOff) {
    start(1, "level1.txt");
    ASSERT_TRUE(drive([&] { return gm()->isAnimation; }, 60)) << "the pick-up gauge never filled";
    EXPECT_FALSE(gm()->isDropOnce);
    ASSERT_TRUE(drive([&] { return gm()->isDropOnce && gm()->isAnimation; }, 90)) << "the drop-off gauge never filled";
    EXPECT_TRUE(drive([&] { return shown("LevelCompletePanel"); }, 10));
}

TEST_F(HandDrivenParking, LevelTwoByHandParksAtThePickUpAndTheDropOff) {
    start(2, "level2.txt");
    ASSERT_TRUE(drive([&] { return gm()->isAnimation; }, 60)) << "the pick-up gauge never filled";
    ASSERT_TRUE(drive([&] { return gm()->isDropOnce && gm()->isAnimation; }, 90)) << "the drop-off gauge never filled";
    EXPECT_TRUE(drive([&] { return shown("LevelCompletePanel"); }, 10));
}

TEST_F(HandDrivenParking, StoppingAcrossTheLinesNeverFillsTheGauge) {
    start(1, "level1-across-the-lines.txt");
    Image* gauge = CarParking::Instance()->park_image.get();
    float most = 0;
    drive(
        [&] {
            most = std::max(most, gauge->enabled() ? gauge->fillAmount() : 0.0f);
            return false;
        },
        40);
    EXPECT_FALSE(gm()->isAnimation);
    EXPECT_EQ(most, 0.0f);
    // It did stop in the bay's reach, half over the line: the old, loose
    // boxes would have taken it.
    GameObject* box = engine->findWithTag("pick");
    ASSERT_NE(box, nullptr);
    const Vec3 p = box->transform().parent()->inverseTransformPoint(car()->transform().position());
    EXPECT_LT(std::fabs(p.z), 1.0f);
    EXPECT_GT(std::fabs(p.x), 0.9f);
    EXPECT_LT(std::fabs(p.x), 1.8f);
}

}  // namespace curbside::testing
