// The in-play display as a driver reads it: the cash held, the engine-start
// sign, the way to the zone, the alignment read-out, the labelled gauge, the
// touch controls giving way to keys, "+ FUEL" clear of everything at every
// window size, and the pause panel alone on screen.
#include "integration/gameplay/GameplaySceneFixture.h"

#include <SDL2/SDL.h>

#include <string>

#include "content/gameplay/DrivingHud.h"
#include "content/gameplay/ParkingFit.h"
#include "platform/host/EventPump.h"
#include "platform/minimap/Minimap.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace curbside::testing {

namespace {

std::string text(GameObject* o) {
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "";
}

bool overlap(const UiPixelRect& a, const UiPixelRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

}  // namespace

class DrivingHudTest : public GameplaySceneTest {
protected:
    void putAt(Vec3 p, float heading) {
        carBody()->constraints = RigidbodyConstraints::FreezeAll;
        car()->transform().setPosition(p + Vec3{0, 0.05f, 0});
        car()->transform().setRotation(Quat::angleAxis(heading, Vec3::up()));
    }
    void tap(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        pump->inject(e);
        frames(1);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        pump->inject(e);
        frames(1);
    }
};

TEST_F(DrivingHudTest, TheCashReadOutShowsTheCashHeld) {
    Prefs::setInt(PrefKeys::Cash, 1234);
    play(1);
    frames(2);
    EXPECT_EQ(text(obj("CashText")), "1234");
    Prefs::setInt(PrefKeys::Cash, 1734);  // a bonus mid-level shows at once
    frames(2);
    EXPECT_EQ(text(obj("CashText")), "1734");
}

TEST_F(DrivingHudTest, TheEngineStartingSignShowsForTheStartUpOnly) {
    play(1);
    EXPECT_FALSE(shown("EngineStarting"));
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    EXPECT_TRUE(shown("EngineStarting"));
    frames(70);
    EXPECT_FALSE(shown("EngineStarting"));
}

TEST_F(DrivingHudTest, TheArrowPointsToTheZoneAndTheReadOutTakesOverInTheBay) {
    ASSERT_TRUE(drive(1));
    GameObject* zone = engine->find("PickupZone");
    ASSERT_NE(zone, nullptr);
    const Vec3 bay = zone->transform().position();

    // 20 m short of the bay, facing it: the arrow points straight up the screen.
    putAt(bay - zone->transform().forward() * 20, zone->transform().eulerAngles().y);
    frames(30);  // the chase camera settles behind the car
    ASSERT_TRUE(shown("GuideArrow"));
    EXPECT_FALSE(shown("ParkFit"));
    EXPECT_EQ(text(obj("GuideDistance")), "20 m");
    Image* arrow = obj("GuideArrowShape")->getComponent<Image>();
    EXPECT_NEAR(arrow->rotation, 0, 15);

    // Facing the other way, the zone is behind.
    putAt(bay - zone->transform().forward() * 20, zone->transform().eulerAngles().y + 180);
    frames(60);
    EXPECT_GT(std::fabs(arrow->rotation), 150);

    // Square in the bay: the read-out replaces the arrow and says so.
    putAt(bay, zone->transform().eulerAngles().y);
    frames(3);
    EXPECT_FALSE(shown("GuideArrow"));
    ASSERT_TRUE(shown("ParkFit"));
    EXPECT_EQ(text(obj("ParkFitText")), "ALIGNED 100%");
    EXPECT_TRUE(shown("ParkGaugeLabel")) << "the filling gauge carries its label";
    EXPECT_NE(text(obj("ParkGaugePercent")), "0%");
}

TEST_F(DrivingHudTest, KeysHideTheTouchControlsAndATouchBringsThemBack) {
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    frames(2);
    EXPECT_TRUE(shown("DrivingControls"));
    engine->system<InputSystem>()->pressKey("W", true);
    frames(2);
    EXPECT_FALSE(shown("DrivingControls"));
    EXPECT_TRUE(shown("CameraButton")) << "the view button stays";
    engine->system<InputSystem>()->pressKey("W", false);
    frames(2);
    EXPECT_FALSE(shown("DrivingControls"));
    tap(960, 540);
    EXPECT_TRUE(shown("DrivingControls"));
}

TEST_F(DrivingHudTest, PausingDuringTheSteeringChoiceShowsThePausePanelAlone) {
    play(1);
    ASSERT_TRUE(shown("ControlsPanel"));
    gm()->Pause();
    frames(1);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("ControlsPanel"));
    gm()->Resume();
    frames(1);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_TRUE(shown("ControlsPanel")) << "the choice is still to be made";
}

