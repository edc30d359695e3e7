#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace curbside::testing {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = "/tmp/curbside_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

} // namespace curbside::testing
