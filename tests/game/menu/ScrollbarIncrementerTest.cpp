// The level list's arrow buttons.
#include <vector>

#include "MenuSceneFixture.h"

namespace curbside::testing {
namespace {

// Each test starts on the level selection with both arrows looked up. The order in SetUp matters:
// the base builds the engine, open() loads the menu, and only then do the named buttons exist to
// be found.
class ArrowTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        open();
        toLevelSelection();
        left = obj("LevelScrollLeftButton")->getComponent<Button>();
        right = obj("LevelScrollRightButton")->getComponent<Button>();
        inc = right->gameObject().getComponent<ScrollbarIncrementer>();
        dec = left->gameObject().getComponent<ScrollbarIncrementer>();
    }
    Button *left = nullptr, *right = nullptr;
    ScrollbarIncrementer *inc = nullptr, *dec = nullptr;
};

// From 0.9 a step of 0.118 would reach 1.018, so the value stops at 1.0. The last click returns
// false because the arrow has just been disabled.
TEST_F(ArrowTest, IncrementToTheEndDisablesItselfAndEnablesTheOther) {
    EXPECT_FLOAT_EQ(inc->Step, 0.118f);
    levelScroll()->setValue(0.9f);
    left->interactable = false;
    ASSERT_TRUE(click("LevelScrollRightButton"));
    EXPECT_FLOAT_EQ(levelScroll()->value(), 1.0f);
    EXPECT_FALSE(right->interactable);
    EXPECT_TRUE(left->interactable);
    EXPECT_FALSE(click("LevelScrollRightButton"));
}

TEST_F(ArrowTest, StepsAndClampsInBothDirections) {
    struct Row {
        float start;
        bool increment;
        float expected;
        bool ownUsable;
    };
    // 0.5 moves to 0.618 or 0.382; 0.1 - 0.118 is -0.018, which clamps to 0.
    const std::vector<Row> rows = {
        {0.5f, true, 0.618f, true}, {0.5f, false, 0.382f, true},
        {0.1f, false, 0.0f, false},  // clamped onto the start: the left arrow goes dull
        {0.0f, false, 0.0f, false}, {0.95f, false, 0.832f, true},
    };
    for (const Row& r : rows) {
        levelScroll()->setValue(r.start);
        // Both arrows are enabled again per row, since a row that ends at 0 leaves the left one
        // disabled.
        left->interactable = right->interactable = true;
        if (r.increment) inc->Increment();
        else dec->Decrement();
        EXPECT_NEAR(levelScroll()->value(), r.expected, 1e-6) << r.start;
        EXPECT_EQ((r.increment ? right : left)->interactable, r.ownUsable) << r.start;
        EXPECT_TRUE((r.increment ? left : right)->interactable) << r.start;
    }
}

TEST_F(ArrowTest, UnconfiguredArrowLogsAnErrorAndChangesNothing) {
    levelScroll()->setValue(0.4f);
    // Disabled beforehand, so an arrow that wrongly enabled its partner would show.
    left->interactable = false;
    inc->TheOtherButton = nullptr;
    inc->Increment();
    EXPECT_FLOAT_EQ(levelScroll()->value(), 0.4f);
    EXPECT_FALSE(left->interactable);
    ASSERT_EQ(Log::count("Setup ScrollbarIncrementer first!"), 1);
    bool isError = false;
    // The count matches the text alone; the level has to be read from the line itself.
    for (const LogLine& l : Log::lines())
        if (l.text == "Setup ScrollbarIncrementer first!") isError = l.level == LogLevel::Error;
    EXPECT_TRUE(isError);

    // Either missing reference is enough to stop a step, and the count carries on from the first
    // error.
    dec->Target = nullptr;
    dec->Decrement();
    EXPECT_EQ(Log::count("Setup ScrollbarIncrementer first!"), 2);
    EXPECT_FLOAT_EQ(levelScroll()->value(), 0.4f);
}

TEST_F(ArrowTest, TheLastArrowCreatedIsTheSharedOne) { EXPECT_EQ(ScrollbarIncrementer::instance.get(), inc); }

}  // namespace
}  // namespace curbside::testing
