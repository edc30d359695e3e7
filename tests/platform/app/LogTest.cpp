// Log levels, sinks, the memory cap and the per-run log files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/LogFile.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using curbside::Log;
using curbside::LogFile;
using curbside::LogLevel;
using curbside::LogLine;

namespace {

TEST(LogLevels, NamesParseAndOrder) {
    EXPECT_EQ(Log::parseLevel("warn"), LogLevel::Warning);
    EXPECT_EQ(Log::parseLevel("warning"), LogLevel::Warning);
    EXPECT_EQ(Log::parseLevel("debug"), LogLevel::Debug);
    EXPECT_EQ(Log::parseLevel("error"), LogLevel::Error);
    EXPECT_EQ(Log::parseLevel("info"), LogLevel::Info);
    // Names match by case, and an unknown spelling gives nullopt, not a default level.
    EXPECT_EQ(Log::parseLevel("WARN"), std::nullopt);
    // Filters compare levels by order, as a file opened at Info that leaves Debug lines out does,
    // so the enum must run from least to most severe.
    EXPECT_LT(LogLevel::Debug, LogLevel::Info);
    EXPECT_LT(LogLevel::Warning, LogLevel::Error);
}

TEST(LogMemory, KeepsTheNewestLinesAndSinksSeeEveryOne) {
    Log::clear();
    size_t seen = 0;
    // The sink holds a reference to the local counter, so it has to be removed before this test
    // returns. Removing it ahead of "after" also shows that a removed sink hears nothing more: the
    // count stays at total.
    int sink = Log::addSink([&](const LogLine&) { ++seen; });
    // More than five times the cap, well over the ceiling of twice the cap checked below, so lines
    // must be dropped on the way.
    const size_t total = Log::kMemoryLines * 5 + 7;
    for (size_t i = 0; i < total; ++i) Log::debug("line " + std::to_string(i));
    Log::removeSink(sink);
    Log::info("after");
    EXPECT_EQ(seen, total);
    // Memory may hold anything from one to two caps of lines, so only that range is checked, not
    // an exact size.
    EXPECT_LE(Log::lines().size(), 2 * Log::kMemoryLines);
    EXPECT_GE(Log::lines().size(), Log::kMemoryLines);
    EXPECT_EQ(Log::lines().back().text, "after");
    EXPECT_EQ(Log::lines()[Log::lines().size() - 2].text, "line " + std::to_string(total - 1));
    // Kept and dropped lines together make up every line written: the total from the loop plus
    // "after".
    EXPECT_EQ(Log::droppedLines() + Log::lines().size(), total + 1);
    Log::clear();
}

using LogFiles = curbside::testing::TempDirTest;

TEST_F(LogFiles, ARunWritesItsLevelAndOnlyTheLastRunsStay) {
    // Older runs, oldest name first; an unrelated file is left alone.
    for (const char* n : {"curbside-20200101-000000-1.log", "curbside-20200101-000001-1.log",
                          "curbside-20200101-000002-1.log", "curbside-20200101-000003-1.log",
                          "curbside-20200101-000004-1.log", "curbside-20200101-000005-1.log", "notes.txt"})
        std::ofstream(dir / n) << "old\n";
    fs::path mine;
    {
        // The inner block destroys the LogFile before its file is read back; the path is copied
        // out because it is needed afterwards.
        LogFile g;
        // With 3 runs to keep, six old logs and this one make seven, so the four oldest go and
        // 000004, 000005 and the new file stay.
        ASSERT_TRUE(g.open(dir, LogLevel::Info, 3));
        mine = g.path();
        Log::debug("too detailed for the file");
        Log::info("kept in the file");
        Log::error("bad thing");
    }
    std::ifstream in(mine);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("info: kept in the file"), std::string::npos);
    EXPECT_NE(text.str().find("error: bad thing"), std::string::npos);
    EXPECT_EQ(text.str().find("too detailed"), std::string::npos);
    int runs = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".log") ++runs;
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(dir / "curbside-20200101-000005-1.log"));
    EXPECT_FALSE(fs::exists(dir / "curbside-20200101-000002-1.log"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    Log::clear();
}

}  // namespace
