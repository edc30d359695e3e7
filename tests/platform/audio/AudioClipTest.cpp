/*
 * Checks the sounds the library hands out by name and the reading of WAV files into clips. The
 * first tests take clips from AudioLibrary and judge their raw samples: loudness, silent gaps,
 * copied sections, and jumps at loop and section joins. The WavTest fixture writes small files
 * byte by byte into its temporary directory, so the expected samples are known before AudioClip or
 * AudioLibrary loads them. The library and the log are shared through static calls, so clips added
 * here carry names of their own, such as "test-beep", and leave the built-in ones in place.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioLibrary.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// Root mean square over all samples, summed in double so that long clips lose little to rounding.
// The divisor is at least 1, so an empty clip gives 0 and not a division by zero. For {0.1, 0.2}
// the result is sqrt(0.05 / 2), about 0.158.
float rms(const AudioClip& c) {
    double e = 0;
    for (float s : c.samples()) e += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(e / std::max<size_t>(1, c.samples().size())));
}

TEST(AudioLibraryTest, EveryBuiltInClipIsAudibleAndDoesNotClip) {
    for (const std::string& name : AudioLibrary::builtInNames()) {
        SCOPED_TRACE(name);
        AudioClipPtr c = AudioLibrary::get(name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->name(), name);
        EXPECT_FALSE(c->empty());
        EXPECT_GT(c->length(), 0.02f);
        EXPECT_LE(c->peak(), 1.0f);
        EXPECT_GT(c->peak(), 0.2f);
        // The peak alone would pass a clip with a single spike in silence; the RMS asks for sound
        // through its length.
        EXPECT_GT(rms(*c), 0.01f);
        // Comparisons with NaN are false, so a peak search can step over one; each sample is
        // tested by itself.
        for (float s : c->samples()) ASSERT_TRUE(std::isfinite(s));
    }
}

// The menu's and the levels' music: each over two minutes before it
// repeats, in sections that differ from one another, never silent for long.
TEST(AudioLibraryTest, EachPieceOfMusicRunsOverTwoMinutesBeforeItRepeats) {
    for (const char* name : {AudioLibrary::kMusic, AudioLibrary::kMenuMusic}) {
        SCOPED_TRACE(name);
        AudioClipPtr music = AudioLibrary::get(name);
        ASSERT_TRUE(music);
        EXPECT_GE(music->length(), 120.0f);
        ASSERT_TRUE(music->sectioned());
        const auto& s = music->samples();
        ASSERT_EQ(static_cast<int>(s.size()), music->frames());
        // A quarter of a second. The loop below indexes samples by frame number, which holds only
        // because the check above proved one sample per frame. A remainder shorter than a window
        // at the end is not looked at.
        const int window = music->sampleRate() / 4;
        for (int start = 0; start + window <= music->frames(); start += window) {
            float p = 0;
            for (int i = start; i < start + window; ++i) p = std::max(p, std::fabs(s[i]));
            ASSERT_GT(p, 0.05f) << "at " << static_cast<float>(start) / music->sampleRate() << " s";
        }
        // No section is a copy of another: their first four seconds differ clearly.
        const auto& starts = music->sectionStarts();
        const int span = 4 * music->sampleRate();
        // The last entry of starts is taken as the end of the piece, not as a section, hence
        // size() - 1. With four entries there are three sections and the pairs (0,1), (0,2) and
        // (1,2).
        for (size_t a = 0; a + 1 < starts.size() - 1; ++a)
            for (size_t b = a + 1; b < starts.size() - 1; ++b) {
                double diff = 0, level = 0;
                for (int i = 0; i < span; ++i) {
                    const float x = s[starts[a] + i], y = s[starts[b] + i];
                    diff += (x - y) * (x - y);
                    level += x * x + y * y;
                }
                // An exact copy gives diff 0, and unrelated sound gives a diff near level, as the
                // products x * y average out. A copy at half volume gives 0.25 against 1.25, a
                // ratio of 0.2, and so still counts as too alike.
                EXPECT_GT(diff, 0.3 * level) << "sections " << a + 1 << " and " << b + 1;
            }
    }
}

// A loop has no seam when the jump from the last sample back to the first is
// no bigger than the jumps inside the clip.
TEST(AudioLibraryTest, LoopingClipsJoinWithoutAClick) {
    for (const char* name : {AudioLibrary::kEngine, AudioLibrary::kMusic, AudioLibrary::kMenuMusic}) {
        SCOPED_TRACE(name);
        AudioClipPtr c = AudioLibrary::get(name);
        ASSERT_TRUE(c);
        const auto& s = c->samples();
        float biggest = 0;
        for (size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), biggest);
        // Sections meet as smoothly: their joins are among those jumps, and small.
        for (size_t k = 1; k + 1 < c->sectionStarts().size(); ++k) {
            // k runs from 1 to the last but one entry: the first section has no sample before it,
            // and the last entry marks the end, where there is no sample to read.
            const size_t at = static_cast<size_t>(c->sectionStarts()[k]);
            EXPECT_LE(std::fabs(s[at] - s[at - 1]), std::min(biggest, 0.05f)) << "into section " << k + 1;
        }
    }
}

TEST(AudioLibraryTest, UnknownNameIsAbsentAndWarned) {
    // Emptied first, so that the warning found below comes from these lookups and not from an
    // earlier test.
    Log::clear();
    EXPECT_FALSE(AudioLibrary::get("no-such-sound"));
    EXPECT_FALSE(AudioLibrary::has("no-such-sound"));
    EXPECT_TRUE(Log::contains("no sound named \"no-such-sound\""));
}

TEST(AudioLibraryTest, AddedClipReplacesByName) {
    AudioClipPtr mine = AudioClip::create("beep", 8000, 1, {0.1f, 0.2f});
    AudioLibrary::add("test-beep", mine);
    // The pointers are compared, so the library must return the very clip it was given. Its key is
    // the name passed to add(), not the clip's own name "beep".
    EXPECT_EQ(AudioLibrary::get("test-beep"), mine);
    auto names = AudioLibrary::names();
    EXPECT_NE(std::find(names.begin(), names.end(), "test-beep"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "click"), names.end());
}

// --- WAV files ------------------------------------------------------------

class WavTest : public curbside::testing::TempDirTest {
protected:
    // Writes the low byte first whatever the byte order of the host: 0x1234 goes out as 34 12.
    static void put16(std::ofstream& f, uint16_t v) {
        f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
    }
    static void put32(std::ofstream& f, uint32_t v) {
        put16(f, static_cast<uint16_t>(v & 0xffff));
        put16(f, static_cast<uint16_t>(v >> 16));
    }

    // 16-bit PCM, little-endian.
    fs::path writeWav(const std::string& file, int rate, int channels, const std::vector<int16_t>& samples) {
        fs::path p = dir / file;
        std::ofstream f(p, std::ios::binary);
        const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
        f.write("RIFF", 4);
        // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8
        // of data header, then the samples. Five mono samples give 36 + 10 = 46.
        put32(f, 36 + data);
        f.write("WAVEfmt ", 8);
        put32(f, 16);
        put16(f, 1);
        put16(f, static_cast<uint16_t>(channels));
        put32(f, static_cast<uint32_t>(rate));
        // Bytes per second, then bytes per frame: 22050 Hz mono gives 44100 and 2.
        put32(f, static_cast<uint32_t>(rate * channels * 2));
        put16(f, static_cast<uint16_t>(channels * 2));
        put16(f, 16);
        f.write("data", 4);
        put32(f, data);
        // The cast keeps the bit pattern, so -32768 is written as 0x8000.
        for (int16_t s : samples) put16(f, static_cast<uint16_t>(s));
        return p;
    }
};

TEST_F(WavTest, MonoPcmBecomesFloat) {
    fs::path p = writeWav("beep.wav", 22050, 1, {0, 16384, -16384, 32767, -32768});
    AudioClipPtr c = AudioClip::loadWav(p.string());
    ASSERT_TRUE(c);
    // With no name passed, the clip is called after the file, without its extension.
    EXPECT_EQ(c->name(), "beep");
    EXPECT_EQ(c->sampleRate(), 22050);
    EXPECT_EQ(c->channels(), 1);
    ASSERT_EQ(c->frames(), 5);
    // Full scale is 32768, so 16384 becomes 0.5. The tolerance covers 32767, which falls just
    // short of 1.
    const float expected[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(c->samples()[i], expected[i], 1e-3f) << i;
}

TEST_F(WavTest, StereoKeepsBothChannels) {
    fs::path p = writeWav("lr.wav", 44100, 2, {8192, -8192, 8192, -8192});
    AudioClipPtr c = AudioClip::loadWav(p.string(), "lr");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channels(), 2);
    // Four interleaved values make two frames; samples 0 and 1 are the two channels of the first.
    ASSERT_EQ(c->frames(), 2);
    EXPECT_NEAR(c->samples()[0], 0.25f, 1e-3f);
    EXPECT_NEAR(c->samples()[1], -0.25f, 1e-3f);
}

TEST_F(WavTest, MissingOrBrokenFilesAreRefusedWithTheirName) {
    fs::path missing = dir / "missing.wav";
    EXPECT_FALSE(AudioClip::loadWav(missing.string()));
    fs::path junk = dir / "junk.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load below.
    std::ofstream(junk) << "this is not a sound";
    EXPECT_FALSE(AudioLibrary::loadWav("junk", junk.string()));
    EXPECT_FALSE(AudioLibrary::has("junk"));
    // Counts error lines that carry either full path; the two refused loads must give one each.
    int named = 0;
    for (const LogLine& l : Log::lines())
        if (l.level == LogLevel::Error &&
            (l.text.find(missing.string()) != std::string::npos || l.text.find(junk.string()) != std::string::npos))
            ++named;
    EXPECT_EQ(named, 2);
}

TEST_F(WavTest, LibraryServesLoadedFile) {
    fs::path p = writeWav("horn.wav", 8000, 1, {1000, 2000, 3000});
    ASSERT_TRUE(AudioLibrary::loadWav("test-horn", p.string()));
    AudioClipPtr c = AudioLibrary::get("test-horn");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frames(), 3);
}

}  // namespace
}  // namespace curbside
