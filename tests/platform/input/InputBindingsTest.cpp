#include "platform/input/InputTestFixture.h"

#include <unistd.h>
#include <cstdio>
#include <fstream>

#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"

namespace curbside::testing {
namespace {

class InputRemap : public InputFixture {
protected:
    void startWith(const std::string& text) {
        // ctest runs tests in parallel processes: one file per process.
        path = ::testing::TempDir() + "curbside_input_test_" + std::to_string(::getpid()) + ".json";
        std::ofstream(path, std::ios::binary) << text;
        Log::clear();
        InputSettings s;
        s.bindingsFile = path;
        start(s);
    }
    void TearDown() override {
        if (!path.empty()) std::remove(path.c_str());
        InputFixture::TearDown();
    }
    float verticalAfterHolding(const char* key) {
        input->pressKey(key, true);
        frames(30);
        float v = Input::getAxis("Vertical");
        input->pressKey(key, false);
        frames(30);
        return v;
    }
    std::string path;
};

TEST_F(InputRemap, ValidFileMovesTheKeys) {
    startWith(R"({"axes": {"Vertical": {"positive": ["I"], "negative": ["K"]}},
                  "buttons": {"Jump": ["Left Shift"]}, "tilt": {"left": ["Z"], "right": ["X"]},
                  "sensitivity": 6})");
    EXPECT_FALSE(logHas("input settings"));
    EXPECT_EQ(verticalAfterHolding("W"), 0.0f);
    input->pressKey("I", true);
    frames(1);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.1f, 1e-4f);  // 6 units/s
    input->pressKey("I", false);
    input->pressKey("Left Shift", true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    input->pressKey("X", true);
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
    const Case cases[] = {
        {R"({"axes": {"Vertical": {"positive": ["Wubble"]}}})",
         "unknown key name \"Wubble\" in axes.Vertical.positive; ignored"},
        {R"({"axes": {"Vertical": {"positive": [42]}}})", "axes.Vertical.positive: 42 is not a key name; ignored"},
        {R"({"axes": {"Vertical": {"positive": "I"}}})", "axes.Vertical.positive should be a list of key names; ignored"},
        {R"({"axes": {"Vertical": {"upward": ["I"]}}})", "unknown entry \"upward\" in axes.Vertical; ignored"},
        {R"({"axes": {"Forward": {"positive": ["I"]}}})", "unknown axis \"Forward\"; ignored"},
        {R"({"axes": []})", "\"axes\" should be an object; ignored"},
        {R"({"colour": "red"})", "unknown entry \"colour\"; ignored"},
        {R"({"sensitivity": -3})", "sensitivity should be a number from 0.1 to 100; ignored"},
        {R"({"sensitivity": "fast"})", "sensitivity should be a number from 0.1 to 100; ignored"},
        {"{\"axes\": {\"Vertical\": ", "not valid JSON; default keys kept"},
        {"\x89PNG\r\n\x1a\n garbage", "not valid JSON; default keys kept"},
        {"[1, 2, 3]", "should hold a JSON object; default keys kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        startWith(c.file);
        EXPECT_TRUE(Log::contains("input settings " + path + ": " + c.warning)) << Log::lines().size();
        EXPECT_EQ(verticalAfterHolding("W"), 1.0f);  // defaults still drive
        input->pressKey("Space", true);
        frames(1);
        EXPECT_TRUE(Input::getButton("Jump"));
        input->pressKey("Space", false);
        frames(1);
    }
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
    InputSettings s;
    s.bindingsFile = ::testing::TempDir() + "curbside_no_such_input.json";
    start(s);
    EXPECT_FALSE(logHas("input settings"));
    EXPECT_EQ(verticalAfterHolding("W"), 1.0f);

    startWith("{\"gravity\": 3" + std::string(InputBindings::kMaxFileBytes, ' ') + "}");
    EXPECT_TRUE(logHas("larger than 65536 bytes; not read, default keys kept"));
    EXPECT_EQ(verticalAfterHolding("W"), 1.0f);
}

TEST(KeyNamesTest, NamesRoundTrip) {
    for (const char* n : {"W", "Space", "Escape", "Q", "E", "C", "Up", "Left Shift", "Return"}) {
        SCOPED_TRACE(n);
        int c = KeyNames::code(n);
        ASSERT_GT(c, 0);
        EXPECT_EQ(KeyNames::name(c), n);
    }
    EXPECT_EQ(KeyNames::code("Wubble"), -1);
    EXPECT_EQ(KeyNames::code(""), -1);
    EXPECT_EQ(KeyNames::name(-5), "");
    EXPECT_EQ(KeyNames::name(100000), "");
}

} // namespace
} // namespace curbside::testing
