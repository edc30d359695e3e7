// The player's settings file: what is kept, what a broken file does, and that the game's own writing reads back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/host/UserSettings.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace curbside {

TEST(UserSettings, WhatTheGameWritesReadsBackTheSame) {
    UserSettings s;
    s.fullscreen = true;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.vsync = false;
    s.quality = QualityChoice::Low;
    s.textSize = 3;
    s.musicVolume = 30;
    s.effectsVolume = 70;
    s.onScreenControls = OnScreenControls::Hidden;
    UserSettings back;
    std::string error;
    ASSERT_TRUE(UserSettings::fromJson(UserSettings::toJson(s), back, error)) << error;
    // Compared as JSON text, which covers every field toJson writes without naming them one by
    // one.
    EXPECT_EQ(UserSettings::toJson(back), UserSettings::toJson(s));
}

TEST(UserSettings, ABadFieldIsNamedAndKeepsItsValueWhileTheRestApplies) {
    struct Row {
        const char* json;
        const char* named;  ///< in the error; empty: no error
    } rows[] = {
        {R"({"textSize": 9, "musicVolume": 40})", "textSize"},
        {R"({"window": [100, 50], "musicVolume": 40})", "window"},
        {R"({"quality": "ultra", "musicVolume": 40})", "quality wants one of auto, low, high"},
        {R"({"fullscreen": 1, "musicVolume": 40})", "fullscreen wants true or false"},
        {R"({"somethingNew": true, "musicVolume": 40})", ""},  // a later version's field is left alone
    };
    for (const Row& r : rows) {
        UserSettings s;
        std::string error;
        // An empty name marks the row that must succeed. The find below then looks for an empty
        // string, which is found in any text, so that check passes by itself.
        EXPECT_EQ(UserSettings::fromJson(r.json, s, error), *r.named == 0) << r.json;
        EXPECT_NE(error.find(r.named), std::string::npos) << error;
        // The volume follows the odd field in each row, so 40 shows that reading went on past it.
        // The values 1 and 0 below are the defaults, left alone by the refused fields.
        EXPECT_EQ(s.musicVolume, 40) << r.json;
        EXPECT_EQ(s.textSize, 1) << r.json;
        EXPECT_EQ(s.windowWidth, 0) << r.json;
    }
    UserSettings s;
    std::string error;
    EXPECT_FALSE(UserSettings::fromJson("[1, 2]", s, error));
}

class UserSettingsFile : public testing::TempDirTest {};

TEST_F(UserSettingsFile, SavedUnderTheConfigFolderAndLoadedAtTheNextStart) {
    const char* was = std::getenv("XDG_CONFIG_HOME");
    // Copied because the later setenv may invalidate the pointer from getenv. After that, was only
    // tells whether the variable existed.
    const std::string before = was ? was : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    UserSettings::current().textSize = 2;
    ASSERT_TRUE(UserSettings::save());
    EXPECT_TRUE(std::filesystem::exists(dir / "curbside" / "settings.json"));
    // The settings are shared by the whole process, so they are reset here; otherwise the 2 could
    // come from memory and not from the file.
    UserSettings::current() = UserSettings{};
    UserSettings::load();
    EXPECT_EQ(UserSettings::current().textSize, 2);
    // A folder where the file should be is refused with a line, not read.
    std::filesystem::remove(dir / "curbside" / "settings.json");
    // Creates a directory with the file's own name. load must leave the defaults in place and log
    // the full path with the reason.
    std::filesystem::create_directories(dir / "curbside" / "settings.json");
    UserSettings::current() = UserSettings{};
    UserSettings::load();
    EXPECT_EQ(UserSettings::current().textSize, 1);
    EXPECT_TRUE(Log::contains("settings " + (dir / "curbside" / "settings.json").string() +
                              ": not a settings file (a regular file of at most 64 KB); defaults used"));
    // A variable that was not set is removed again, since an empty value is not the same as none.
    was ? setenv("XDG_CONFIG_HOME", before.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

}  // namespace curbside
