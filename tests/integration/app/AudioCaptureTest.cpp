// --audio-capture: what a run would have played, written as a WAV file even
// headless, so the town's stereo can be heard and measured without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameRunner.h"

namespace curbside::testing {
namespace {

// Runs the game headless with a capture file, reads the WAV back and compares the energy of the
// two ears, or aims the capture at a folder that does not exist and expects a message and a normal
// exit. readWav takes header fields from fixed offsets through u32 and returns interleaved
// samples, left at even places and right at odd ones. A file it does not recognise comes back with
// zero fields, so the channel count is asserted before anything is measured.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Builds the value from the highest byte down, since WAV stores the lowest first: 80 BB 00 00
// gives 48000. Without the unsigned cast, bytes from 0x80 up could sign-extend over the others.
uint32_t u32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

Wav readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    Wav w;
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0)
        return w;
    // The field is 16 bits wide; the mask drops the low half of the rate that follows it.
    w.channels = static_cast<int>(u32(b, 22) & 0xffff);
    w.rate = static_cast<int>(u32(b, 24));
    w.bits = static_cast<int>(u32(b, 34) & 0xffff);
    // A size field larger than the file is cut to the bytes present, so the copy below stays
    // inside b.
    const size_t data = std::min<size_t>(u32(b, 40), b.size() - 44);
    w.samples.resize(data / 2);
    std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
    return w;
}

TEST(AudioCapture, TenSecondsOfDrivingPastTrafficDifferBetweenTheEars) {
    if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    GameRunner game;
    const auto wav = game.dir() / "heard.wav";
    const GameRun r = game.run("--headless --level 1 --autoplay --max-seconds 10 --data-dir " +
                               (game.dir() / "data").string() + " --audio-capture " + wav.string());
    ASSERT_EQ(r.code, 0) << r.output;
    const Wav w = readWav(wav);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.bits, 16);
    ASSERT_EQ(w.rate, 48000);
    ASSERT_EQ(w.samples.size(), 2u * 48000 * 10) << "ten seconds, as the frames played them";

    // Loudness of each ear by half second: the engines of the cars going by
    // are heard from their side.
    const size_t window = 48000 / 2;
    double widest = 0, loudest = 0;
    // f counts stereo frames, so ten seconds make 20 windows of 24000.
    for (size_t f = 0; f + window <= w.samples.size() / 2; f += window) {
        double l = 0, rr = 0;
        for (size_t i = f; i < f + window; ++i) {
            l += static_cast<double>(w.samples[2 * i]) * w.samples[2 * i];
            rr += static_cast<double>(w.samples[2 * i + 1]) * w.samples[2 * i + 1];
        }
        loudest = std::max({loudest, l, rr});
        // The added 1 keeps a silent ear from causing a division by zero or a log of zero; two
        // silent ears give 0 dB.
        widest = std::max(widest, std::fabs(10 * std::log10((l + 1) / (rr + 1))));
    }
    EXPECT_GT(loudest / window, 100.0 * 100.0) << "the town is heard, not silence";
    EXPECT_GT(widest, 0.5) << "left and right differ by more than half a decibel somewhere";
}

TEST(AudioCapture, AFileThatCannotBeWrittenIsSaidAndTheRunGoesOn) {
    if (!GameRunner::available()) GTEST_SKIP() << "CURBSIDE_BIN not set";
    GameRunner game;
    const GameRun r = game.run("--headless --max-seconds 1 --data-dir " + (game.dir() / "data").string() +
                               " --audio-capture " + (game.dir() / "no" / "such" / "folder.wav").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("cannot write the sound capture"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace curbside::testing
