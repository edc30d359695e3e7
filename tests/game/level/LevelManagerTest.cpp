/*
 * Checks that the level loader switches on the one layout root chosen by the number stored under
 * "LevelLoad", and does so during the scene load, before a frame runs. registerLevels describes a
 * scene of inactive roots with a loader over them; a test stores the number, loads scene 1 and
 * compares activeRoots with the expected list. The number has to be stored before the load. One
 * without a matching root must leave the roots off and not crash.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

using namespace curbside;

namespace {

struct Roots {
    std::vector<GameObject*> roots;
    LevelManager* manager = nullptr;
};

// Builds `count` inactive layout roots and a loader over them, the way the
// gameplay scene holds them, and registers it as scene 1.
void registerLevels(Engine& engine, Roots& out, int count) {
    // out is captured by reference and filled at each load, so it must still exist whenever the
    // scene is loaded; count is copied.
    engine.registerScene(1, SceneDefinition{"levels", {[&out, count] {
                                                // A second load would otherwise append its roots to
                                                // those of the first.
                                                out.roots.clear();
                                                for (int i = 0; i < count; ++i) {
                                                    GameObject* r = createObject("Level" + std::to_string(i + 1));
                                                    r->setActive(false);
                                                    out.roots.push_back(r);
                                                }
                                                out.manager =
                                                    createObject("LevelManager")->addComponent<LevelManager>();
                                                // The list is filled after addComponent, so the
                                                // loader can find its root only once this loop has
                                                // run.
                                                for (GameObject* r : out.roots) out.manager->Levels.push_back(r);
                                            }}});
}

// Gives zero-based positions in ascending order, so level 4 reads as {3}. Each entry is
// dereferenced, so the list must hold no null.
std::vector<int> activeRoots(const Roots& r) {
    std::vector<int> on;
    for (size_t i = 0; i < r.roots.size(); ++i)
        if (r.roots[i]->activeSelf()) on.push_back(static_cast<int>(i));
    return on;
}

struct StoredLevelCase {
    bool store;  // false: nothing stored under "LevelLoad"
    int levelLoad;
    std::vector<int> expectActive;
};

class LevelManagerStoredLevel : public ::testing::TestWithParam<StoredLevelCase> {};

TEST_P(LevelManagerStoredLevel, ActivatesOnlyThatLevelsRootAtCreation) {
    const auto& c = GetParam();
    // Without store the key is left untouched, which is a different case from a stored 0.
    if (c.store) Prefs::setInt("LevelLoad", c.levelLoad);
    Engine engine;
    Roots r;
    registerLevels(engine, r, 10);
    engine.loadSceneNow(1);
    // No frame has run yet: the root must already be on for everyone's start.
    EXPECT_EQ(activeRoots(r), c.expectActive);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelManagerStoredLevel,
                         ::testing::Values(StoredLevelCase{true, 1, {0}},  // first level
                                           StoredLevelCase{true, 4, {3}}, StoredLevelCase{true, 7, {6}},
                                           StoredLevelCase{true, 10, {9}},  // last level
                                           StoredLevelCase{false, 0, {}},   // nothing chosen yet
                                           StoredLevelCase{true, 0, {}}, StoredLevelCase{true, 11, {}},  // out of range
                                           StoredLevelCase{true, -3, {}}));

TEST(LevelManager, FewerRootsThanLevelsDoesNotCrash) {
    // Level 9 means index 8, past the end of the five roots.
    Prefs::setInt("LevelLoad", 9);
    Engine engine;
    Roots r;
    registerLevels(engine, r, 5);
    engine.loadSceneNow(1);
    engine.runFrames(2);
    EXPECT_TRUE(activeRoots(r).empty());

    // A missing root inside the list is skipped too.
    Prefs::setInt("LevelLoad", 2);
    // Registering scene 1 again puts this builder in place of the first. Level 2 now means index
    // 1, which is inside the list but null; getting through the load and one frame is the whole
    // check.
    engine.registerScene(1, SceneDefinition{"gap", {[&r] {
                                                r.roots.clear();
                                                r.manager = createObject("LevelManager")->addComponent<LevelManager>();
                                                r.manager->Levels = {nullptr, nullptr, nullptr};
                                            }}});
    engine.loadSceneNow(1);
    engine.runFrames(1);
}

}  // namespace
