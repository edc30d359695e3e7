// The UI lays out again only when something it lays out changed. These tests
// make each kind of change and check that the next frame's layout is the one
// a fresh layout would give, and that frames where nothing of the UI changed
// (while the world around it churns) do no layout at all.
#include "platform/ui/UiTestFixture.h"

#include <functional>

#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Scrollbar.h"

namespace curbside::testing {
namespace {

// A small UI with nested rectangles, a button, a list that scrolls and the bar that drives it, so
// that a test can change each of them. The tests compare layout counters, so they have to start
// from a UI that has settled.
class UiLayoutTracking : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = object("Panel", nullptr, {0, 0}, {600, 400});
        inner = object("Inner", panel, {50, 0}, {200, 100});
        hits = 0;
        tapTarget = button("Tap", inner, {0, 0}, {100, 50}, &hits);
        view = object("View", nullptr, {0, -300}, {400, 100});
        list = view->addComponent<ScrollList>();
        // The content is 1200 units wide in a 400-wide view, which leaves 800 units to scroll, so
        // moving the bar really moves it.
        GameObject* content = object("Content", view, {0, 0}, {1200, 100}, {0, 0.5f});
        content->getComponent<UiRect>()->pivot = {0, 0.5f};
        list->content = content->getComponent<UiRect>();
        bar = object("Bar", nullptr, {0, -420}, {400, 30})->addComponent<Scrollbar>();
        list->scrollbar = bar;
        // The first layout happens in these frames, so that a test's starting count already
        // includes it.
        frames(2);
    }

    GameObject* panel = nullptr;
    GameObject* inner = nullptr;
    Button* tapTarget = nullptr;
    int hits = 0;
    GameObject* view = nullptr;
    ScrollList* list = nullptr;
    Scrollbar* bar = nullptr;
};

// The counter is read before the world objects exist, so creating them is covered as well. None of
// them has a rectangle or a canvas, which is why 30 frames of changes must leave the count exactly
// where it was.
TEST_F(UiLayoutTracking, QuietFramesLayNothingOutWhileTheWorldChurns) {
    const int64_t before = ui->layoutCount();
    GameObject* world = engine->createObject("World");
    for (int i = 0; i < 30; ++i) {
        // What a level does every frame: things move, come, go and switch on and off.
        world->transform().setPosition({float(i), 0, 0});
        GameObject* car = engine->createObject("Car");
        engine->createObject("Wheel", &car->transform());
        engine->destroy(car);
        world->setActive(i % 2 == 0);
        frames(1);
    }
    EXPECT_EQ(ui->layoutCount(), before);
    EXPECT_TRUE(ui->layoutUpToDate());
    // A click still finds the button without a fresh layout.
    const UiPixelRect r = tapTarget->gameObject().getComponent<UiRect>()->pixelRect();
    tap(r.centerX(), r.centerY());
    EXPECT_EQ(hits, 1);
}

