// The player's gamecontrollerdb.txt: read in one pass into a table by GUID,
// with what it could not use said in one line.
#include "platform/input/ControllerMappings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

// It has no line ending, so each test adds its own. The platform:Linux field is what lets the line
// count on the system these tests expect to run on.
const std::string kPad = "030000005e0400008e02000010010000,Pad A,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,";

// Counts over the whole log, so a test that wants an exact number has to call Log::clear() first.
int warnings() {
    int n = 0;
    for (const auto& l : Log::lines()) n += l.level == LogLevel::Warning;
    return n;
}

TEST(ControllerMappings, KeepsThisSystemsLinesByGuidAndTheLastLineWins) {
    Log::clear();
    ControllerMappings m;
    m.loadText("# comment\n\n" + kPad + "\r\n" +
                   "030000005e0400008e02000010010000,Pad A again,a:b1,platform:Linux,\n"
                   "03000000aaaa00000000000000000000,Windows pad,a:b0,platform:Windows,\n"
                   "03000000bbbb00000000000000000000,No platform given,a:b0,\n",
               "db");
    // Four mapping lines leave two entries: the second Pad A line replaces the first, the Windows
    // line is dropped, and the line that names no platform is kept.
    EXPECT_EQ(m.size(), 2u);
    // Lookup ignores the case of the hex digits: the text held them in lower case.
    ASSERT_NE(m.find("030000005E0400008E02000010010000"), nullptr);
    EXPECT_EQ(*m.find("030000005e0400008e02000010010000"),
              "030000005e0400008e02000010010000,Pad A again,a:b1,platform:Linux,");
    EXPECT_EQ(m.find("03000000aaaa00000000000000000000"), nullptr);
    EXPECT_NE(m.find("03000000bbbb00000000000000000000"), nullptr);
    // A line for another system is skipped, not misunderstood, so it must not add to the warning.
    EXPECT_EQ(warnings(), 0);
}

TEST(ControllerMappings, AGuidWithSdlsChecksumAndVersionFindsALineWrittenWithout) {
    // Bus, checksum, vendor, product, version: 4 hex digits each, 4 zeros after the last three.
    ControllerMappings m;
    m.loadText("030000005e0400008e02000000000000,Pad B,a:b0,platform:Linux,\n", "db");
    EXPECT_NE(m.find("03001234"
                     "5e0400008e020000"
                     "abcd"
                     "0000"),
              nullptr)
        << "checksum and version set";
    EXPECT_NE(m.find("030000005e0400008e020000"
                     "abcd"
                     "0000"),
              nullptr)
        << "version set";
    EXPECT_NE(m.find("030012345e0400008e02000000000000"), nullptr) << "checksum set";
    // One digit differs, 8e against 9e, and it lies in the product field. The looser match may
    // forgive checksum and version but nothing else.
    EXPECT_EQ(m.find("030000005e0400009e02000000000000"), nullptr) << "another product";
    EXPECT_EQ(m.find("not a guid"), nullptr);
}

TEST(ControllerMappings, WhatCannotBeUsedIsSaidInOneLine) {
    Log::clear();
    ControllerMappings m;
    // Five lines, of which only the second is good: no commas, then a GUID that is not hex, one
    // that is too short, and a full one with no bindings after the name. That gives the 4 in the
    // message.
    m.loadText(
        "garbage\n" + kPad + "\nxyz,Name,a:b0,\n0300,short,a:b0\n030000005e0400008e02000010010001,no bindings,\n",
        "gamecontrollerdb.txt");
    EXPECT_EQ(m.size(), 1u) << "the good line is still used";
    ASSERT_EQ(warnings(), 1);
    EXPECT_TRUE(
        Log::contains("input: controller mappings gamecontrollerdb.txt: 4 line(s) not understood, the first at "
                      "line 1 (want GUID,name,bindings...); the others are used"));
}

TEST(ControllerMappings, ALargeFileIsReadInOnePassAndAnOversizedOneRefused) {
    // Inside curbside this name finds curbside::testing, not the global testing namespace of
    // GoogleTest.
    const testing::TempFolder dir;
    const std::filesystem::path file = dir / "gamecontrollerdb.txt";
    // Each call truncates and rewrites the file, and the stream closes on return, so the size and
    // contents are complete for the caller. The index fills eight hex digits, which makes each of
    // the 32-digit GUIDs different, so the table size must equal the number of pads.
    auto write = [&](int pads) {
        std::ofstream out(file, std::ios::trunc);
        char guid[40];
        for (int i = 0; i < pads; ++i) {
            std::snprintf(guid, sizeof guid, "03000000%08x0000000000000000", i);
            out << guid << ",Pad " << i << ",a:b0,b:b1,platform:Linux,\n";
        }
    };
    // 60 000 pads (about 3 MB): what took SDL seconds, line by line.
    write(60000);
    ASSERT_LE(std::filesystem::file_size(file), ControllerMappings::kMaxFileBytes);
    Log::clear();
    ControllerMappings m;
    m.loadFile(file.string());
    EXPECT_EQ(m.size(), 60000u);
    EXPECT_EQ(warnings(), 0);
    // A line takes at most 69 bytes here, so 100,000 of them come to about 6.9 million bytes, well
    // past the 4,194,304 of the limit.
    write(100000);
    ControllerMappings big;
    big.loadFile(file.string());
    EXPECT_EQ(big.size(), 0u);
    ASSERT_EQ(warnings(), 1);
    EXPECT_NE(Log::lines().back().text.find("larger than 4 MiB; not read"), std::string::npos)
        << Log::lines().back().text;
    // A FIFO or a device in its place is refused at once, not waited on.
    std::filesystem::remove(file);
    // The link can only be made once the old file is gone. /dev/zero never reaches an end, so a
    // loader that simply read to the end would hang here.
    std::filesystem::create_symlink("/dev/zero", file);
    Log::clear();
    ControllerMappings zero;
    zero.loadFile(file.string());
    EXPECT_EQ(zero.size(), 0u);
    EXPECT_EQ(warnings(), 1);
}

}  // namespace
}  // namespace curbside
