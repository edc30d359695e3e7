// How the UI's triangles are split between the program that samples the
// glyph atlas and the one that draws flat colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiGlBackend.h"

namespace curbside {
namespace {

struct Uv {
    float x, y;
};
struct Vertex {
    Uv uv;
};

constexpr float kWu = 0.25f, kWv = 0.75f;  // the white texel
const Vertex kWhite{{kWu, kWv}};
const Vertex kGlyph{{0.4f, 0.1f}};
const Vertex kShape{{3.6f, 2.4f}};     // inside a rounded corner's circle
const Vertex kNearWhite{{kWu, 0.5f}};  // same u, another texel
const Vertex kShadow{{0.5f, -2.0f}};   // half way out a soft shadow's band

// Runs as a string: F for flat, T for textured, one letter per triangle.
std::string runsOf(const std::vector<Vertex>& v, const std::vector<unsigned short>& idx) {
    std::vector<UiDrawRun> runs;
    splitFlatRuns(v.data(), idx.data(), static_cast<uint32_t>(idx.size()), kWu, kWv, runs);
    std::string out;
    uint32_t next = 0;
    for (const UiDrawRun& r : runs) {
        EXPECT_EQ(r.first, next) << "runs must follow each other in drawing order";
        EXPECT_EQ(r.count % 3, 0u);
        EXPECT_GT(r.count, 0u);
        const char letter = r.flat ? 'F' : 'T';
        if (!out.empty()) EXPECT_NE(out.back(), letter) << "neighbouring runs of one kind are one run";
        out.append(r.count / 3, letter);
        next = r.first + r.count;
    }
    EXPECT_EQ(next, idx.size() / 3 * 3);
    return out;
}

TEST(UiGlBackend, FlatTrianglesAreCutFromTexturedOnesInDrawingOrder) {
    // Vertices: 0-2 white, 3-5 glyph, 6-8 shape, 9 near-white, 10-11 shadow band.
    const std::vector<Vertex> v{kWhite, kWhite, kWhite, kGlyph,     kGlyph,  kGlyph,
                                kShape, kShape, kShape, kNearWhite, kShadow, kShadow};
    struct Case {
        const char* what;
        std::vector<unsigned short> idx;
        std::string runs;
    } cases[] = {
        {"nothing", {}, ""},
        {"one flat triangle", {0, 1, 2}, "F"},
        {"a shape's corner is flat too", {6, 7, 8}, "F"},
        {"flat, flat, glyph, shape: three runs, order kept", {0, 1, 2, 2, 1, 0, 3, 4, 5, 6, 7, 8}, "FFTF"},
        {"one glyph corner makes the triangle textured", {0, 1, 3}, "T"},
        {"a texel beside the white one is not white", {0, 1, 9}, "T"},
        {"white and shape corners mixed stay flat", {0, 6, 7}, "F"},
        {"a shadow's band is flat, after a glyph", {3, 4, 5, 0, 10, 11}, "TF"},
        {"a trailing partial triangle is left out", {3, 4, 5, 0, 1}, "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runsOf(v, c.idx), c.runs);
    }
}

}  // namespace
}  // namespace curbside
