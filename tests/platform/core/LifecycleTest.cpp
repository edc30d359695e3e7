/*
 * Drives an Engine by hand, one frame() at a time with chosen durations, and checks which hooks
 * run, in what order, and when deferred work takes effect. Many tests attach a Recorder and read
 * the journal of "id.hook" strings it appends to. createObject, findObject and destroy take no
 * engine argument, so a test builds its Engine before calling them. Destruction, queued scene
 * loads and posted work are checked before and after a frame() call, because the call that asks
 * for them leaves the state unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "EngineTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

using namespace curbside;
using curbside::test::Recorder;

namespace {

// Gives the position of the first entry equal to s, or -1 if there is none, so the order of two
// hooks can be compared as numbers. A hook that never ran yields -1 and fails an EXPECT_LT against
// an earlier hook found at 0 or above.
int indexOf(const std::vector<std::string>& j, const std::string& s) {
    auto it = std::find(j.begin(), j.end(), s);
    return it == j.end() ? -1 : static_cast<int>(it - j.begin());
}

TEST(Lifecycle, FirstFrameRunsHooksInFrameOrder) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine engine;
    {
        // While this scope is open, awake and onEnable are held back; they run when it closes.
        // That is why journal and id can be set after addComponent and still show up in "b.awake".
        // Without the scope, awake runs inside addComponent, before either field is set.
        Engine::ConstructionScope scope(engine.activeScene());
        GameObject* b = createObject("b");
        auto* rb = b->addComponent<Recorder>();
        rb->journal = &j;
        rb->id = "b";
        EXPECT_TRUE(j.empty()) << "awake must wait for the builder to finish";
    }
    EXPECT_EQ(j, (std::vector<std::string>{"b.awake", "b.onEnable"}));
    j.clear();
    engine.frame(0.02f);  // exactly one fixed step
    std::vector<std::string> want{"b.start", "b.fixedUpdate", "b.update", "b.lateUpdate"};
    EXPECT_EQ(j, want);
}

TEST(Lifecycle, ObjectCreatedDuringUpdateWaitsForItsFirstFrame) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine engine;
    struct Spawner : Behaviour {
        std::vector<std::string>* journal;
        bool done = false;
        void update() override {
            // Spawns once only. Without the flag the second frame would create another "late"
            // object, and the entries of the two would mix in the journal.
            if (done) return;
            done = true;
            auto* r = createObject("late")->addComponent<Recorder>();
            r->journal = journal;
            r->id = "late";
        }
    };
    auto* s = createObject("spawner")->addComponent<Spawner>();
    s->journal = &j;
    engine.frame(0.02f);
    // awake happened before the journal was set; nothing else may have run.
    EXPECT_EQ(indexOf(j, "late.start"), -1);
    EXPECT_EQ(indexOf(j, "late.update"), -1);
    EXPECT_EQ(indexOf(j, "late.lateUpdate"), -1);
    engine.frame(0.02f);
    // The second frame lasts one fixed step, so start, fixedUpdate and update should all be
    // present. The ASSERT_GE on start comes first because a missing start, at -1, would pass the
    // comparison with fixedUpdate.
    int st = indexOf(j, "late.start"), fx = indexOf(j, "late.fixedUpdate"), up = indexOf(j, "late.update");
    ASSERT_GE(st, 0);
    EXPECT_LT(st, fx);
    EXPECT_LT(fx, up);
}

TEST(Lifecycle, InactiveObjectGetsNothingUntilActivated) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* o = nullptr;
    {
        Engine::ConstructionScope scope(engine.activeScene());
        o = createObject("sleeper");
        // Switched off before the scope closes, so the wake-up at its end passes this object by
        // and awake stays pending. The later setActive(true) then runs awake and onEnable within
        // the call itself, with no frame in between.
        o->setActive(false);
        o->addComponent<Recorder>()->journal = &j;
    }
    engine.runFrames(3, 0.02f);
    EXPECT_TRUE(j.empty());
    o->setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    o->setActive(false);
    EXPECT_EQ(j.back(), "r.onDisable");
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndDestroyRunsAtEndOfFrame) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine engine;
    GameObject* parent = createObject("parent");
    GameObject* child = createObject("child", &parent->transform());
    auto* r = child->addComponent<Recorder>();
    // Set after awake and onEnable have already run, so the first entry in the journal is the
    // onDisable caused by switching off the parent. The child's own flag stays true; only its
    // state in the hierarchy changes.
    r->journal = &j;
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(j, (std::vector<std::string>{"r.onDisable"}));
    parent->setActive(true);
    j.clear();

    // After the frame that destroys them, r and child point to dead objects and must not be used.
    // The Ref handles can still be asked, and read as null. Only the parent is passed to destroy,
    // so the child's handle also shows that the whole subtree goes.
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    destroy(parent);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    engine.frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(j.back(), "r.onDestroy");
    EXPECT_EQ(engine.find("child"), nullptr);
}

TEST(Lifecycle, DisabledBehaviourIsNotTickedAndStartsWhenEnabled) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still reports
    Engine engine;
    auto* r = createObject("o")->addComponent<Recorder>();
    r->journal = &j;
    r->setEnabled(false);
    // Drops what switching off wrote, so the empty journal after two frames means that no hook ran
    // while disabled. The start hook is not used up in that time: it follows onEnable once the
    // behaviour is enabled again.
    j.clear();
    engine.runFrames(2, 0.02f);
    EXPECT_TRUE(j.empty());
    r->setEnabled(true);
    engine.frame(0.02f);
    EXPECT_EQ(j.front(), "r.onEnable");
    EXPECT_EQ(j.at(1), "r.start");
}

TEST(Lifecycle, FixedStepsFollowScaledTimeAndAreCapped) {
    EngineSettings s;
    s.maxFixedStepsPerFrame = 5;
    // Raised to a full second so that the one-second frame below meets the limit on fixed steps
    // rather than a shorter limit on frame time.
    s.maxRealFrameTime = 1.0f;
    Engine engine(s);
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);  // 0.05 s: two steps of 0.02
    EXPECT_EQ(engine.fixedStepCount(), 2);
    engine.setTimeScale(0.5f);
    // The first three frames leave 0.01 s over (0.05 less two steps of 0.02). Adding 0.5 s makes
    // 0.51 s, enough for 25 whole steps, so the count goes from 2 to about 27.
    engine.runFrames(60, 1.0f / 60.0f);  // 0.5 s scaled: 25 more steps (within rounding)
    EXPECT_NEAR(static_cast<double>(engine.fixedStepCount()), 27.0, 1.0);
    engine.setTimeScale(1.0f);
    int64_t before = engine.fixedStepCount();
    // One second holds 50 steps of 0.02 s, and only 5 may run. The 0.001 s frame that follows is
    // far too short to earn a step, so a further step there would have to come from the 45 that
    // were dropped.
    engine.frame(1.0f);  // a one-second stall: capped, the rest dropped
    EXPECT_EQ(engine.fixedStepCount() - before, 5);
    engine.frame(0.001f);
    EXPECT_EQ(engine.fixedStepCount() - before, 5) << "dropped time must not come back";
}

TEST(Lifecycle, DeltaTimeIsFixedInsideFixedUpdateAndScaledOutside) {
    Engine engine;
    struct Probe : Behaviour {
        // The value -1 cannot be a real step, so a hook that never ran fails its check instead of
        // passing by accident.
        float fixedDt = -1, frameDt = -1, unscaled = -1;
        void fixedUpdate() override { fixedDt = Time::deltaTime(); }
        void update() override {
            frameDt = Time::deltaTime();
            unscaled = Time::unscaledDeltaTime();
        }
    };
    auto* p = createObject("p")->addComponent<Probe>();
    engine.setTimeScale(2.0f);
    // At scale 2, 0.02 s of real time becomes 0.04 s of scaled time. update sees 0.04, while
    // fixedUpdate sees the constant step of 0.02 whatever the scale.
    engine.frame(0.02f);
    EXPECT_FLOAT_EQ(p->fixedDt, 0.02f);
    EXPECT_FLOAT_EQ(p->frameDt, 0.04f);
    EXPECT_FLOAT_EQ(p->unscaled, 0.02f);
}

TEST(Lifecycle, LookupsByTagNameAndChildren) {
    Engine engine;
    GameObject* car = createObject("Car");
    car->tag = "Player";
    GameObject* wheel = createObject("Wheel", &car->transform());
    GameObject* hidden = createObject("Hidden", &car->transform());
    hidden->tag = "Player";
    // Hidden shares the tag "Player" with the car, so finding exactly one tagged object shows that
    // tag look-ups skip inactive objects. Look-ups by name and by component skip it too, unless
    // the caller asks for inactive ones.
    hidden->setActive(false);
    struct Marker : Behaviour {};
    hidden->addComponent<Marker>();
    EXPECT_EQ(findWithTag("Player"), car);
    EXPECT_EQ(findObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(findObject("Wheel"), wheel);
    EXPECT_EQ(findObject("Hidden"), nullptr);
    EXPECT_EQ(engine.findIncludingInactive("Hidden"), hidden);
    EXPECT_EQ(car->getComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(car->getComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(car->transform().find("Wheel"), &wheel->transform());

    GameObject* deep = createObject("Deep", &wheel->transform());
    // The list begins with the transform it is called on and puts a parent before its children:
    // Car, Wheel, Deep. Passing true adds Hidden, which makes four.
    auto all = car->transform().gatherChildren();
    ASSERT_EQ(all.size(), 3u);  // the inactive child is left out
    EXPECT_EQ(all[0], &car->transform());
    EXPECT_EQ(all[1], &wheel->transform());
    EXPECT_EQ(all[2], &deep->transform());
    EXPECT_EQ(car->transform().gatherChildren(true).size(), 4u);
}

TEST(Lifecycle, TemplatesBuildFreshTreesPlacedOnInstantiation) {
    Engine engine;
    int awakes = 0;
    struct Counter : Behaviour {
        int* n = nullptr;
        float speed = 0;
        float seenSpeed = -1;
        void awake() override {
            // Dereferences n without a test, so n must be set before awake runs. The template
            // allows this by holding awake back until the builder has returned, which is also why
            // seenSpeed is 7 and not 0.
            ++*n;
            seenSpeed = speed;
        }
    };
    // The builder runs anew for each instantiate call and not when the template is defined. Two
    // instances therefore give two awakes and two separate "Body" children.
    Template car = [&] {
        GameObject* root = createObject("Car");
        createObject("Body", &root->transform());
        auto* c = root->addComponent<Counter>();
        c->n = &awakes;
        c->speed = 7;  // set after addComponent: awake must still see it
        return root;
    };
    GameObject* a = instantiate(car, {1, 2, 3}, Quat::euler(0, 90, 0));
    GameObject* b = instantiate(car, {5, 0, 0}, Quat::identity());
    EXPECT_NE(a, b);
    EXPECT_EQ(awakes, 2);
    EXPECT_FLOAT_EQ(a->getComponent<Counter>()->seenSpeed, 7);
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_NE(a->transform().find("Body"), b->transform().find("Body"));
}

TEST(Lifecycle, ScenesLoadAtEndOfFrameAndOnlyMarkedObjectsSurvive) {
    Engine engine;
    int built = 0;
    engine.registerScene(0, {"menu", {[&] {
                                 ++built;
                                 createObject("MenuThing");
                             }}});
    // A scene is given as a list of build stages. An asynchronous load builds one stage per frame,
    // so this two-stage scene needs two frames where "menu" needs one.
    engine.registerScene(1, {"game", {[&] { createObject("Stage1"); }, [&] { createObject("Stage2"); }}});
    engine.loadSceneNow(0);
    GameObject* keeper = createObject("Keeper");
    engine.keepAcrossSceneLoads(keeper);
    Ref<GameObject> menuThing(findObject("MenuThing"));
    ASSERT_TRUE(menuThing);

    engine.loadScene(1);
    EXPECT_EQ(engine.activeSceneIndex(), 0) << "loads wait for the end of the frame";
    engine.frame(0.02f);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(menuThing) << "an unmarked object must not survive";
    EXPECT_NE(findObject("Keeper"), nullptr) << "a marked object must survive";
    EXPECT_NE(findObject("Stage2"), nullptr);

    auto op = engine.loadSceneAsync(0);
    EXPECT_FALSE(op->isDone);
    engine.frame(0.02f);
    EXPECT_TRUE(op->isDone);  // one stage: ready after one frame
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    // Built once by loadSceneNow and once by the asynchronous load: a scene is built afresh each
    // time it is loaded.
    EXPECT_EQ(built, 2);

    auto op2 = engine.loadSceneAsync(1);
    engine.frame(0.02f);
    EXPECT_FALSE(op2->isDone);
    EXPECT_GT(op2->progress, 0.0f);
    EXPECT_LT(op2->progress, 1.0f);
    EXPECT_EQ(engine.activeSceneIndex(), 0) << "the old scene runs until the new one is built";
    EXPECT_EQ(findObject("Stage1"), nullptr) << "a scene being built is not live";
    engine.frame(0.02f);
    EXPECT_TRUE(op2->isDone);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(findObject("Keeper"), nullptr);
}

TEST(Lifecycle, PostedWorkRunsOnTheMainThreadAtFrameStart) {
    Engine engine;
    int seen = 0;
    std::thread t([&] { engine.postToMainThread([&] { ++seen; }); });
    // Joining before seen is read means the two threads never touch it at once. It also shows that
    // posting only queues the work, since seen is still 0 after the thread has ended.
    t.join();
    EXPECT_EQ(seen, 0);
    engine.frame(0.02f);
    EXPECT_EQ(seen, 1);
}

TEST(Handles, RefReadsNullAfterDestructionEvenWhenTheSlotIsReused) {
    Engine engine;
    GameObject* a = createObject("a");
    Ref<GameObject> ra(a);
    destroy(a);
    engine.frame(0.02f);
    EXPECT_FALSE(ra);
    // If b lands at a's old address, a raw pointer to a would seem valid again. The handle must
    // tell the two objects apart and stay null.
    GameObject* b = createObject("b");  // likely reuses the slot
    EXPECT_FALSE(ra);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(Random, SeedRepeatsAndRangesHold) {
    Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::range(0, 4));
    Random::seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::range(0, 4), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::range(0, 4);
        EXPECT_GE(v, 0);
        // The integer range leaves out its upper bound, while the float range may return its own.
        // An empty integer range such as (5, 5) returns the lower bound.
        EXPECT_LT(v, 4);
        float f = Random::range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(Random::range(5, 5), 5);
}

}  // namespace

namespace {

// A behaviour that switches on another root while the scene wakes up, as a
// level loader does with the chosen level's layout.
struct Activator : curbside::Behaviour {
    std::string target;
    void awake() override {
        // The target is inactive at this point, so an ordinary look-up would not find it. If no
        // object has the name, nothing happens.
        if (auto* o = curbside::Engine::current().findIncludingInactive(target)) o->setActive(true);
    }
};

TEST(Lifecycle, RootSwitchedOnDuringTheSceneWakeUpWakesItsChildren) {
    using namespace curbside;
    std::vector<std::string> j;
    Engine engine;
    engine.registerScene(1, {"level", {[&] {
                                 // The root and its child come first, so the wake-up passes them while inactive.
                                 GameObject* root = createObject("Level1");
                                 root->setActive(false);
                                 auto* r =
                                     createObject("Zone", &root->transform())->addComponent<curbside::test::Recorder>();
                                 r->journal = &j;
                                 r->id = "zone";
                                 createObject("Loader")->addComponent<Activator>()->target = "Level1";
                             }}});
    engine.loadSceneNow(1);
    // Comparing the whole journal also proves that the child woke only once, although both the
    // activation and the scene's wake-up could reach it. Its start hook waits for the next frame.
    EXPECT_EQ(j, (std::vector<std::string>{"zone.awake", "zone.onEnable"}));
    engine.frame(0.02f);
    EXPECT_NE(std::find(j.begin(), j.end(), "zone.start"), j.end());
}

}  // namespace