// "+ FUEL", the cash and the way-finding arrow cover nothing of the in-play
// display, nor each other, at any window from 800x600 up.
TEST_F(DrivingHudTest, TheRefillButtonCoversNothingAtEverySize) {
    const std::pair<int, int> sizes[] = {{800, 600},  {1024, 768},  {1280, 720},  {1280, 1024},
                                         {1366, 768}, {1920, 1080}, {2560, 1080}, {3840, 2160}};
    const char* mine[] = {"FuelButton", "CashBox", "GuideArrow"};
    const char* others[] = {"PauseButton", "FuelGauge",    "ClockBox", "CoinIcon", "CoinText", "Radar",
                            "ParkGauge",   "CameraButton", "Left",     "Gas",      "CashBox",  "GuideArrow"};
    play(1);
    ASSERT_TRUE(click("SteerButtons"));
    obj("FuelButton")->setActive(true);
    obj("GuideArrow")->setActive(true);
    for (auto [w, h] : sizes) {
        Screen::setSize(w, h);
        frames(1);
        for (const char* name : mine) {
            const UiPixelRect r = obj(name)->getComponent<UiRect>()->pixelRect();
            ASSERT_GT(r.w, 0) << name;
            EXPECT_GE(r.x, 0) << w << "x" << h << ": " << name << " off the left";
            EXPECT_LE(r.right(), w) << w << "x" << h << ": " << name << " off the right";
            for (const char* other : others) {
                GameObject* o = engine->findIncludingInactive(other);
                if (!o || std::string(other) == name) continue;
                EXPECT_FALSE(overlap(r, o->getComponent<UiRect>()->pixelRect()))
                    << w << "x" << h << ": " << name << " over " << other;
            }
        }
    }
}

// The minimap is drawn over the UI by its own kit: at no window size may it
// cover VIEW, and with the steering wheel up the radar keeps clear of it.
TEST_F(DrivingHudTest, TheMapsKeepClearOfViewAndTheWheelAtEverySize) {
    const std::pair<int, int> sizes[] = {{800, 600},  {1024, 768},  {1280, 720},  {1280, 1024},
                                         {1366, 768}, {1920, 1080}, {2560, 1080}, {3840, 2160}};
    play(1);
    ASSERT_TRUE(click("SteerWheel"));
    const Minimap* map = Minimap::instance();
    ASSERT_NE(map, nullptr);
    for (auto [w, h] : sizes) {
        Screen::setSize(w, h);
        frames(2);
        const MinimapRect m = map->screenRect(w, h);
        const UiPixelRect mapRect{m.x, m.y, m.size, m.size};
        const UiPixelRect view = obj("CameraButton")->getComponent<UiRect>()->pixelRect();
        EXPECT_FALSE(overlap(mapRect, view)) << w << "x" << h << ": the minimap over VIEW";
        EXPECT_LT(view.y - (m.y + m.size), 0.1f * static_cast<float>(h))
            << w << "x" << h << ": VIEW strayed from the map";
        EXPECT_LE(view.bottom(), static_cast<float>(h));
        ASSERT_TRUE(shown("SteeringWheel"));
        EXPECT_FALSE(overlap(obj("Radar")->getComponent<UiRect>()->pixelRect(),
                             obj("SteeringWheel")->getComponent<UiRect>()->pixelRect()))
            << w << "x" << h << ": the radar over the steering wheel";
    }
}

