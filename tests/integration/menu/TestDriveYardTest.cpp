// The garage's test-drive yard on the real menu scene, with physics: the car
// on the pad is the vehicle on show, it drives on the player's own axes (keys
// or the on-screen pedals), the menu's key focus stays out of it meanwhile,
// and Back (button or back key) returns to the garage with the focus on the
// button that opened the yard.
#include <gtest/gtest.h>

#include <string>

#include "content/menu/MenuScene.h"
#include "content/menu/TestDriveYard.h"
#include "game/menu/Menumanager.h"
#include "game/world/Basicmovement.h"
#include "platform/app/PlatformSystems.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"

namespace curbside::testing {
namespace {

class TestDriveYardTest : public EngineTest {
protected:
    void SetUp() override {
        Screen::setSize(1920, 1080);
        engine = std::make_unique<Engine>();
        AppOptions o;
        o.headless = true;
        InputSettings in;
        in.openDevices = false;
        const PlatformSystems s = addPlatformSystems(*engine, o, in);
        input = s.input;
        ui = s.ui;
        engine->registerScene(0, content::menuScene());
        engine->loadSceneNow(0);
        frames(1);
        ASSERT_TRUE(click("ClaimButton"));
        ASSERT_TRUE(click("PlayButton"));
        frames(1);
    }
    void TearDown() override { engine.reset(); }

    content::TestDriveYard* yard() const { return engine->findObjectOfType<content::TestDriveYard>(true); }
    Menumanager* menu() const { return engine->findObjectOfType<Menumanager>(true); }
    /// How far the car on the pad is from where the drive began, over the ground (m).
    float driven() const {
        GameObject* car = yard()->car();
        if (!car) return -1.0f;
        Vec3 d = car->transform().position() - yard()->startPosition;
        d.y = 0;
        return d.length();
    }
    void openYard() {
        ASSERT_TRUE(click("TestDriveButton"));
        frames(1);
        ASSERT_TRUE(yard()->isOpen());
    }
    /// Holds the pointer down on the centre of `name` (a finger on a pedal).
    void touchDown(const std::string& name, bool down) {
        const UiPixelRect r = obj(name)->getComponent<UiRect>()->pixelRect();
        ui->injectPointer(r.centerX(), r.centerY(), down, 1);
    }

    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
};

TEST_F(TestDriveYardTest, TheShownVehicleTakesThePlaceOfTheGarageAndDrivesOnTheKeys) {
    ASSERT_TRUE(click("GarageNextButton"));
    ASSERT_TRUE(click("GarageNextButton"));
    ASSERT_EQ(menu()->vehicleCounter, 2);
    openYard();
    EXPECT_FALSE(shown("PlaneSelection"));
    EXPECT_FALSE(shown("PlaneModel"));
    EXPECT_TRUE(shown("YardPanel"));
    EXPECT_TRUE(shown("TestDriveYard"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown("YardCar" + std::to_string(i)), i == 2) << "car " << i;
    EXPECT_NE(obj("YardTitle")->getComponent<Text>()->text.find("Ranger"), std::string::npos);
    EXPECT_EQ(Camera::main(), obj("YardCamera")->getComponent<Camera>()) << "the menu's camera still looks on";

    seconds(1.0f);
    EXPECT_LT(driven(), 0.1f) << "the car moved with nothing pressed";
    input->pressKey("W", true);
    seconds(2.0f);
    input->pressKey("W", false);
    const float ahead = driven();
    EXPECT_GT(ahead, 2.0f);
    const Transform& car = yard()->car()->transform();
    EXPECT_GT(Vec3::dot(car.position() - yard()->startPosition, car.forward()), 2.0f) << "not forward";
    // The camera keeps the car in view as it goes.
    const Vec3 cam = obj("YardCamera")->transform().position();
    EXPECT_LT(std::fabs(cam.z + 10 - car.position().z), 3.0f);
}

// The arrow keys drive in the yard: they must not walk the menu's buttons
// meanwhile, nor Enter press one. Back, by button or by key, brings the
// garage back with the focus on TEST DRIVE.
TEST_F(TestDriveYardTest, BackLeavesTheYardAndTheMenuFocusReturns) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        openYard();
        EXPECT_FALSE(ui->keyboardNavigation());
        input->pressKey("Down", true);
        input->pressKey("Return", true);
        frames(2);
        input->pressKey("Down", false);
        input->pressKey("Return", false);
        EXPECT_EQ(ui->focused(), nullptr) << "the arrow keys walked the buttons";
        EXPECT_TRUE(yard()->isOpen());
        input->pressKey("Up", true);
        seconds(1.0f);
        input->pressKey("Up", false);
        EXPECT_GT(driven(), 0.3f) << "the arrow keys did not drive";

        if (byKey) input->pressBack();
        else ASSERT_TRUE(click("YardBackButton"));
        frames(2);
        EXPECT_FALSE(yard()->isOpen());
        EXPECT_FALSE(shown("YardPanel"));
        EXPECT_FALSE(shown("TestDriveYard"));
        EXPECT_TRUE(shown("PlaneSelection"));
        EXPECT_TRUE(shown("PlaneModel"));
        EXPECT_FALSE(shown("MainMenu")) << "the back key went past the garage";
        EXPECT_EQ(Camera::main(), obj("MenuCamera")->getComponent<Camera>());
        EXPECT_TRUE(ui->keyboardNavigation());
        EXPECT_EQ(ui->focused(), obj("TestDriveButton")->getComponent<Button>());
    }
    // And each drive starts afresh at the start.
    openYard();
    EXPECT_LT(driven(), 0.1f);
}

TEST_F(TestDriveYardTest, TheOnScreenPedalsDriveTheCarTooAndLetGoOfTheAxes) {
    openYard();
    frames(2);  // laid out
    ASSERT_TRUE(shown("Gas"));
    touchDown("Gas", true);
    seconds(1.5f);
    EXPECT_GT(driven(), 1.0f);
    EXPECT_GT(Input::getAxis("Vertical"), 0.5f);
    touchDown("Gas", false);
    frames(2);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f) << "the pedal is let go but the axis still held";
    // Left on the pad with the gas held, the axes are handed back on the way out.
    touchDown("Gas", true);
    frames(3);
    ASSERT_TRUE(click("YardBackButton"));
    touchDown("Gas", false);
    frames(2);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace curbside::testing
