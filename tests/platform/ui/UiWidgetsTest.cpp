/*
 * Checks the state rules of sliders, scrollbars, images and buttons with nothing drawn: values are
 * set directly, then read back or counted through listeners. Each test gets a fresh fixture, and
 * so its own engine, in which make() creates one object per widget. The expected values are
 * compared exactly, so clamping has to land on the limit itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace curbside::testing {
namespace {

class UiWidgets : public ::testing::Test {
protected:
    template <class T>
    T* make() {
        return engine.createObject("w")->addComponent<T>();
    }
    Engine engine;
};

TEST_F(UiWidgets, SliderKeepsItsValueWithinTheRange) {
    // NaN compares false with everything, so a clamp built on comparisons alone could let it
    // through; the last case expects the minimum instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float min, max, set, expect;
    } cases[] = {
        {0, 1, 0.25f, 0.25f}, {0, 1, -3, 0},                      // a fuel bar drained past empty reads empty
        {0, 1, 1.5f, 1},      {10, 20, 5, 10}, {20, 10, 15, 15},  // a range given backwards is put right
        {0, 1, nan, 0},
    };
    for (const auto& c : cases) {
        Slider* s = make<Slider>();
        s->setRange(c.min, c.max);
        s->setValue(c.set);
        EXPECT_EQ(s->value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
    }
    Slider* s = make<Slider>();
    s->setValue(0.8f);
    s->setRange(0, 0.5f);  // narrowing the range pulls the value in
    EXPECT_EQ(s->value(), 0.5f);
    s->wholeNumbers = true;
    s->setRange(0, 10);
    // With whole numbers on, 3.6 rounds to the nearest step, 4, rather than being cut to 3.
    s->setValue(3.6f);
    EXPECT_EQ(s->value(), 4);
}

TEST_F(UiWidgets, SliderAndScrollbarNotifyOnlyRealChanges) {
    Slider* s = make<Slider>();
    int calls = 0;
    s->addListener([&](float) { ++calls; }, "a");
    s->setValue(0.5f);
    s->setValue(0.5f);
    s->setValue(7);  // clamps to 1: a change
    s->setValue(9);  // clamps to 1 again: none
    s->setValueWithoutNotify(0.2f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s->value(), 0.2f);

    Scrollbar* b = make<Scrollbar>();
    std::vector<float> heard;
    b->addListener([&](float v) { heard.push_back(v); }, "bar");
    // The sum is about 1.018 and clamps to 1. The following 2 clamps to 1 as well and stays
    // silent, and -0.5 becomes 0, so the listener hears just 1 and 0.
    b->setValue(0.9f + 0.118f);
    b->setValue(2);
    b->setValue(-0.5f);
    EXPECT_EQ(heard, (std::vector<float>{1, 0}));
    b->setSize(3);
    EXPECT_EQ(b->size(), 1);
    b->setSize(-1);
    EXPECT_EQ(b->size(), 0);
}

TEST_F(UiWidgets, ImageFillIsClampedAndCutsTheRectangleFromItsOrigin) {
    Image* img = make<Image>();
    img->setFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount(), 1);
    img->setFillAmount(-0.1f);
    EXPECT_EQ(img->fillAmount(), 0);
    // 101 steps of 0.01 in float arithmetic reach exactly 1 through the clamp.
    img->setFillAmount(0);
    // 0.01 has no exact float form, so a hundred additions end just short of 1; one more step
    // overshoots and is clamped.
    for (int i = 0; i < 100; ++i) img->setFillAmount(img->fillAmount() + 0.01f);
    EXPECT_LT(img->fillAmount(), 1);
    img->setFillAmount(img->fillAmount() + 0.01f);
    EXPECT_EQ(img->fillAmount(), 1);

    const UiPixelRect r{100, 200, 400, 40};
    struct Case {
        FillMethod method;
        FillOrigin origin;
        UiPixelRect expect;
    } cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, {100, 200, 100, 40}},
        {FillMethod::Horizontal, FillOrigin::Right, {400, 200, 100, 40}},
        {FillMethod::Vertical, FillOrigin::Bottom, {100, 230, 400, 10}},  // screen y grows down
        {FillMethod::Vertical, FillOrigin::Top, {100, 200, 400, 10}},
        {FillMethod::Radial360, FillOrigin::Top, r},
    };
    // A quarter of the 400 width is 100, so filling from the right starts at 100 + 400 - 100 =
    // 400. A quarter of the 40 height is 10, so filling from the bottom starts at 200 + 40 - 10 =
    // 230. A radial fill keeps the whole rectangle.
    img->setFillAmount(0.25f);
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        EXPECT_EQ(img->filledRect(r), c.expect) << int(c.method) << "/" << int(c.origin);
    }
}

TEST_F(UiWidgets, ClickCallsEveryHandlerOnceInBindingOrder) {
    Button* b = make<Button>();
    std::vector<std::string> calls;
    b->addListener([&] { calls.push_back("sound"); }, "PlayButtonSound");
    b->addListener(
        [&] {
            calls.push_back("select");
            // A handler that rebinds the button does not change the click in progress.
            b->removeAllListeners();
            b->addListener([&] { calls.push_back("late"); }, "late");
        },
        "levelselection(2)");
    // Read before the click, because the second handler replaces both bindings.
    EXPECT_EQ(b->listenerLabels(), (std::vector<std::string>{"PlayButtonSound", "levelselection(2)"}));
    b->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "select"}));
    // Now only the handler bound during the first click is left, which brings the total to three
    // calls.
    b->click();
    EXPECT_EQ(calls.back(), "late");
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace curbside::testing
