/*
 * Checks how script text turns into commands, without an engine. Parsing gives back a list of
 * commands and an error text, where an empty error means success and a bad line leaves the list
 * empty. One table holds good lines with the command each should give, another holds bad lines
 * with their exact message. The last test reads from disk and covers paths that are missing or are
 * not regular files.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/input/ScriptedInput.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

// One line and the command it should parse into. Fields that an action does not use are expected
// at their defaults: an empty name, down false and no value. For axis and tilt, a missing value
// means release, so it must stay distinct from 0.
struct GoodLine {
    const char* line;
    double time;
    ScriptAction action;
    const char* name;
    bool down;
    std::optional<float> value;
};

TEST(ScriptedInputParse, ReadsEveryKindOfCommand) {
    // The last lines show that tabs separate words as spaces do, that a comment may follow a
    // command, and that the carriage return of a Windows line ending is dropped. The click line
    // with extra spaces shows that a name is trimmed at both ends.
    const GoodLine cases[] = {
        {"1.5 click Play", 1.5, ScriptAction::Click, "Play", false, {}},
        {"1.5 click  Level 3 ", 1.5, ScriptAction::Click, "Level 3", false, {}},  // names may hold spaces
        {"2 key down W", 2, ScriptAction::Key, "W", true, {}},
        {"2 key up Space", 2, ScriptAction::Key, "Space", false, {}},
        {"2 key down Left Shift", 2, ScriptAction::Key, "Left Shift", true, {}},
        {"3.0 axis Horizontal -1", 3, ScriptAction::Axis, "Horizontal", false, -1.0f},
        {"3.0 axis Vertical 0.25", 3, ScriptAction::Axis, "Vertical", false, 0.25f},
        {"3.0 axis Horizontal release", 3, ScriptAction::Axis, "Horizontal", false, std::nullopt},
        {"5 tilt 0.3", 5, ScriptAction::Tilt, "", false, 0.3f},
        {"5 tilt release", 5, ScriptAction::Tilt, "", false, std::nullopt},
        {"6 back", 6, ScriptAction::Back, "", false, {}},
        {"7 button down Jump", 7, ScriptAction::Button, "Jump", true, {}},
        {"7 button up Jump", 7, ScriptAction::Button, "Jump", false, {}},
        {"8 quit", 8, ScriptAction::Quit, "", false, {}},
        {"\t8\tquit   # the end", 8, ScriptAction::Quit, "", false, {}},
        {"0 back\r", 0, ScriptAction::Back, "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto p = ScriptedInput::parse(c.line, "s.txt");
        ASSERT_EQ(p.error, "");
        // Stops here on a wrong count, because the next line indexes the first command.
        ASSERT_EQ(p.commands.size(), 1u);
        const ScriptCommand& cmd = p.commands[0];
        EXPECT_DOUBLE_EQ(cmd.time, c.time);
        EXPECT_EQ(cmd.action, c.action);
        EXPECT_EQ(cmd.name, c.name);
        EXPECT_EQ(cmd.down, c.down);
        EXPECT_EQ(cmd.value, c.value);
        EXPECT_EQ(cmd.line, 1);
    }
}

TEST(ScriptedInputParse, SkipsBlankLinesAndCommentsAndKeepsLineNumbers) {
    auto p = ScriptedInput::parse("# warm-up\n\n   \n1 key down W\n  # still warming\n2 key up W\n", "s.txt");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0].line, 4);
    EXPECT_EQ(p.commands[1].line, 6);
    EXPECT_TRUE(ScriptedInput::parse("", "s.txt").commands.empty());
    EXPECT_EQ(ScriptedInput::parse("", "s.txt").error, "");
}

TEST(ScriptedInputParse, EqualTimesAreFine) {
    // Only a time earlier than the line before is refused. Equal times have to pass, or a script
    // could not release one key and press another at the same moment.
    auto p = ScriptedInput::parse("1 key up W\n1 key down S\n", "s.txt");
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.commands.size(), 2u);
}

TEST(ScriptedInputParse, BadLinesNameTheFileAndLine) {
    struct Bad {
        const char* text;
        const char* error;
    };
    // The whole word must be a finite number, so 1.5s fails although it starts with one. Number
    // readers often accept nan and inf, but nan compares false with everything and would slip
    // through the check on time order. The case with three lines has two good ones first, to show
    // that they are discarded too.
    const Bad cases[] = {
        {"soon click Play", "input script s.txt:1: \"soon\" is not a time in seconds"},
        {"1.5s click Play", "input script s.txt:1: \"1.5s\" is not a time in seconds"},
        {"nan quit", "input script s.txt:1: \"nan\" is not a time in seconds"},
        {"inf quit", "input script s.txt:1: \"inf\" is not a time in seconds"},
        {"-1 quit", "input script s.txt:1: time -1 is negative"},
        {"# c\n\n3", "input script s.txt:3: a time needs a command after it"},
        {"1 jump", "input script s.txt:1: unknown command \"jump\" (click, key, axis, tilt, back, button or quit)"},
        {"1 click", "input script s.txt:1: click needs a button name"},
        {"1 key W", "input script s.txt:1: key needs \"down\" or \"up\", not \"W\""},
        {"1 key down", "input script s.txt:1: key down needs a key name"},
        {"1 key down Wubble", "input script s.txt:1: unknown key \"Wubble\""},
        {"1 button press Jump", "input script s.txt:1: button needs \"down\" or \"up\", not \"press\""},
        {"1 button down Fire",
         "input script s.txt:1: unknown button \"Fire\" (Jump, View, Pause, Back, MenuUp, MenuDown, MenuLeft, "
         "MenuRight or MenuSelect)"},
        {"1 button down Jump now", "input script s.txt:1: unexpected \"now\" at the end"},
        {"1 axis Sideways 1", "input script s.txt:1: unknown axis \"Sideways\" (Vertical or Horizontal)"},
        {"1 axis", "input script s.txt:1: axis needs an axis name and a value"},
        {"1 axis Vertical", "input script s.txt:1: axis Vertical needs a value from -1 to 1 or \"release\""},
        {"1 axis Vertical 1.5",
         "input script s.txt:1: axis Vertical: \"1.5\" is not a value from -1 to 1 or \"release\""},
        {"1 axis Vertical full",
         "input script s.txt:1: axis Vertical: \"full\" is not a value from -1 to 1 or \"release\""},
        {"1 tilt -2", "input script s.txt:1: tilt: \"-2\" is not a value from -1 to 1 or \"release\""},
        {"1 tilt 0.3 0.4", "input script s.txt:1: unexpected \"0.4\" at the end"},
        {"1 back now", "input script s.txt:1: unexpected \"now\" at the end"},
        {"1 quit please", "input script s.txt:1: unexpected \"please\" at the end"},
        {"1 key down W\n2 quit\n1.5 back",
         "input script s.txt:3: time 1.5 is earlier than the line before it; times must not go backwards"},
        {"1 click Pl\x01y", "input script s.txt:1: the line holds a control character; is this a text file?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = ScriptedInput::parse(c.text, "s.txt");
        // Compares the full message, so changing any wording in the parser, such as its list of
        // button names, means changing this table as well.
        EXPECT_EQ(p.error, c.error);
        EXPECT_TRUE(p.commands.empty());  // a broken script runs nothing at all
    }
}

TEST(ScriptedInputParse, OverlongLineIsRejected) {
    // 2008 characters with the command in front, twice the limit and more. Apart from its length
    // the line is a valid click.
    std::string text = "1 click " + std::string(2000, 'x');
    auto p = ScriptedInput::parse("0 back\n" + text, "s.txt");
    EXPECT_EQ(p.error, "input script s.txt:2: line is longer than 1000 characters");
}

TEST(ScriptedInputLoad, ReadsAFileAndReportsAMissingOne) {
    const testing::TempFolder dir;
    std::string path = (dir / "script.txt").string();
    {
        // The block ends the stream's life, so the text is flushed before load() reads it.
        std::ofstream out(path);
        out << "0.5 key down W\n1 quit\n";
    }
    auto p = ScriptedInput::load(path);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.commands.size(), 2u);
    std::remove(path.c_str());

    // Uses the path that has just been removed, so the name is known to be good and only the file
    // is gone.
    EXPECT_EQ(ScriptedInput::load(path).error, "input script " + path + ": no such file");
    // A directory is not a script, whatever its name.
    EXPECT_EQ(ScriptedInput::load(dir.path().string()).error,
              "input script " + dir.path().string() + ": not a regular file (a folder)");
}

}  // namespace
}  // namespace curbside
