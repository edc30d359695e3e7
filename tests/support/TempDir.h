#pragma once
// A fresh folder under /tmp for one test, removed with everything in it
// afterwards. mkdtemp names it, so two suites running at once on one machine
// never share a folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace curbside::testing {

class TempFolder {
public:
    TempFolder() {
        std::string tmpl = "/tmp/curbside_test_XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a folder like " + tmpl);
        path_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

/// A test with a folder of its own.
class TempDirTest : public ::testing::Test {
protected:
    TempFolder folder;
    const std::filesystem::path& dir = folder.path();
};

}  // namespace curbside::testing
