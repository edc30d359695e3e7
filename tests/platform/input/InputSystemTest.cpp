/*
 * Checks what the game sees through the static Input calls, frame by frame, when keys, scripts or
 * accelerometer readings are fed in. Input given between frames only shows once the next frame
 * runs, so each test feeds first, steps frames and then reads. The expected values come from the
 * frame length of 1/60 s times the rate of the axis or tilt. One test runs without an engine and
 * expects neutral answers.
 */
#include "platform/input/InputTestFixture.h"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "support/TempDir.h"

namespace curbside::testing {
namespace {

using InputAxes = InputFixture;

TEST_F(InputAxes, HeldKeyRampsTheAxisUpAndGravityBringsItBack) {
    script("0 key down W\n1 key up W\n");
    frames(1);
    // 3 units/s at 60 frames/s: a twentieth per frame.
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.05f, 1e-4f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(Input::getButton("Vertical"));
    EXPECT_TRUE(Input::getKey("W"));
    // Ten frames in all at 0.05 each make 0.5, and ten more reach 1.
    frames(9);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-4f);
    frames(10);
    EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
    frames(30);
    EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);  // never past full

    // Let go, it comes back faster: 8 units/s, two fifteenths a frame.
    while (Input::getKey("W")) frames(1);  // the release at 1 s
    // The loop stops on the frame that sees the release, and that frame has already applied one
    // step: 1 - 8/60 = 13/15.
    EXPECT_NEAR(Input::getAxis("Vertical"), 13.0f / 15.0f, 1e-4f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(Input::getButton("Vertical"));
    // Four steps since the release: 1 - 32/60 = 7/15. Four more would come to 1 - 64/60, below
    // zero, so the value has to stop at 0.
    frames(3);
    EXPECT_NEAR(Input::getAxis("Vertical"), 7.0f / 15.0f, 1e-4f);
    frames(4);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    frames(5);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);  // never past the centre
}

TEST_F(InputAxes, ReversingSnapsThroughTheCentre) {
    // D goes up and A goes down at the same time, so no frame sees both keys up and gravity gets
    // no turn in between.
    script("0 key down D\n1 key up D\n1 key down A\n");
    frames(59);
    ASSERT_EQ(Input::getAxis("Horizontal"), 1.0f);
    while (!Input::getKey("A")) frames(1);
    // From +1 straight to the first step left, not a slow slide back through 0.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.05f, 1e-4f);
}

TEST_F(InputAxes, OppositeKeysCancel) {
    // Up and S are from different key pairs, so this also shows that both pairs feed the same axis
    // and cancel there.
    script("0 key down Up\n0 key down S\n");
    frames(10);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
    EXPECT_TRUE(Input::getButton("Vertical"));  // either of its keys is held
}

TEST_F(InputAxes, ScriptedAxisOverridesUntilReleased) {
    script("0 key down D\n0.5 axis Horizontal -1\n1.0 axis Horizontal 0.25\n1.5 axis Horizontal release\n");
    frames(20);
    ASSERT_EQ(Input::getAxis("Horizontal"), 1.0f);
    // Lands a millisecond past 0.5 s, whatever time the frames so far have added up to, so that
    // the command has run.
    seconds(0.5f - engine->time() + 0.001f);
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);  // at once, no smoothing
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::getButton("Horizontal"));
    seconds(0.5f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.25f);
    seconds(0.5f);
    // The smoothed value keeps following the keys underneath the override. Had it started again
    // from the scripted 0.25, one frame could not have brought it to 1.
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);  // D was held all along
}

TEST_F(InputAxes, ScriptTimesCountRunTimeSoAScriptGoesOnThroughAPause) {
    script("1.0 back\n2.0 back\n3.0 quit\n");
    engine->setTimeScale(0.0001f);  // paused: scaled time barely moves
    // Capped at 240 frames, 4 s of run time, so a script that stalls with the scaled clock fails
    // the test instead of looping for ever.
    for (int i = 0; i < 4 * 60 && !engine->quitRequested(); ++i) frames(1);
    EXPECT_TRUE(engine->quitRequested()) << "quit at 3 s of run time";
    EXPECT_LT(engine->unscaledTime(), 3.1);
    engine->setTimeScale(1);
}

