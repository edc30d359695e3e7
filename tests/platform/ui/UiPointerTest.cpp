/*
 * Follows pointer input from screen pixels to the widget that takes it: buttons, a drag area, a
 * slider and a scrolling list. The tests inject whole taps or single presses, moves and releases,
 * because a widget taken at the press keeps the pointer until the release, even when it slides
 * off. The pointer id is 0 unless given and tells fingers apart. Objects are placed in units of a
 * 1920x1080 canvas with y up, while input is in pixels of a 1280x720 screen with y down, so
 * lengths shrink by 2/3.
 */
#include "platform/ui/UiTestFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDragArea.h"

namespace curbside::testing {
namespace {

// Screen 1280x720: a 300x120 button at the centre covers pixels 540..740 x 320..400.
class UiPointer : public UiFixture {
protected:
    // The panel covers the whole screen and its half-transparent image takes pointers, so a tap
    // that misses the button lands on the panel, not on empty screen.
    void SetUp() override {
        UiFixture::SetUp();
        panel = object("Panel", nullptr, {0, 0}, {1920, 1080});
        panel->addComponent<Image>()->color = Color::black(0.5f);
        play = button("PlayBtn", panel, {0, 0}, {300, 120}, &clicks);
    }
    GameObject* panel = nullptr;
    Button* play = nullptr;
    int clicks = 0;
};

TEST_F(UiPointer, TapOnAButtonCallsItsHandlerOnce) {
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
    // Edges: the rectangle holds its top-left pixel but not the far edge.
    tap(540, 320);
    EXPECT_EQ(clicks, 2);
    // 540 + 200 = 740 and 320 + 80 = 400 are the first column and row outside the button.
    tap(740, 360);
    tap(639, 400);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiPointer, NoClickWhenNotInteractableOrItsPanelIsHidden) {
    play->interactable = false;
    tap(640, 360);
    EXPECT_EQ(clicks, 0);
    play->interactable = true;
    panel->setActive(false);
    tap(640, 360);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ui->pointerOverUi(640, 360)) << "a hidden panel must not swallow taps";
    // The component is switched off before the panel comes back, so the next tap is refused for
    // that reason alone.
    play->setEnabled(false);
    panel->setActive(true);
    tap(640, 360);
    EXPECT_EQ(clicks, 0);
    play->setEnabled(true);
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, ReleaseOffTheButtonOrUnderANewPanelCancelsTheClick) {
    ui->injectPointer(640, 360, true);
    EXPECT_TRUE(play->isHeld());
    ui->injectPointer(900, 360, true);
    EXPECT_TRUE(play->isHeld()) << "a pedal stays held when the finger slides";
    ui->injectPointer(900, 360, false);
    EXPECT_FALSE(play->isHeld());
    EXPECT_EQ(clicks, 0);

    // A popup that opens over the button while it is held takes the release.
    ui->injectPointer(640, 360, true);
    GameObject* popup = object("Popup", nullptr, {0, 0}, {600, 400});
    popup->addComponent<Image>();
    ui->injectPointer(640, 360, false);
    EXPECT_EQ(clicks, 0);
    tap(640, 360);
    EXPECT_EQ(clicks, 0) << "the popup covers the button";
    popup->setActive(false);
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, TheTopmostWidgetTakesThePointerAndTheGameIsToldSo) {
    int top = 0;
    // Centred at x 706.7, it covers pixels 606.7 to 806.7, so x 700 is inside both buttons.
    button("Overlap", nullptr, {100, 0}, {300, 120}, &top);  // drawn after the panel: on top
    tap(700, 360);                                           // inside both
    EXPECT_EQ(top, 1);
    EXPECT_EQ(clicks, 0);

    panel->setActive(false);
    ui->injectPointer(100, 100, false);  // the mouse rests over empty screen
    EXPECT_FALSE(ui->pointerOverUi());
    EXPECT_FALSE(ui->wantsPointer());
    ui->injectPointer(700, 360, false);
    EXPECT_TRUE(ui->pointerOverUi());
    ui->injectPointer(700, 360, true);
    ui->injectPointer(100, 100, true);  // dragged off while down: still the UI's
    EXPECT_TRUE(ui->pointerCaptured(0));
    EXPECT_TRUE(ui->wantsPointer());
    ui->injectPointer(100, 100, false);
    EXPECT_FALSE(ui->pointerCaptured(0));
    EXPECT_FALSE(ui->wantsPointer());
    // A press on empty screen belongs to the game.
    ui->injectPointer(100, 100, true);
    EXPECT_FALSE(ui->pointerCaptured(0));
    ui->injectPointer(100, 100, false);
}

TEST_F(UiPointer, TextLetsPointersThroughUnlessAsked) {
    GameObject* label = object("Label", nullptr, {0, 0}, {300, 120});
    Text* t = label->addComponent<Text>();
    t->text = "PLAY";
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
    t->raycastTarget = true;
    tap(640, 360);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, TwoFingersHoldTwoPedalsAndTurnAWheel) {
    // Both pedals share this counter, so the 1 at the end stands for the single release over Gas;
    // Brake is never pressed.
    int unused = 0;
    Button* gas = button("Gas", nullptr, {800, -400}, {200, 200}, &unused);
    Button* brake = button("Brake", nullptr, {500, -400}, {200, 200}, &unused);
    // Wheel centred at canvas (360, 340): pixels (240, 493.3), radius 100 px.
    GameObject* wheelObj = object("Wheel", nullptr, {-600, -200}, {300, 300});
    auto* wheel = wheelObj->addComponent<UiDragArea>();
    // From the canvas's bottom-left corner Gas is centred at (1760, 140) units, which is pixel
    // (1173.3, 626.7).
    const float gx = (960 + 800) * 2 / 3.0f, gy = 720 - (540 - 400) * 2 / 3.0f;
    const float cx = 240, cy = 720 - 340 * 2 / 3.0f;

    ui->injectPointer(gx, gy, true, 1);
    ui->injectPointer(cx, cy - 60, true, 2);  // top of the wheel
    EXPECT_TRUE(gas->isHeld());
    EXPECT_FALSE(brake->isHeld());
    EXPECT_TRUE(wheel->isHeld());
    EXPECT_EQ(wheel->pointerId(), 2);
    // Around the right side to the bottom: half a turn clockwise.
    ui->injectPointer(cx + 60, cy, true, 2);
    // Going by way of the right side settles the direction: a straight jump from top to bottom
    // would be half a turn either way.
    ui->injectPointer(cx, cy + 60, true, 2);
    EXPECT_NEAR(wheel->angleDelta(), 180, 0.01f);
    // 120 pixels down are 180 canvas units, negative because y points up.
    EXPECT_NEAR(wheel->dragDelta().y, -2 * 60 * 1.5f, 0.01f);  // canvas units, y up
    // On past the bottom: the angle keeps counting instead of wrapping.
    ui->injectPointer(cx - 60, cy, true, 2);
    // The pointer is now to the left of the centre, which a wrapped angle would give as -90 from
    // the top.
    EXPECT_NEAR(wheel->angleDelta(), 270, 0.01f);
    EXPECT_TRUE(gas->isHeld()) << "the first finger is untouched";
    ui->injectPointer(cx - 60, cy, false, 2);
    EXPECT_FALSE(wheel->isHeld());
    EXPECT_EQ(wheel->angleDelta(), 0);
    ui->injectPointer(gx, gy, false, 1);
    EXPECT_FALSE(gas->isHeld());
    EXPECT_EQ(unused, 1) << "lifting off the pedal is a click too";
}

TEST_F(UiPointer, HeldButtonLetsGoWhenItsPanelCloses) {
    ui->injectPointer(640, 360, true);
    EXPECT_TRUE(play->isHeld());
    panel->setActive(false);
    frames(1);
    EXPECT_FALSE(play->isHeld());
    panel->setActive(true);
    EXPECT_FALSE(play->isHeld()) << "the old press was cancelled";
    ui->injectPointer(640, 360, false);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointer, SliderFollowsTheFingerWithinItsRange) {
    // 600 wide at the centre: pixels 440..840.
    Slider* s = object("Volume", nullptr, {0, -300}, {600, 40})->addComponent<Slider>();
    s->setRange(10, 20);
    std::vector<float> heard;
    s->addListener([&](float v) { heard.push_back(v); }, "volume");
    const float y = 360 + 200;
    // (540 - 440) / 400 is 0.25 of the way along, so the value is 10 + 0.25 * 10 = 12.5.
    ui->injectPointer(540, y, true);
    EXPECT_FLOAT_EQ(s->value(), 12.5f);
    ui->injectPointer(2000, y, true);
    EXPECT_FLOAT_EQ(s->value(), 20);
    // The release carries a position too: it sets the value and is heard as the third change.
    ui->injectPointer(0, y, false);
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_EQ(heard, (std::vector<float>{12.5f, 20, 10}));
}

// A horizontal list 600 wide showing ten 200-wide buttons (2000 long).
class UiScrollList : public UiFixture {
protected:
    // Content and items have their pivots on their left edges, so item i starts at exactly 200 * i
    // units, and the unscrolled content begins at the viewport's left edge.
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* view = object("List", nullptr, {0, 0}, {600, 200});
        list = view->addComponent<ScrollList>();
        GameObject* contentObj = engine->createObject("Content", &view->transform());
        UiRect* content = contentObj->addComponent<UiRect>();
        content->place({0, 0.5f}, {0, 0}, {2000, 200});
        content->pivot = {0, 0.5f};
        list->content = content;
        for (int i = 0; i < 10; ++i) {
            GameObject* item = object("Level" + std::to_string(i + 1), contentObj, {0, 0}, {200, 200});
            UiRect* r = item->getComponent<UiRect>();
            r->anchorMin = r->anchorMax = {0, 0.5f};
            r->pivot = {0, 0.5f};
            r->setPosition({200.0f * i, 0});
            // The index is captured by value, because the handler runs after the loop is over.
            // Clicks are recorded as level numbers from 1, while the labels count from 0.
            item->addComponent<Button>()->addListener([this, i] { clicked.push_back(i + 1); },
                                                      "levelselection(" + std::to_string(i) + ")");
        }
        bar = object("Bar", nullptr, {0, -150}, {600, 30})->addComponent<Scrollbar>();
        list->scrollbar = bar;
    }
    ScrollList* list = nullptr;
    Scrollbar* bar = nullptr;
    std::vector<int> clicked;
    // The viewport covers pixels 440..840 x 293.3..426.7; each item is 133.3 px wide.
    static constexpr float kY = 360;
};

