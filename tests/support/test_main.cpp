#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log; echoing it would bury gtest's own output.
    curbside::Log::setEcho(false);
    return RUN_ALL_TESTS();
}
