// The chase view after a crash: driven at 20 m/s into the west row of houses
// at a slant, gas held, the car spins on the wall; the view swings round
// behind it at once and stays there, instead of hanging off to one side.
#include <algorithm>
#include <cmath>

#include "integration/gameplay/GameplaySceneFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/vehicle/VehicleCamera.h"

namespace curbside::testing {
namespace {

TEST_F(GameplaySceneTest, TheChaseViewSettlesBehindTheCarAfterACrash) {
    ASSERT_TRUE(drive(1));
    GameObject* camObj = engine->find("VHC_MainCamera");
    ASSERT_NE(camObj, nullptr);
    auto* cam = camObj->getComponent<VehicleCamera>();
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->cameraMode(), VehicleCamera::Mode::Chase);

    car()->transform().setPosition({-38, 0.3f, 0});
    car()->transform().setRotation(Quat::angleAxis(250, Vec3::up()));
    carBody()->setAngularVelocity({0, 0, 0});
    carBody()->setVelocity(car()->transform().forward() * 20.0f);
    cam->snap();
    engine->system<InputSystem>()->pressKey("W", true);

    // Degrees between the car's heading and the line from the camera to it.
    auto sideways = [&] {
        const Vec3 back = car()->transform().position() - camObj->transform().position();
        return std::fabs(maths::deltaAngle(car()->transform().eulerAngles().y, std::atan2(back.x, back.z) * kRad2Deg));
    };
    float speed = carBody()->velocity().length(), impact = -1, headingAtImpact = 0, worst = 0, backBehind = -1;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        const float t = i * kFrame;
        const float now = carBody()->velocity().length();
        if (impact < 0 && speed - now > 3) impact = t, headingAtImpact = car()->transform().eulerAngles().y;
        speed = now;
        if (impact < 0) continue;
        worst = std::max(worst, sideways());
        if (backBehind < 0 && t > impact + 0.2f && sideways() < 5) backBehind = t - impact;
    }
    ASSERT_GE(impact, 0) << "the car never hit the houses";
    EXPECT_GT(std::fabs(maths::deltaAngle(headingAtImpact, car()->transform().eulerAngles().y)), 30.0f)
        << "the crash spins the car";
    EXPECT_LT(worst, 30.0f) << "the view swung far off to one side";
    ASSERT_GE(backBehind, 0) << "the view never came back behind the car";
    EXPECT_LT(backBehind, 0.85f) << "seconds from the crash until the view is behind the car again";
    // And it stays there while the car is pressed along the wall.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_LT(sideways(), 6.0f) << "frame " << i << " after settling";
    }
}

}  // namespace
}  // namespace curbside::testing
