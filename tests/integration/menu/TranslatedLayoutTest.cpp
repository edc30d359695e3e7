// Every screen a player meets, drawn in a real window in each shipped language: no label may spill out
// of its box or be squeezed to a size nobody reads (the painter says so in the log, once per text).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/GameRunner.h"

namespace curbside::testing {

namespace {

struct Layout {
    const char* locale;
    const char* window;
    int textSize = 1;  ///< the player's text size step (settings.json)
};

class TranslatedLayout : public ::testing::TestWithParam<Layout> {
protected:
    // The lines of a windowed run that name a misfit label.
    std::string misfits(const std::string& args, const std::string& script) {
        std::ofstream(runner.dir() / "in.txt") << script;
        std::filesystem::create_directories(runner.dir() / "xdg-config" / "curbside");
        std::ofstream(runner.dir() / "xdg-config" / "curbside" / "settings.json")
            << "{\"textSize\": " << GetParam().textSize << "}\n";
        GameRun r = runner.run(
            args + " --window " + GetParam().window + " --input-script " + (runner.dir() / "in.txt").string(),
            {{"LANG", std::string(GetParam().locale) + ".UTF-8"},
             {"LANGUAGE", std::nullopt},
             {"LC_ALL", std::nullopt},
             {"LC_MESSAGES", std::nullopt}});
        EXPECT_EQ(r.code, 0) << r.output;
        std::string found;
        size_t at = 0;
        while ((at = r.output.find("text ", at)) != std::string::npos) {
            const size_t end = r.output.find('\n', at);
            const std::string line = r.output.substr(at, end - at);
            if (line.find("to fit its box") != std::string::npos || line.find("does not fit") != std::string::npos)
                found += line + "\n";
            at = end;
        }
        return found;
    }
    GameRunner runner;
};

TEST_P(TranslatedLayout, MenuScreensFitTheirLabels) {
    if (!GameRunner::available() || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the game and a display";
    // The welcome gift, settings, controls, the display page, the garage and the level list, each opened in turn.
    const char* script =
        "0.6 click ClaimButton\n1.0 click SettingsButton\n1.4 click ControlsButton\n1.8 click ControlsBackButton\n"
        "2.1 click DisplaySettingsButton\n2.5 click DisplaySettingsBackButton\n2.8 click SettingsBackButton\n"
        "3.1 click PlayButton\n3.7 click GarageSelectButton\n4.3 click LevelBackButton\n";
    EXPECT_EQ(misfits("--max-seconds 4.9", script), "");
}

TEST_P(TranslatedLayout, LevelScreensFitTheirLabels) {
    if (!GameRunner::available() || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the game and a display";
    // The steering choice, the driving HUD and the pause panel.
    const char* script = "0.8 click SteerButtons\n2.0 click PauseButton\n";
    EXPECT_EQ(misfits("--level 1 --max-seconds 3", script), "");
}

// Every shipped language at the usual window and at a small 4:3 one, where labels are tightest, and each
// text size in the longest language.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayout,
                         ::testing::Values(Layout{"en_GB", "1280x720"}, Layout{"de_DE", "1280x720"},
                                           Layout{"de_DE", "800x600"}, Layout{"pl_PL", "1280x720"},
                                           Layout{"pl_PL", "800x600"}, Layout{"de_DE", "1280x720", 0},
                                           Layout{"de_DE", "1280x720", 2}, Layout{"de_DE", "1280x720", 3},
                                           Layout{"en_GB", "800x600", 3}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.locale) + "_" + info.param.window + "_text" +
                                 std::to_string(info.param.textSize);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace

}  // namespace curbside::testing
