// Built meshes kept in a cache folder: a second build of the same input reads
// back exactly the mesh the first made; any other input, or a damaged file, builds afresh.
#include <gtest/gtest.h>

#include <recastnavigation/DetourNavMesh.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// Checks the mesh cache from outside, by building small road layouts and asking fromCache()
// whether the result was read or made. Each test gets a reference mesh built with the cache off,
// then works in a folder whose files it counts, damages or replaces, and compares what comes back
// with the reference byte for byte. roads() covers x 0 to 40 with one box and x 32 to 40 with
// another running from z = 0 to secondLength, so changing that one number gives different input.
NavGeometry roads(float secondLength = 40) {
    NavGeometry g;
    g.addBox({20, -0.1f, 0}, {40, 0.2f, 8});
    g.addBox({36, -0.1f, secondLength * 0.5f}, {8, 0.2f, secondLength});
    return g;
}

// The linked tile as the mesh holds it: equal bytes are the same mesh.
std::vector<unsigned char> tileBytes(const NavMesh& m) {
    // Gives an empty vector when there is no tile, so two meshes without one would compare equal.
    // The comparison means something because the builds are asserted first.
    const dtNavMesh* d = m.detourMesh();
    if (!d) return {};
    const dtMeshTile* t = d->getTile(0);
    return t && t->data ? std::vector<unsigned char>(t->data, t->data + t->dataSize) : std::vector<unsigned char>{};
}

// setCacheFolder is called on the class, not on a mesh, so the setting outlasts a test. SetUp
// therefore sets it anew each time.
class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        NavMesh::setCacheFolder(dir);
        // The reference: built with no cache at all.
        NavMesh::setCacheFolder({});
        // A fatal failure here keeps the test body from running, so no test compares against a
        // reference that was not built.
        ASSERT_TRUE(reference.build(roads()));
        NavMesh::setCacheFolder(dir);
    }
    // directory_iterator throws on a missing folder, and this one is missing until something is
    // cached, hence the exists check. Every entry counts, so a leftover temporary file would upset
    // the size checks too.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        if (fs::exists(dir))
            for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }
    // Beyond the tile bytes, this asks through NavMesh's own methods, so anything it keeps beside
    // the tile must come back as well. Path lengths are compared exactly, and two missing paths
    // would count as equal.
    void expectSameAsReference(const NavMesh& m) const {
        EXPECT_EQ(tileBytes(m), tileBytes(reference));
        EXPECT_EQ(m.polygonCount(), reference.polygonCount());
        EXPECT_EQ(m.vertexCount(), reference.vertexCount());
        EXPECT_EQ(m.boundsMin(), reference.boundsMin());
        EXPECT_EQ(m.boundsMax(), reference.boundsMax());
        EXPECT_EQ(m.pathLength({2, 0, 0}, {36, 0, 38}, {2, 2, 2}),
                  reference.pathLength({2, 0, 0}, {36, 0, 38}, {2, 2, 2}));
    }
    testing::TempFolder tmp;
    // Must stay below tmp: members are initialised in the order they are declared, and this one is
    // made from tmp.
    const fs::path dir = tmp / "navcache";  // made by the first write
    NavMesh reference;
};

TEST_F(NavMeshCacheTest, ASecondBuildOfTheSameInputReadsBackTheSameMesh) {
    NavMesh first, second;
    ASSERT_TRUE(first.build(roads()));
    EXPECT_FALSE(first.fromCache());
    ASSERT_EQ(files().size(), 1u);
    ASSERT_TRUE(second.build(roads()));
    EXPECT_TRUE(second.fromCache());
    expectSameAsReference(first);
    expectSameAsReference(second);
    // The straight line is about 51 m (34 across, 38 up), so more than 60 m shows a real path
    // around the corner, and 0 stands for no path.
    EXPECT_GT(second.pathLength({2, 0, 0}, {36, 0, 38}, {2, 2, 2}).value_or(0), 60.0f);
}