TEST_F(InputAxes, UnknownNamesAreNeutralAndWarnOnce) {
    frames(1);
    EXPECT_EQ(Input::getAxis("Sideways"), 0.0f);
    EXPECT_EQ(Input::getAxis("Sideways"), 0.0f);
    EXPECT_FALSE(Input::getButton("Fire"));
    EXPECT_FALSE(Input::getKey("Wubble"));
    // Sideways was read twice above. The second read must stay silent, or a game that asks every
    // frame would flood the log.
    EXPECT_EQ(Log::count("input: no axis named \"Sideways\""), 1);
    EXPECT_EQ(Log::count("input: no button named \"Fire\""), 1);
    EXPECT_EQ(Log::count("input: no key named \"Wubble\""), 1);
}

// Does not use the fixture, so no engine or input system is created by this test. The static calls
// have to answer without one.
TEST(InputWithoutEngine, EverythingIsNeutral) {
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::backPressed());
    EXPECT_EQ(Input::tilt(), 0.0f);
    EXPECT_TRUE(Input::touches().empty());
}

using InputButtons = InputFixture;

TEST_F(InputButtons, DownAndUpLastExactlyOneFrame) {
    script("0.1 button down Jump\n0.5 button up Jump\n");
    int downs = 0, ups = 0, heldFrames = 0;
    bool sawDownWithHeld = false;
    for (int i = 0; i < 60; ++i) {
        // Edges are sampled once a frame and summed, so an edge that lasted two frames would count
        // 2 and one that was missed 0.
        frames(1);
        downs += Input::getButtonDown("Jump");
        ups += Input::getButtonUp("Jump");
        heldFrames += Input::getButton("Jump");
        if (Input::getButtonDown("Jump")) sawDownWithHeld = Input::getButton("Jump");
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(sawDownWithHeld);
    // 0.4 s at 60 frames a second is 24 frames. The slack of one allows for which frame first
    // reaches each of the two times.
    EXPECT_NEAR(heldFrames, 24, 1);  // 0.1 s to 0.5 s
}

TEST_F(InputButtons, SpaceKeyIsJumpAndKeyEdgesLastOneFrame) {
    input->pressKey("Space", true);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_TRUE(Input::getKeyDown("Space"));
    EXPECT_TRUE(Input::getKeyDown("space"));  // names are case-insensitive
    frames(1);
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getKeyDown("Space"));
    input->pressKey("Space", false);
    frames(1);
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    EXPECT_TRUE(Input::getKeyUp("Space"));
    EXPECT_FALSE(Input::getButton("Jump"));
    frames(1);
    EXPECT_FALSE(Input::getButtonUp("Jump"));
    EXPECT_FALSE(Input::getKeyUp("Space"));
}

// Press and release both arrive before the frame runs. Comparing only the key state at each frame
// would miss the tap, so both edges must show in that one frame while the button does not count as
// held.
TEST_F(InputButtons, TapWithinOneFrameIsStillSeen) {
    input->pressKey("Space", true);
    input->pressKey("Space", false);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    EXPECT_FALSE(Input::getButton("Jump"));
    frames(1);
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getButtonUp("Jump"));
}

using InputBack = InputFixture;

TEST_F(InputBack, ScriptedBackIsSeenForOneFrame) {
    script("0.2 back\n");
    int frameSeen = -1, count = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        if (Input::backPressed()) {
            ++count;
            frameSeen = i;
        }
    }
    EXPECT_EQ(count, 1);
    // The index starts at 0, so 11 is the twelfth frame, and 12/60 is 0.2 s.
    EXPECT_EQ(frameSeen, 11);  // the frame whose time first reaches 0.2 s
}

TEST_F(InputBack, EscapeKeyIsBack) {
    input->pressKey("Escape", true);
    frames(1);
    EXPECT_TRUE(Input::backPressed());
    frames(1);
    EXPECT_FALSE(Input::backPressed());  // held is not pressed again
}

TEST_F(InputBack, BackPressedBetweenFramesShowsInTheNext) {
    frames(1);
    input->pressBack();  // e.g. an on-screen back button during the update
    // The press waits for the next frame to begin. Showing it at once would let code that runs
    // early in an update and code that runs late disagree about the same frame.
    EXPECT_FALSE(Input::backPressed());
    frames(1);
    EXPECT_TRUE(Input::backPressed());
    frames(1);
    EXPECT_FALSE(Input::backPressed());
}

using InputTilt = InputFixture;

