#pragma once
// Class-wide and global state of the game, put back the way a test process
// starts with it. test_main installs it around every test, so no test leans
// on what an earlier one in the same process left behind, and no fixture
// needs resets of its own.

namespace curbside::testing {

/// Puts every class-wide and global setting back as a fresh test process has it.
void resetProcessState();

/// Calls resetProcessState() before each test's fixture is made and after it is gone.
void resetProcessStateAroundEveryTest();

}  // namespace curbside::testing