TEST_F(NavMeshCacheTest, OtherGeometryOrSettingsBuildAfresh) {
    NavMesh m;
    ASSERT_TRUE(m.build(roads()));
    ASSERT_TRUE(m.build(roads(30)));
    EXPECT_FALSE(m.fromCache()) << "other geometry";
    NavBuildSettings s;
    s.agentRadius = 0.8f;
    ASSERT_TRUE(m.build(roads(), s));
    EXPECT_FALSE(m.fromCache()) << "other settings";
    // Three inputs leave three files side by side. The first input then still reads back, so later
    // builds have not pushed its file out.
    EXPECT_EQ(files().size(), 3u);
    ASSERT_TRUE(m.build(roads()));
    EXPECT_TRUE(m.fromCache());
    expectSameAsReference(m);
}

TEST_F(NavMeshCacheTest, ADamagedOrCutShortFileIsBuiltAgainAndReplaced) {
    NavMesh m;
    ASSERT_TRUE(m.build(roads()));
    ASSERT_EQ(files().size(), 1u);
    const fs::path f = files().front();
    const auto size = fs::file_size(f);
    struct Damage {
        const char* what;
        // A plain function pointer is enough because these lambdas capture nothing.
        void (*apply)(const fs::path&, uintmax_t);
    };
    const Damage damages[] = {
        {"a byte of the data changed",
         [](const fs::path& p, uintmax_t n) {
             // Opening for both reading and writing keeps the rest of the file; out alone would
             // empty it.
             std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(n / 2));
             io.put('\x5a');
         }},
        {"cut short", [](const fs::path& p, uintmax_t n) { fs::resize_file(p, n - 9); }},
        {"empty", [](const fs::path& p, uintmax_t) { fs::resize_file(p, 0); }},
    };
    // Each round relies on the one before having put a whole file back, so the size measured at
    // the start still fits.
    for (const Damage& d : damages) {
        d.apply(f, size);
        NavMesh again;
        ASSERT_TRUE(again.build(roads())) << d.what;
        EXPECT_FALSE(again.fromCache()) << d.what;
        expectSameAsReference(again);
        EXPECT_EQ(fs::file_size(f), size) << d.what << ": written again whole";
        NavMesh after;
        ASSERT_TRUE(after.build(roads()));
        EXPECT_TRUE(after.fromCache()) << d.what;
    }
}