// While the passenger gets in (the car is not the player's to drive) the
// on-screen controls and VIEW give way to the cut-scene, and come back after.
// The minimap, drawn over everything, goes whenever a panel covers the level.
TEST_F(DrivingHudTest, TheControlsHideForTheBoardingAndTheMinimapForThePanels) {
    ASSERT_TRUE(drive(1));
    ASSERT_TRUE(shown("DrivingControls"));
    ASSERT_TRUE(shown("CameraButton"));
    EXPECT_TRUE(Minimap::instance()->isActiveAndEnabled());
    parkIn("PickupZone");
    ASSERT_TRUE(runUntil([&] { return gm()->isAnimation; }, 3));
    frames(1);
    EXPECT_FALSE(shown("DrivingControls")) << "controls over the boarding cut-scene";
    EXPECT_FALSE(shown("CameraButton"));
    ASSERT_TRUE(runUntil([&] { return gm()->isDropOnce; }, 15));
    frames(1);
    EXPECT_TRUE(shown("DrivingControls"));
    EXPECT_TRUE(shown("CameraButton"));

    gm()->Pause();
    frames(1);
    EXPECT_FALSE(Minimap::instance()->isActiveAndEnabled()) << "the minimap over the pause panel";
    gm()->Resume();
    frames(1);
    EXPECT_TRUE(Minimap::instance()->isActiveAndEnabled());
    gm()->isComplete = true;
    ASSERT_TRUE(runUntil([&] { return shown("LevelCompletePanel"); }, 3));
    frames(1);
    EXPECT_FALSE(Minimap::instance()->isActiveAndEnabled()) << "the minimap over the results";
}

// The read-out's figure and hint for cars placed round a bay 3.2 by 5.6 m.
TEST(ParkFitTest, PercentAndHintFollowThePose) {
    struct Row {
        float across, along, skew;  // m, m, degrees; a 4.2 m car
        bool inside;
        int atLeast, atMost;
        content::ParkFit::Hint hint;
    };
    using H = content::ParkFit::Hint;
    const Row rows[] = {
        {0, 0, 0, true, 97, 100, H::None},
        {0.3f, 0, 0, true, 75, 85, H::None},  // off centre but accepted: no nudge out of it
        {-0.3f, 0, 0, true, 75, 85, H::None},
        {0, 0, 8, true, 75, 95, H::None},
        {1.0f, 0, 0, false, 0, 74, H::Left},  // to the bay's right: move left
        {-1.0f, 0, 0, false, 0, 74, H::Right},
        {0.3f, 0, 14, false, 0, 74, H::Straighten},
        {0, -2.0f, 0, false, 0, 74, H::Forward},     // short of the bay: further in
        {0, 1.0f, 0, false, 0, 74, H::Back},         // over the back line
        {0.5f, -8.0f, 0, false, 0, 74, H::Forward},  // coming up to it, a little aside: further in first
        {3.2f, -1.0f, 0, false, 0, 74, H::Left},     // in the next bay, short of its line: move over
        {-3.2f, 0.8f, 0, false, 0, 74, H::Right},    // in the bay on the other side, deep in it
        {3.2f, -1.0f, 180, false, 0, 74, H::Right},  // backed into the next bay: its right is the bay's left
        {0, 0, 180, true, 97, 100, H::None},         // backed in counts as well
        {0, -2.0f, 180, false, 0, 74, H::Back},      // backed in, not far enough: back further
    };
    for (const Row& r : rows) {
        const Quat q = Quat::angleAxis(r.skew, Vec3::up());
        const Vec3 c{r.across, 0, r.along};
        const Vec3 half = q * Vec3{0, 0, 2.1f - content::kProbeInset};
        const content::ParkFit f = content::parkFit({0, 0, 0}, Quat::identity(), c + half, c - half, 3.2f, 5.6f);
        EXPECT_EQ(f.inside, r.inside) << r.across << " " << r.along << " " << r.skew;
        EXPECT_GE(f.percent, r.atLeast) << r.across << " " << r.along << " " << r.skew;
        EXPECT_LE(f.percent, r.atMost) << r.across << " " << r.along << " " << r.skew;
        EXPECT_EQ(f.hint, r.hint) << r.across << " " << r.along << " " << r.skew;
    }
}

}  // namespace curbside::testing
