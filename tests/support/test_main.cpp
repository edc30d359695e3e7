#include <gtest/gtest.h>

#include "support/ProcessState.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    curbside::testing::resetProcessState();  // the log's echo off before anything runs
    curbside::testing::resetProcessStateAroundEveryTest();
    return RUN_ALL_TESTS();
}