// Crafted files: each field that sizes or indexes the tile is changed and the
// checksum fixed up, as anyone can. Each is refused before the mesh reads it
// (the build makes the mesh afresh), where the mesh would have written or
// read outside the tile.
TEST_F(NavMeshCacheTest, ACraftedTileWithAFixedUpChecksumIsBuiltAgain) {
    NavMesh m;
    ASSERT_TRUE(m.build(roads()));
    ASSERT_EQ(files().size(), 1u);
    const fs::path f = files().front();
    std::vector<unsigned char> good;
    {
        std::ifstream in(f, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    constexpr size_t kHead = 64;  // the cache's own header, then the tile
    auto tileHeader = [](std::vector<unsigned char>& b) { return reinterpret_cast<dtMeshHeader*>(b.data() + kHead); };
    // Vertices take 12 bytes each after the 100-byte tile header. With 10 of them the polygons
    // start at 64 + 100 + 120 = 284. The count is read from the header, so it must still be intact
    // when this is called.
    auto polys = [&](std::vector<unsigned char>& b) {
        const dtMeshHeader* h = tileHeader(b);
        const size_t at = kHead + 100 + size_t((12 * h->vertCount + 3) & ~3);
        return reinterpret_cast<dtPoly*>(b.data() + at);
    };
    // Detail records come after the polygons and the links, so three header counts decide the
    // offset.
    auto details = [&](std::vector<unsigned char>& b) {
        const dtMeshHeader* h = tileHeader(b);
        const size_t at = kHead + 100 + size_t((12 * h->vertCount + 3) & ~3) + sizeof(dtPoly) * size_t(h->polyCount) +
            sizeof(dtLink) * size_t(h->maxLinkCount);
        return reinterpret_cast<dtPolyDetail*>(b.data() + at);
    };
    // std::function is needed here because the lambdas capture the helpers above.
    struct Craft {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> apply;
    };
    const Craft crafts[] = {
        {"no links", [&](auto& b) { tileHeader(b)->maxLinkCount = 0; }},
        {"more links than the file holds", [&](auto& b) { tileHeader(b)->maxLinkCount += 1000; }},
        {"more polygons", [&](auto& b) { tileHeader(b)->polyCount += 3; }},
        {"negative vertex count", [&](auto& b) { tileHeader(b)->vertCount = -5; }},
        {"more detail triangles", [&](auto& b) { tileHeader(b)->detailTriCount += 64; }},
        {"bounding-volume nodes dropped", [&](auto& b) { tileHeader(b)->bvNodeCount = 0; }},
        {"an off-mesh connection", [&](auto& b) { tileHeader(b)->offMeshConCount = 1; }},
        {"a polygon corner past the vertices", [&](auto& b) { polys(b)[0].verts[1] = 0xfff0; }},
        {"a neighbour past the polygons", [&](auto& b) { polys(b)[0].neis[0] = 0x7ff0; }},
        {"a polygon of nine corners", [&](auto& b) { polys(b)[0].vertCount = 9; }},
        {"a polygon without detail triangles", [&](auto& b) { details(b)[0].triCount = 0; }},
        {"a vertex far out", [&](auto& b) { reinterpret_cast<float*>(b.data() + kHead + 100)[0] = 3e38f; }},
        {"bytes added at the end", [&](auto& b) { b.insert(b.end() - 8, 16, 0); }},
        {"the tile cut short", [&](auto& b) { b.erase(b.end() - 40, b.end() - 8); }},
    };
    for (const Craft& c : crafts) {
        // A fresh copy each time, so a refusal has a single cause.
        std::vector<unsigned char> bytes = good;
        c.apply(bytes);
        // Must follow the change; otherwise the checksum alone would explain the refusal.
        NavMesh::sealCacheFile(bytes);
        {
            std::ofstream out(f, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // build() falls back without saying why, so the bytes are also loaded directly to see the
        // refusal and its reason.
        NavMesh direct;
        EXPECT_FALSE(direct.loadCacheFile(bytes)) << c.what;
        EXPECT_FALSE(direct.lastError().empty()) << c.what;
        NavMesh again;
        ASSERT_TRUE(again.build(roads())) << c.what;
        EXPECT_FALSE(again.fromCache()) << c.what;
        expectSameAsReference(again);
    }
    // The unchanged bytes do load, so the refusals above come from the changes.
    NavMesh sealedGood;
    EXPECT_TRUE(sealedGood.loadCacheFile(good)) << sealedGood.lastError();
}

TEST_F(NavMeshCacheTest, SomethingOtherThanAFileInItsPlaceIsNotRead) {
    NavMesh m;
    ASSERT_TRUE(m.build(roads()));
    const fs::path f = files().front();
    fs::remove(f);
    // A FIFO would block a plain open for good; a link to /dev/zero would never end.
    ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
    NavMesh fromFifo;
    ASSERT_TRUE(fromFifo.build(roads()));
    EXPECT_FALSE(fromFifo.fromCache());
    // Clears whatever now has that name, the FIFO or a file written over it, since create_symlink
    // fails on an existing path.
    fs::remove(f);
    fs::create_symlink("/dev/zero", f);
    NavMesh fromZero;
    ASSERT_TRUE(fromZero.build(roads()));
    EXPECT_FALSE(fromZero.fromCache());
    expectSameAsReference(fromZero);
}

TEST_F(NavMeshCacheTest, NoFolderNoFiles) {
    NavMesh::setCacheFolder({});
    NavMesh m;
    ASSERT_TRUE(m.build(roads()));
    // The same input twice in a row: with no folder set, the second build must not count as cached
    // either.
    ASSERT_TRUE(m.build(roads()));
    EXPECT_FALSE(m.fromCache());
    EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
}  // namespace curbside
