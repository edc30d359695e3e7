// CURBSIDE_ASSERT: which builds check it, and what a broken invariant does there.
#include "platform/core/Assert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// The folder this test program was built in: the nearest one above it with a CMakeCache.txt.
fs::path buildDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    for (p = p.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / "CMakeCache.txt")) return p;
    return {};
}

TEST(Assertions, TheDevelopmentAndSanitizerPresetsTurnThemOn) {
    std::ifstream in(fs::path(CURBSIDE_SOURCE_DIR) / "CMakePresets.json");
    const auto presets = nlohmann::json::parse(in).at("configurePresets");
    const nlohmann::json::json_pointer option("/cacheVariables/CURBSIDE_ASSERTS");
    for (std::string name : {"dev", "asan", "tsan"}) {
        auto it = std::find_if(presets.begin(), presets.end(),
                               [&](const nlohmann::json& p) { return p.value("name", "") == name; });
        ASSERT_NE(it, presets.end()) << name;
        EXPECT_EQ(it->value(option, std::string()), "ON") << "the " << name << " preset";
    }
}

TEST(Assertions, TheOptionThisBuildWasConfiguredWithReachesTheCode) {
    const fs::path dir = buildDir();
    if (dir.empty()) GTEST_SKIP() << "no CMakeCache.txt above this test program";
    std::ifstream cache(dir / "CMakeCache.txt");
    bool on = false;
    for (std::string line; std::getline(cache, line);)
        if (line.rfind("CURBSIDE_ASSERTS:", 0) == 0) on = line.substr(line.find('=') + 1) == "ON";
    EXPECT_EQ(kAssertionsOn, on) << "CURBSIDE_ASSERTS in " << (dir / "CMakeCache.txt");
}

TEST(Assertions, TheConditionIsEvaluatedOnlyWhereTheyAreOn) {
    int evaluated = 0;
    CURBSIDE_ASSERT(++evaluated == 1, "counted");
    EXPECT_EQ(evaluated, kAssertionsOn ? 1 : 0);
}

TEST(AssertionsDeathTest, ABrokenInvariantStopsTheProgramSayingWhereAndWhy) {
    if (!kAssertionsOn) GTEST_SKIP() << "assertions are off in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* says;  // file:line, the condition, the why
    };
    const Case cases[] = {
        // Slot 0 is the null handle's: it is never handed out, so it is never given back.
        {"a handle slot given back that was never handed out", [] { HandleTable::release(0); },
         "Handle\\.cpp:[0-9]+: assertion failed: .*slot.*: only a slot handed out"},
        // Scopes nest: closing the outer one first would wake the inner one's objects half built.
        {"construction scopes closed out of order",
         [] {
             Engine engine;
             auto outer = std::make_unique<Engine::ConstructionScope>(engine.activeScene());
             auto inner = std::make_unique<Engine::ConstructionScope>(engine.persistentScene());
             outer.reset();
         },
         "EngineInstantiate\\.cpp:[0-9]+: assertion failed: .*targets_.*: construction scopes close"},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.breakIt(), c.says) << c.what;
}

}  // namespace
}  // namespace curbside
