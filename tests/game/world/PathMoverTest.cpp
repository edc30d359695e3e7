// Rails, the movers that ride them and the straight-line walkers, on a plain
// headless engine (no physics is involved).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/world/Move.h"
#include "game/world/Move_Path.h"
#include "game/world/Pedestrian_movement.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/Harness.h"

namespace curbside::test {
namespace {

// Frames of a quarter second: 0.25 / 10 * 2.5 = 1/16 is exact in floats, so
// node arrivals land on whole frames.
constexpr float kQuarter = 0.25f;

// Compares each axis on its own with non-fatal checks, so one failure still reports the other
// axes. A tolerance of 0 demands exact equality, which the tests use to prove that something did
// not move at all.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// GoogleTest builds a new fixture for each test, so each starts with its own engine and no rails
// or movers left over. Frame counts in the tests are worked out for the quarter-second frame set
// here; another value would shift the arrivals.
class PathMoverTest : public testing::EngineTest {
protected:
    PathMoverTest() {
        engine = std::make_unique<Engine>();
        frameTime = kQuarter;
    }

    /// A rail whose first node is the rail object itself, the rest its children.
    Move_Path* rail(const std::vector<Vec3>& at) {
        // Needs at least one point, since front() of an empty vector is undefined. Children are
        // created in list order, and that order gives the node numbers, so at[i] becomes node i.
        GameObject* r = engine->createObject("Rail");
        r->transform().setPosition(at.front());
        for (size_t i = 1; i < at.size(); ++i) {
            GameObject* n = engine->createObject("Node" + std::to_string(i), &r->transform());
            n->transform().setPosition(at[i]);
        }
        return r->addComponent<Move_Path>();
    }
    Move* mover(Move_Path* path) {
        GameObject* o = engine->createObject("Prop");
        o->transform().setPosition({-100, -100, -100});  // far from every rail until its first pose
        Move* m = o->addComponent<Move>();
        m->rail = path;
        return m;
    }
    Vec3 at(Move* m) const { return m->transform().position(); }
};

// A straight rail of 10-unit chords along x.
const std::vector<Vec3> kStraight4 = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};

// A1 must come before B although B is a direct child of the rail: a subtree is finished before the
// next sibling starts. Off is inactive and takes no index, so B is node 3.
TEST_F(PathMoverTest, RailNodesAreItselfThenActiveChildrenDepthFirst) {
    GameObject* r = engine->createObject("Rail");
    GameObject* a = engine->createObject("A", &r->transform());
    GameObject* a1 = engine->createObject("A1", &a->transform());
    GameObject* off = engine->createObject("Off", &r->transform());
    off->setActive(false);
    GameObject* b = engine->createObject("B", &r->transform());
    Move_Path* path = r->addComponent<Move_Path>();
    frames(1);
    ASSERT_EQ(path->nodeCount(), 4);
    const GameObject* expected[] = {r, a, a1, b};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(&path->nodes[static_cast<size_t>(i)]->gameObject(), expected[i]);
}

TEST_F(PathMoverTest, SmoothPositionPassesThroughEveryNodeOfABentRail) {
    Move_Path* path = rail({{0, 0, 0}, {5, 0, 3}, {9, 2, -1}, {14, 0, 0}, {20, 1, 4}});
    frames(1);
    // Each inner node is checked twice, as the end of one segment and the start of the next, so
    // the curve has no jump where segments meet.
    for (int s = 0; s < 4; ++s) {
        expectNear(path->SmoothPosition(s, 0), path->nodePosition(s));
        expectNear(path->SmoothPosition(s, 1), path->nodePosition(s + 1));
    }
}

TEST_F(PathMoverTest, SmoothPositionDoublesTheEndNodes) {
    struct Case {
        std::vector<float> xs;  // node x coordinates
        int seg;
        float ratio, x;  // worked out by hand from the spline
    } cases[] = {
        {{0, 10, 20, 30}, 1, 0.5f, 15},       // interior, evenly spaced: the midpoint
        {{0, 10, 20, 30}, 0, 0.5f, 4.375f},   // first segment: p0 = p1
        {{0, 10, 20, 30}, 2, 0.5f, 25.625f},  // last segment: p3 = p2
        {{0, 10}, 0, 0.5f, 5},                // two nodes: p0 = p1 and p3 = p2
        {{0, 10}, 0, 0.25f, 2.03125f},
        {{0, 10, 20, 30}, 1, 1.5f, 25},  // ratio is not clamped
    };
    // The expected values are those of a Catmull-Rom spline. At ratio 0.5 its weights are -1/16,
    // 9/16, 9/16, -1/16. First segment with nodes 0, 0, 10, 20: (90 - 20) / 16 = 4.375. Last
    // segment with 10, 20, 30, 30: (-10 + 180 + 270 - 30) / 16 = 25.625.
    for (const Case& c : cases) {
        std::vector<Vec3> at;
        for (float x : c.xs) at.push_back({x, 0, 0});
        Move_Path* path = rail(at);
        frames(1);
        EXPECT_NEAR(path->SmoothPosition(c.seg, c.ratio).x, c.x, 1e-4f) << c.xs.size() << " nodes, seg " << c.seg;
        engine->destroy(&path->gameObject());
    }
}

TEST_F(PathMoverTest, LinearPositionAndOrientationClampTheRatio) {
    Move_Path* path = rail({{0, 0, 0}, {10, 0, 0}});
    path->transform().getChild(0)->setRotation(Quat::angleAxis(90, Vec3::up()));
    frames(1);
    expectNear(path->LinearPosition(0, 0.3f), {3, 0, 0});
    // Unlike SmoothPosition, which runs on past the node at ratio 1.5, the linear form stops at
    // the segment's ends.
    expectNear(path->LinearPosition(0, 1.7f), {10, 0, 0});
    expectNear(path->LinearPosition(0, -2), {0, 0, 0});
    EXPECT_NEAR(Quat::angle(path->Orientation(0, 0.5f), Quat::angleAxis(45, Vec3::up())), 0, 0.1f);
    EXPECT_NEAR(Quat::angle(path->Orientation(0, 3), Quat::angleAxis(90, Vec3::up())), 0, 0.1f);
    EXPECT_NEAR(Quat::angle(path->Orientation(0, -1), Quat::identity()), 0, 0.1f);
}

TEST_F(PathMoverTest, OrientationBlendsTheShortWayRound) {
    // -q is the same rotation as q; a node written that way must not send the
    // blend the long way round.
    Move_Path* path = rail({{0, 0, 0}, {10, 0, 0}});
    const Quat q = Quat::angleAxis(90, Vec3::up());
    path->transform().getChild(0)->setRotation(Quat{-q.x, -q.y, -q.z, -q.w});
    frames(1);
    // Guards the test itself: if the negated sign were lost on the way into the node, the dot
    // product would be positive and the check below would pass without trying the case.
    ASSERT_LT(Quat::dot(path->nodeRotation(0), path->nodeRotation(1)), 0.0f);
    EXPECT_NEAR(Quat::angle(path->Orientation(0, 0.5f), Quat::angleAxis(45, Vec3::up())), 0, 0.1f);
}

TEST_F(PathMoverTest, NodesAreReadLive) {
    Move_Path* path = rail({{0, 0, 0}, {10, 0, 0}});
    frames(1);
    // Moved after the rail has already run a frame, so a position cached at start would fail both
    // checks.
    path->transform().getChild(0)->setPosition({0, 0, 8});
    expectNear(path->SmoothPosition(0, 1), {0, 0, 8});
    expectNear(path->LinearPosition(0, 0.5f), {0, 0, 4});
}

TEST_F(PathMoverTest, TenUnitChordAtDefaultSpeedTakesFourSeconds) {
    Move* m = mover(rail(kStraight4));
    // 15/16 of the segment is done. The 16th frame gives exactly 1, which does not yet count as
    // past the node; the 17th would give 17/16 and so moves on to segment 1 at 0.
    frames(15);
    EXPECT_EQ(m->currentseg, 0);
    frames(1);  // 4.0 s: exactly on node 1, still segment 0
    EXPECT_EQ(m->currentseg, 0);
    EXPECT_FLOAT_EQ(m->transition, 1.0f);
    expectNear(at(m), {10, 0, 0});
    frames(1);  // past it: the overshoot is dropped
    EXPECT_EQ(m->currentseg, 1);
    EXPECT_FLOAT_EQ(m->transition, 0.0f);
    expectNear(at(m), {10, 0, 0});
}

TEST_F(PathMoverTest, MoverTakesTheRailsPositionAndRotation) {
    // The bend tells the curve from the chord: half way along segment 0 the spline lies at (5, 0,
    // -0.625), while a straight blend would give z = 0.
    Move_Path* path = rail({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    path->transform().getChild(0)->setRotation(Quat::angleAxis(90, Vec3::up()));
    Move* m = mover(path);
    frames(8);  // half way along segment 0
    EXPECT_FLOAT_EQ(m->transition, 0.5f);
    expectNear(at(m), path->SmoothPosition(0, 0.5f));
    EXPECT_NEAR(Quat::angle(m->transform().rotation(), Quat::angleAxis(45, Vec3::up())), 0, 0.1f);
}

TEST_F(PathMoverTest, LoopingWrapsFromTheLastNodeToTheFirst) {
    Move* m = mover(rail(kStraight4));
    m->islooping = true;
    m->currentseg = 2;
    // One step takes this to 0.99 + 0.0625 = 1.0525, past the last node. The excess is dropped, so
    // the new lap starts at exactly 0.
    m->transition = 0.99f;
    frames(1);
    EXPECT_EQ(m->currentseg, 0);
    EXPECT_FLOAT_EQ(m->transition, 0.0f);
    expectNear(at(m), {0, 0, 0});
    EXPECT_FALSE(m->iscompleted);
    frames(4);
    EXPECT_GT(at(m).x, 0.5f);  // and goes on from there
}

TEST_F(PathMoverTest, PingPongTurnsRoundAtTheLastNode) {
    Move* m = mover(rail(kStraight4));
    m->islooping = true;
    m->pingpong = true;
    m->currentseg = 2;
    m->transition = 0.99f;
    frames(1);
    EXPECT_EQ(m->currentseg, 2);
    EXPECT_FLOAT_EQ(m->transition, 1.0f);
    EXPECT_TRUE(m->isreversed);
    expectNear(at(m), {30, 0, 0});
    // Four steps of 1/16 counted down from 1 give 0.75; the segment number stays the same because
    // the turn happens within it.
    frames(4);  // back along the last segment
    EXPECT_EQ(m->currentseg, 2);
    EXPECT_FLOAT_EQ(m->transition, 0.75f);
    EXPECT_LT(at(m).x, 30.0f);
    EXPECT_GT(at(m).x, 20.0f);
}

TEST_F(PathMoverTest, PingPongTurnsRoundAtTheFirstNode) {
    Move* m = mover(rail(kStraight4));
    m->islooping = true;
    m->pingpong = true;
    m->isreversed = true;
    m->currentseg = 0;
    // 0.01 - 0.0625 falls below 0, so the mover is held at ratio 0 and turned forward; two more
    // steps give 2/16 = 0.125.
    m->transition = 0.01f;
    frames(1);
    EXPECT_EQ(m->currentseg, 0);
    EXPECT_FLOAT_EQ(m->transition, 0.0f);
    EXPECT_FALSE(m->isreversed);
    expectNear(at(m), {0, 0, 0});
    frames(2);
    EXPECT_FLOAT_EQ(m->transition, 0.125f);
}

// The frame that would pass the last node only marks the run complete and writes no pose. The
// mover therefore rests at ratio 0.9625, not on node 3.
TEST_F(PathMoverTest, OneWayRunStopsForGoodShortOfTheLastNode) {
    Move* m = mover(rail(kStraight4));
    m->currentseg = 2;
    m->transition = 0.9f;
    frames(1);
    expectNear(at(m), m->rail->SmoothPosition(2, 0.9f + 0.0625f));
    EXPECT_LT(at(m).x, 30.0f);
    EXPECT_FALSE(m->iscompleted);
    frames(1);  // 0.9 + 2/16 runs past node 3
    EXPECT_TRUE(m->iscompleted);
    expectNear(at(m), m->rail->SmoothPosition(2, 0.9f + 0.0625f));
    const Vec3 rest = at(m);
    frames(40);
    expectNear(at(m), rest, 0);
}

// A new mover stands at segment 0, ratio 0, so the first reversed step goes below 0 at once. One
// way, the segment is left at -1 and the far-off starting position remains; looping without
// pingpong, it continues from segment 2 at ratio 1.
TEST_F(PathMoverTest, ReversedStartReachesTheStartOnItsFirstFrame) {
    struct Case {
        bool looping;
        bool completed;
        int seg;
        Vec3 pose;
    } cases[] = {
        {false, true, -1, {-100, -100, -100}},  // one way: done at once, never posed
        {true, false, 2, {30, 0, 0}},           // looping: jumps to the end of the last segment
    };
    for (const Case& c : cases) {
        Move* m = mover(rail(kStraight4));
        m->isreversed = true;
        m->islooping = c.looping;
        frames(1);
        EXPECT_EQ(m->iscompleted, c.completed) << c.looping;
        EXPECT_EQ(m->currentseg, c.seg) << c.looping;
        expectNear(at(m), c.pose);
        engine->destroy(&m->gameObject());
        engine->destroy(&m->rail->gameObject());
        frames(1);
    }
}

// The zero tolerance matters here: a paused mover may not drift even slightly. A mover with no
// rail keeps its place and does not count as completed, since it never had a run to finish.
TEST_F(PathMoverTest, MoverHaltsWhilePausedAndWithoutARail) {
    Move* m = mover(rail(kStraight4));
    Move* idle = mover(nullptr);
    frames(2);
    const Vec3 before = at(m);
    engine->setTimeScale(0);
    frames(10);
    expectNear(at(m), before, 0);
    engine->setTimeScale(1);
    frames(1);
    EXPECT_GT(at(m).x, before.x);
    expectNear(at(idle), {-100, -100, -100}, 0);
    EXPECT_FALSE(idle->iscompleted);
}

// The step depends on neither frame length nor time scale: 100 frames add 1.5 units in each row,
// 0.015 a frame, even at time scale 0. Code that multiplied by delta time would fail here.
TEST_F(PathMoverTest, PedestrianStepsAFixedDistancePerFrame) {
    struct Case {
        float frameTime, timeScale;
    } cases[] = {{1.0f / 30, 1}, {1.0f / 144, 1}, {1.0f / 60, 0}, {1.0f / 60, 0.0001f}};
    for (const Case& c : cases) {
        GameObject* p = engine->createObject("Walker");
        p->transform().setPosition({1, 0, 2});
        p->transform().setRotation(Quat::angleAxis(90, Vec3::up()));  // facing +x
        p->addComponent<Pedestrian_movement>();
        engine->setTimeScale(c.timeScale);
        engine->runFrames(100, c.frameTime);
        // The walker goes along its own forward direction, so the 90 degree turn sends it along x
        // from 1 to 2.5 while z stays 2. The wider tolerance leaves room for rounding over 100
        // small additions.
        expectNear(p->transform().position(), {1 + 1.5f, 0, 2}, 1e-3f);
        engine->destroy(p);
        engine->frame(c.frameTime);
    }
}

}  // namespace
}  // namespace curbside::test
