// Where an installed, a relocated and a developer's copy of the game find their data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/Assets.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using curbside::Assets;

namespace {

class AssetSearch : public curbside::testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        root = dir;
    }
    // A data folder is one with a config/ inside.
    fs::path data(const std::string& rel) {
        fs::create_directories(root / rel / "config");
        return root / rel;
    }
    fs::path root;
};

TEST_F(AssetSearch, InstalledDataBesideTheProgramComesFirst) {
    fs::path installed = data("usr/share/curbside");
    fs::path other = data("elsewhere");
    struct Case {
        const char* program;
        const char* env;
        const char* why;
    } cases[] = {
        {"usr/bin/curbside", nullptr, "bin/ layout"},
        {"usr/games/curbside", nullptr, "games/ layout, as Debian puts games"},
        {"usr/bin/curbside", "elsewhere", "the installed data wins over $CURBSIDE_ASSETS"},
    };
    for (const Case& c : cases) {
        std::string env = c.env ? (root / c.env).string() : "";
        EXPECT_EQ(Assets::find(root / c.program, c.env ? env.c_str() : nullptr), installed) << c.why;
    }
}

TEST_F(AssetSearch, EnvironmentThenNothingForAProgramOutsideTheBuildTree) {
    fs::path env = data("mydata");
    fs::path program = root / "opt/bin/curbside";
    EXPECT_EQ(Assets::find(program, env.c_str()), env);
    // A folder without config/ is not data, and an installed copy never falls
    // back to the source tree it was built from.
    fs::create_directories(root / "empty");
    EXPECT_EQ(Assets::find(program, (root / "empty").c_str()), fs::path());
    EXPECT_EQ(Assets::find(program, nullptr), fs::path());
    EXPECT_EQ(Assets::find(program, ""), fs::path());
}

TEST_F(AssetSearch, AProgramInsideTheBuildTreeUsesTheSourceAssets) {
    // This test program lives in the build tree, as the game does before it is installed.
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path found = Assets::find(self, nullptr);
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(fs::exists(found / "config" / "menu.json")) << found;
    EXPECT_EQ(found, fs::path(CURBSIDE_SOURCE_DIR) / "assets");
}

TEST_F(AssetSearch, TheBuildTreeMarkerIsReadOnlyNearTheProgram) {
    fs::path source = data("src/assets");
    struct Case {
        const char* program;
        bool findsSource;
        const char* why;
    } cases[] = {
        {"build/curbside", true, "the game at the top of its build tree"},
        {"build/tests/test_platform", true, "a test program one folder down"},
        {"build/a/b/c/deep", false, "too far below the marker to belong to that tree"},
        {"elsewhere/bin/curbside", false, "a program outside the tree never reads its marker"},
    };
    fs::create_directories(root / "build");
    std::ofstream(root / "build" / curbside::kBuildTreeMarker) << source.string() << "\n";
    for (const Case& c : cases)
        EXPECT_EQ(Assets::find(root / c.program, nullptr), c.findsSource ? source : fs::path()) << c.why;
}

}  // namespace