TEST_F(InputTilt, QAndEStandInForTheDeviceSmoothed) {
    input->pressKey("Q", true);
    frames(15);
    EXPECT_NEAR(Input::tilt(), -0.5f, 1e-3f);  // 2 units/s
    frames(30);
    EXPECT_EQ(Input::tilt(), -1.0f);
    input->pressKey("Q", false);
    input->pressKey("E", true);
    frames(30);
    // Thirty frames at 2 units a second move the tilt by 1, from -1 to 0. An axis would have
    // snapped through the centre on reversal; the tilt does not.
    EXPECT_NEAR(Input::tilt(), 0.0f, 1e-3f);  // a device passes through level
    frames(30);
    EXPECT_EQ(Input::tilt(), 1.0f);
}

TEST_F(InputTilt, ScriptHoldsTheTiltUntilReleased) {
    script("0 key down E\n0.5 tilt 0.3\n1 tilt -1\n1.5 tilt release\n");
    seconds(0.51f);
    EXPECT_EQ(Input::tilt(), 0.3f);
    seconds(0.5f);
    EXPECT_EQ(Input::tilt(), -1.0f);
    seconds(0.5f);
    // E was held for the whole 1.5 s and needs only half a second to reach 1, so the ramp had
    // finished beneath the scripted values.
    EXPECT_EQ(Input::tilt(), 1.0f);  // back to E, which ramped up meanwhile
}

TEST_F(InputTilt, AccelerometerSteersWhenNoKeyIsUsed) {
    Screen::setSize(1280, 720);  // landscape
    const float g = 9.80665f;
    // Lean right by about 21 degrees: half of the 45 degrees that give full lock.
    for (int i = 0; i < 40; ++i) input->feedAccelerometer(-g, g * 0.7071f * 0.5f, 0);
    frames(1);
    EXPECT_NEAR(Input::tilt(), 0.5f, 0.01f);
    for (int i = 0; i < 40; ++i) input->feedAccelerometer(-g * 0.5f, -g, 0);
    frames(1);
    EXPECT_NEAR(Input::tilt(), -1.0f, 1e-3f);  // past full lean stays at full
    // The near check alone would accept a value slightly past -1; this one holds the bound
    // exactly.
    EXPECT_GE(Input::tilt(), -1.0f);
    input->pressKey("E", true);
    frames(6);
    // Six frames at 2 units a second make 0.2, counted from level. The key does not start from the
    // -1 that the accelerometer had reached.
    EXPECT_NEAR(Input::tilt(), 0.2f, 1e-3f);  // keys win while used
}

using InputScript = InputFixture;

TEST_F(InputScript, QuitCommandStopsTheRun) {
    script("0.5 quit\n");
    seconds(0.4f);
    EXPECT_FALSE(engine->quitRequested());
    seconds(0.2f);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(InputScript, ClickGoesToTheUiOrWarns) {
    std::vector<std::string> clicked;
    // The return value says whether a button took the click. False is what leads to the warning in
    // the log.
    ScriptedInput::setClickHandler([&](const std::string& name) {
        clicked.push_back(name);
        return name == "Play";
    });
    script("0 click Play\n0 click Level 3\n");
    frames(1);
    // Both commands are due in the same frame and must arrive in script order, with the space in
    // the second name intact.
    EXPECT_EQ(clicked, (std::vector<std::string>{"Play", "Level 3"}));
    EXPECT_FALSE(Log::contains("click: no active button named Play"));
    EXPECT_TRUE(Log::contains("click: no active button named Level 3"));
    EXPECT_TRUE(input->script()->finished());
}

TEST_F(InputScript, ClickWithoutAnyUiWarns) {
    script("0 click Play\n");
    frames(1);
    EXPECT_TRUE(Log::contains("click: no active button named Play"));
}

TEST_F(InputScript, LoadScriptReportsTheErrorForTheRunToStop) {
    const TempFolder dir;
    const std::string path = (dir / "bad_script.txt").string();
    {
        // The inner block closes the stream, so the text is on disk before loadScript() opens the
        // file.
        std::ofstream out(path);
        out << "1 key down W\n0.5 key up W\n";
    }
    EXPECT_EQ(input->loadScript(path),
              "input script " + path + ":2: time 0.5 is earlier than the line before it; times must not go backwards");
    // The first line was valid, yet no script is installed: a load that fails part way must not
    // leave half of one to run.
    EXPECT_EQ(input->script(), nullptr);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace curbside::testing