// Each row makes one kind of change, and the loop checks that the next frame picks it up. The rows
// share one UI and run in order, so a row must differ from the state the earlier ones left: the
// pivot is (0, 1) when its x becomes 0.25. Rows that use inner have to stay above the one that
// destroys it, and the hidden panel and disabled canvas are each switched on again by the row that
// follows.
TEST_F(UiLayoutTracking, EveryKindOfChangeIsLaidOutByTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moveOnly = false;  ///< redone in part, not whole
    };
    const Case cases[] = {
        {"a rectangle's size set directly",
         [&] {
             inner->getComponent<UiRect>()->size = {260, 120};
         }},
        {"an anchor set directly",
         [&] {
             inner->getComponent<UiRect>()->anchorMin = {0, 0};
         }},
        {"a pivot set directly",
         [&] {
             inner->getComponent<UiRect>()->pivot = {0, 1};
         }},
        {"clipping switched on", [&] { panel->getComponent<UiRect>()->clipChildren = true; }},
        // One coordinate at a time: each is compared on its own.
        {"only an anchor's x", [&] { inner->getComponent<UiRect>()->anchorMin.x = 0.1f; }},
        {"only an anchor's y", [&] { inner->getComponent<UiRect>()->anchorMin.y = 0.2f; }},
        {"only the far anchor's x", [&] { inner->getComponent<UiRect>()->anchorMax.x = 0.9f; }},
        {"only the far anchor's y", [&] { inner->getComponent<UiRect>()->anchorMax.y = 0.8f; }},
        {"only the pivot's x", [&] { inner->getComponent<UiRect>()->pivot.x = 0.25f; }},
        {"only the pivot's y", [&] { inner->getComponent<UiRect>()->pivot.y = 0.75f; }},
        {"only the width", [&] { inner->getComponent<UiRect>()->size.x = 210; }},
        {"only the height", [&] { inner->getComponent<UiRect>()->size.y = 90; }},
        {"moved through its transform",
         [&] {
             inner->transform().setLocalPosition({-120, 40, 0});
         },
         true},
        {"scaled",
         [&] {
             // Scaling changes how large things come out but not the size field, and it still
             // counts as a partial redo.
             panel->transform().setLocalScale({1.5f, 1.5f, 1});
         },
         true},
        {"a parent and its child moved",
         [&] {
             // A parent and its child move before the same frame, one through the transform and
             // one through the rectangle, and together they must still not cause a whole layout.
             panel->transform().setLocalPosition({30, 30, 0});
             inner->getComponent<UiRect>()->setPosition({10, -10});
         },
         true},
        {"a list's content moved",
         [&] {
             list->content->setPosition({40, 0});
         },
         true},
        {"placed anew",
         [&] {
             inner->getComponent<UiRect>()->place({1, 1}, {-10, -10}, {80, 40});
         }},
        {"a panel hidden", [&] { panel->setActive(false); }},
        {"a panel shown again", [&] { panel->setActive(true); }},
        {"a child added",
         [&] {
             object("Extra", panel, {-200, 0}, {50, 50});
         }},
        {"a plain child added under a rectangle",
         [&] {
             // The new object has no rectangle added to it, just a widget, and its arrival must
             // still be noticed.
             GameObject* o = engine->createObject("Plain", &inner->transform());
             o->addComponent<Image>();
         }},
        {"a widget added to a laid-out object", [&] { panel->addComponent<Image>(); }},
        {"re-parented", [&] { inner->transform().setParent(&view->transform(), false); }},
        {"destroyed", [&] { engine->destroy(inner); }},
        {"the canvas switched off", [&] { canvas->getComponent<Canvas>()->setEnabled(false); }},
        {"the canvas switched on", [&] { canvas->getComponent<Canvas>()->setEnabled(true); }},
        {"the canvas's sort order", [&] { canvas->getComponent<Canvas>()->sortOrder = 3; }},
        {"the canvas's reference size", [&] { canvas->getComponent<Canvas>()->referenceWidth = 1280; }},
        {"a second canvas", [&] { engine->createObject("Overlay")->addComponent<Canvas>()->sortOrder = -1; }},
        {"a list scrolled", [&] { bar->setValue(0.75f); }},
        {"a list scrolled without listeners hearing", [&] { bar->setValueWithoutNotify(0.25f); }},
        {"the screen resized", [&] { Screen::setSize(2400, 1080); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counts are taken before the change: layoutCount has to rise for every row, while
        // fullLayoutCount has to stay put for rows marked moveOnly. The other rows make no claim
        // about the full count.
        const int64_t before = ui->layoutCount(), wholeBefore = ui->fullLayoutCount();
        c.change();
        frames(1);
        EXPECT_GT(ui->layoutCount(), before);
        if (c.moveOnly) EXPECT_EQ(ui->fullLayoutCount(), wholeBefore);
        EXPECT_TRUE(ui->layoutUpToDate());
        // One more frame is allowed for follow-up work, then two frames must add nothing. This
        // catches a change that would be taken for new again and again.
        frames(1);
        const int64_t settled = ui->layoutCount();
        frames(2);
        EXPECT_EQ(ui->layoutCount(), settled) << "still laying out with nothing changed";
    }
}

TEST_F(UiLayoutTracking, AResizeIsToldToTheBehavioursOfTheRectangle) {
    struct Listener : Behaviour {
        int told = 0;
        void onLayoutChanged() override { ++told; }
    };
    auto* l = inner->addComponent<Listener>();
    frames(3);
    EXPECT_EQ(l->told, 0);
    // The width goes from 200 to 300 with the height unchanged, which is enough for one call; the
    // five frames after it must add none.
    inner->getComponent<UiRect>()->size = {300, 100};
    frames(1);
    EXPECT_EQ(l->told, 1);
    frames(5);
    EXPECT_EQ(l->told, 1);
}

}  // namespace
}  // namespace curbside::testing