// A pixel x maps to content units as (x - 440) * 1.5 plus the scrolled distance. With the bar at
// 0, 450 gives 15, in item 1, and 830 gives 585, in item 3. With the bar at 1 the distance is
// 1400, so they give 1415, in item 8, and 1985, in item 10.
TEST_F(UiScrollList, ScrollBarValuePicksTheVisibleItems) {
    tap(450, kY);
    tap(830, kY);
    EXPECT_EQ(clicked, (std::vector<int>{1, 3}));
    tap(900, kY);  // level 4 lies outside the viewport: clipped away
    EXPECT_EQ(clicked.size(), 2u);
    bar->setValue(1);
    tap(450, kY);
    tap(830, kY);
    EXPECT_EQ(clicked, (std::vector<int>{1, 3, 8, 10}));
    // The bar's size is the visible share, 600 / 2000, and the overflow is the hidden rest, 2000 -
    // 600.
    EXPECT_NEAR(bar->size(), 0.3f, 1e-5f);
    EXPECT_NEAR(list->overflow(), 1400, 1e-3f);
}

// How far the pointer went decides what a release does: after 6 pixels it clicks, after 280 it
// ends a scroll and must add no click.
TEST_F(UiScrollList, DraggingScrollsInsteadOfClicking) {
    ui->injectPointer(800, kY, true);
    ui->injectPointer(794, kY, true);  // a wobble is still a tap
    ui->injectPointer(794, kY, false);
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    // Drag 280 px (420 canvas units) to the left: 0.3 of the 1400 overflow.
    ui->injectPointer(800, kY, true);
    ui->injectPointer(520, kY, true);
    ui->injectPointer(520, kY, false);
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    EXPECT_NEAR(bar->value(), 0.3f, 1e-4f);
    ui->injectScroll(640, kY, 1);  // a wheel notch: 120 units further
    EXPECT_NEAR(bar->value(), 0.3f + 120 / 1400.0f, 1e-4f);
    // A hundred notches back go far past the start, so the value stops at 0.
    ui->injectScroll(640, kY, -100);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace curbside::testing
