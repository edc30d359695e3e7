/*
 * Runs the input system on small JSON binding files and checks both what the keys then do and what
 * the log says. A test writes a file, restarts the engine on it, then presses keys and steps
 * frames to see which binding is live. Bad entries, broken JSON and oversized files must each
 * leave the default keys working, so most failure cases end by driving with W. The last test
 * checks the key name table by itself, without an engine.
 */
#include "platform/input/InputTestFixture.h"

#include <unistd.h>
#include <cstdio>
#include <fstream>

#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"
#include "support/TempDir.h"

namespace curbside::testing {
namespace {

class InputRemap : public InputFixture {
protected:
    // Starts a fresh engine on a file with this text. The temporary stream closes at the end of
    // its statement, so the text is on disk before start() reads it. The log is cleared in
    // between, which leaves only what loading had to say. Calling it again in one test drops all
    // bindings of the previous file.
    void startWith(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        Log::clear();
        InputSettings s;
        s.bindingsFile = path;
        start(s);
    }
    // Thirty frames are half a second. At the default 3 units a second a bound key reaches 1 after
    // 20 frames, so the result is exactly 1 for a live key and 0 for an unbound one. The second
    // wait lets the axis fall back to 0, so that calls do not affect each other.
    float verticalAfterHolding(const char* key) {
        input->pressKey(key, true);
        frames(30);
        float v = Input::getAxis("Vertical");
        input->pressKey(key, false);
        frames(30);
        return v;
    }
    // Must stay above path: members are initialised in the order they are declared, and path is
    // built from this folder.
    TempFolder tmp;
    const std::string path = (tmp / "input.json").string();
};

TEST_F(InputRemap, ValidFileMovesTheKeys) {
    startWith(R"({"axes": {"Vertical": {"positive": ["I"], "negative": ["K"]}},
                  "buttons": {"Jump": ["Left Shift"]}, "tilt": {"left": ["Z"], "right": ["X"]},
                  "sensitivity": 6})");
    EXPECT_FALSE(logHas("input settings"));
    // A list in the file replaces the default keys rather than adding to them, so W does nothing
    // now.
    EXPECT_EQ(verticalAfterHolding("W"), 0.0f);
    input->pressKey("I", true);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.1f, 1e-4f);  // 6 units/s
    input->pressKey("I", false);
    input->pressKey("Left Shift", true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    input->pressKey("X", true);
    // Ten frames at the 2 units a second that the tilt tests expect give 0.33, just over the bound
    // below.
    frames(10);
    EXPECT_GT(Input::tilt(), 0.3f);
    EXPECT_NE(input->describeControls().find("Handbrake (Jump): Left Shift;"), std::string::npos);
    EXPECT_NE(input->describeControls().find("Accelerate (Vertical +): I;"), std::string::npos);
    // What the file does not mention keeps its default.
    input->pressKey("D", true);
    frames(1);
    EXPECT_GT(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputRemap, BadEntriesWarnAndKeepTheirDefaults) {
    struct Case {
        const char* file;
        const char* warning;
    };
    // Each case breaks one thing at one level: a key name, an element's type, a list's type, an
    // entry, an axis, a section, a number's range or the top-level value. The warning has to give
    // the path down to the bad spot.
    const Case cases[] = {
        {R"({"axes": {"Vertical": {"positive": ["Wubble"]}}})",
         "unknown key name \"Wubble\" in axes.Vertical.positive; ignored"},
        {R"({"axes": {"Vertical": {"positive": [42]}}})", "axes.Vertical.positive: 42 is not a key name; ignored"},
        {R"({"axes": {"Vertical": {"positive": "I"}}})",
         "axes.Vertical.positive should be a list of key names; ignored"},
        {R"({"axes": {"Vertical": {"upward": ["I"]}}})", "unknown entry \"upward\" in axes.Vertical; ignored"},
        {R"({"axes": {"Forward": {"positive": ["I"]}}})", "unknown axis \"Forward\"; ignored"},
        {R"({"axes": []})", "\"axes\" should be an object; ignored"},
        {R"({"colour": "red"})", "unknown entry \"colour\"; ignored"},
        {R"({"sensitivity": -3})", "sensitivity should be a number from 0.1 to 100; ignored"},
        {R"({"sensitivity": "fast"})", "sensitivity should be a number from 0.1 to 100; ignored"},
        {R"({"pad": {"Pause": ["start", "trigger"]}})", "unknown gamepad button \"trigger\" in pad.Pause; ignored"},
        {R"({"pad": {"Fire": ["a"]}})", "unknown button \"Fire\" in pad; ignored"},
        {"[1, 2, 3]", "should hold a JSON object; default keys kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        startWith(c.file);
        EXPECT_TRUE(Log::contains("input settings " + path + ": " + c.warning)) << Log::lines().size();
        // In the first case the list held no usable key at all, and W must still drive: a list
        // that yields nothing does not unbind the axis.
        EXPECT_EQ(verticalAfterHolding("W"), 1.0f);  // defaults still drive
        input->pressKey("Space", true);
        frames(1);
        EXPECT_TRUE(Input::getButton("Jump"));
        input->pressKey("Space", false);
        frames(1);
    }
}

TEST_F(InputRemap, FilesThatAreNotJsonSayWhereAsAnEditorCounts) {
    struct Case {
        const char* file;
        const char* where;  // line:column of the first character that cannot be right
    };
    const Case cases[] = {
        {"{\"axes\": {\"Vertical\": ", ":1:22: not valid JSON ("},
        {"{\n  \"buttons\": {\n    \"View\": [\"V\"],\n  }\n}\n", ":4:3: not valid JSON ("},
        {"\x89PNG\r\n\x1a\n garbage", ":1:1: not valid JSON ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        startWith(c.file);
        EXPECT_TRUE(logHas("input settings " + path + c.where))
            << (Log::lines().empty() ? "" : Log::lines().back().text);
        EXPECT_TRUE(logHas("); default keys kept"));
        EXPECT_EQ(verticalAfterHolding("W"), 1.0f);
    }
}

TEST_F(InputRemap, EveryActionMovesToOtherKeysAndPadButtons) {
    startWith(R"({"buttons": {"View": ["V"], "Pause": ["F1"], "Back": ["Backspace"], "MenuUp": ["I"],
                              "MenuSelect": ["Space"]},
                  "pad": {"View": ["x"], "Pause": ["back"], "MenuSelect": ["b"]}})");
    EXPECT_FALSE(logHas("input settings"));
    const InputBindings& b = input->bindings();
    EXPECT_TRUE(b.keyDoes("View", KeyNames::code("V")));
    // C is the default key for View, and naming V takes it away.
    EXPECT_FALSE(b.keyDoes("View", KeyNames::code("C")));
    EXPECT_TRUE(b.keyDoes("MenuUp", KeyNames::code("I")));
    EXPECT_TRUE(b.keyDoes("MenuDown", KeyNames::code("Down"))) << "unmentioned actions keep their keys";
    EXPECT_TRUE(b.padDoes("MenuSelect", InputBindings::padCode("b")));
    EXPECT_FALSE(b.padDoes("MenuSelect", InputBindings::padCode("a")));
    EXPECT_EQ(b.padOf("Pause"), "back");
    input->pressKey("V", true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("View"));
    input->pressKey("Backspace", true);
    frames(1);
    EXPECT_TRUE(Input::backPressed()) << "the back key follows its binding";
    // Escape is the default for Back. Backspace is still held at this point, which does not count
    // as a new press either.
    input->pressKey("Escape", true);
    frames(1);
    EXPECT_FALSE(Input::backPressed());
    EXPECT_NE(input->describeControls().find("Change view (View): V; gamepad x"), std::string::npos)
        << input->describeControls();
}

TEST_F(InputRemap, ANumberTooLargeForAnyTypeIsRefusedNotACrash) {
    // Found by fuzzing: the JSON reader throws this one as out of range.
    startWith(R"({"sensitivity": 1e400})");
    EXPECT_TRUE(logHas("not valid JSON ("));
    EXPECT_TRUE(logHas("); default keys kept"));
    EXPECT_EQ(verticalAfterHolding("W"), 1.0f);
}

TEST_F(InputRemap, NamesFromTheFileReachTheLogEscaped) {
    // A crafted name must not clear the terminal, recolour it or fake a second line.
    startWith(
        "{\"buttons\": {\"Jump\": [\"\\u001b[2J\\nerror: fake\"]},"
        " \"\\u001b]0;title\\u0007\": 1}");
    // Without this the loop below could pass on an empty log.
    ASSERT_TRUE(logHas("input settings"));
    for (const LogLine& l : Log::lines()) {
        EXPECT_EQ(l.text.find('\x1b'), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find('\a'), std::string::npos) << l.text;
    }
    // A control byte is written as \x and two hex digits, so the newline turns into \x0a and the
    // message stays on one line.
    EXPECT_TRUE(logHas("\\x1b[2J\\x0aerror: fake"));
    EXPECT_TRUE(logHas("\\x1b]0;title\\x07"));
}

TEST_F(InputRemap, GoodEntriesNextToBadOnesStillApply) {
    startWith(R"({"axes": {"Vertical": {"positive": ["Wubble", "I"]}}, "buttons": {"Fire": ["F"]}})");
    EXPECT_TRUE(logHas("unknown key name \"Wubble\""));
    EXPECT_TRUE(logHas("unknown button \"Fire\""));
    EXPECT_EQ(verticalAfterHolding("I"), 1.0f);
    EXPECT_EQ(verticalAfterHolding("W"), 0.0f);
}

TEST_F(InputRemap, MissingFileIsQuietAndOversizedOneIsRefused) {
    Log::clear();
    // Set up by hand because startWith() would create the file.
    InputSettings s;
    s.bindingsFile = (tmp / "no_such_input.json").string();
    start(s);
    EXPECT_FALSE(logHas("input settings"));
    EXPECT_EQ(verticalAfterHolding("W"), 1.0f);

    // The padding is spaces, so this is still valid JSON and only its size can get it refused. It
    // is 14 bytes over the limit: 13 before the spaces and the closing brace.
    startWith("{\"gravity\": 3" + std::string(InputBindings::kMaxFileBytes, ' ') + "}");
    EXPECT_TRUE(logHas("larger than 64 KiB; not read, default keys kept"));
    EXPECT_EQ(verticalAfterHolding("W"), 1.0f);
}

TEST(KeyNamesTest, NamesRoundTrip) {
    for (const char* n : {"W", "Space", "Escape", "Q", "E", "C", "Up", "Left Shift", "Return"}) {
        SCOPED_TRACE(n);
        int c = KeyNames::code(n);
        // An unknown name gives -1, so a usable code has to be above zero before it is turned back
        // into a name.
        ASSERT_GT(c, 0);
        EXPECT_EQ(KeyNames::name(c), n);
    }
    EXPECT_EQ(KeyNames::code("Wubble"), -1);
    EXPECT_EQ(KeyNames::code(""), -1);
    // Codes outside the table, below or above, give an empty name instead of reading past its
    // ends.
    EXPECT_EQ(KeyNames::name(-5), "");
    EXPECT_EQ(KeyNames::name(100000), "");
}

}  // namespace
}  // namespace curbside::testing
