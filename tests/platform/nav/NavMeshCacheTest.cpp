// Built meshes kept in a cache folder: a second build of the same input reads
// back exactly the mesh the first made; any other input, or a damaged file, builds afresh.
#include <gtest/gtest.h>

#include <recastnavigation/DetourNavMesh.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "support/TempDir.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

// The second road is centred at half its length so that it starts at z = 0 whatever the length: 40
// reaches z = 40 and 30 reaches z = 30. Changing only this makes a different input for the cache.
NavGeometry roads(float secondLength = 40) {
    NavGeometry g;
    g.addBox({20, -0.1f, 0}, {40, 0.2f, 8});
    g.addBox({36, -0.1f, secondLength * 0.5f}, {8, 0.2f, secondLength});
    return g;
}

// The linked tile as the mesh holds it: equal bytes are the same mesh.
std::vector<unsigned char> tileBytes(const NavMesh& m) {
    // Reads tile 0 only. A mesh that is not built gives an empty vector, and two of those compare
    // equal, so callers assert that the build worked first.
    const dtNavMesh* d = m.detourMesh();
    if (!d) return {};
    const dtMeshTile* t = d->getTile(0);
    return t && t->data ? std::vector<unsigned char>(t->data, t->data + t->dataSize) : std::vector<unsigned char>{};
}

// The cache folder is static and shared by all NavMesh objects, so it is set again before each
// test.
class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        NavMesh::setCacheFolder(dir);
        // The reference: built with no cache at all.
        NavMesh::setCacheFolder({});
        ASSERT_TRUE(reference.build(roads()));
        // Turned on only after the reference is built; otherwise that build would write the file
        // first and the tests' own first build would be read from the cache.
        NavMesh::setCacheFolder(dir);
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        // The folder does not exist until something is written, and iterating a missing folder
        // throws, so that case counts as no files.
        if (fs::exists(dir))
            for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }
    void expectSameAsReference(const NavMesh& m) const {
        EXPECT_EQ(tileBytes(m), tileBytes(reference));
        EXPECT_EQ(m.polygonCount(), reference.polygonCount());
        EXPECT_EQ(m.vertexCount(), reference.vertexCount());
        EXPECT_EQ(m.boundsMin(), reference.boundsMin());
        EXPECT_EQ(m.boundsMax(), reference.boundsMax());
        // Running a query as well shows that a mesh read from a file can be searched, not just
        // that its bytes match.
        EXPECT_EQ(m.pathLength({2, 0, 0}, {36, 0, 38}, {2, 2, 2}), reference.pathLength({2, 0, 0}, {36, 0, 38}, {2, 2, 2}));
    }
    // Must stay above dir, because members are initialised in the order they are declared and dir
    // is made from it.
    testing::TempFolder tmp;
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
    // Three different inputs leave three files. The earlier ones are kept, so going back to the
    // first input below is a hit.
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
        // The size passed in is that of the whole file, which the changes use to pick a place
        // inside it.
        void (*apply)(const fs::path&, uintmax_t);
    };
    const Damage damages[] = {
        {"a byte of the data changed",
         [](const fs::path& p, uintmax_t n) {
             // Opening for both reading and writing keeps the contents; output alone would empty
             // the file, and this case needs its length unchanged.
             std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(n / 2));
             io.put('\x5a');
         }},
        {"cut short", [](const fs::path& p, uintmax_t n) { fs::resize_file(p, n - 9); }},
        {"empty", [](const fs::path& p, uintmax_t) { fs::resize_file(p, 0); }},
    };
    // Each round ends with the file written whole again, so the next kind of damage starts from a
    // good file.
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

TEST_F(NavMeshCacheTest, NoFolderNoFiles) {
    NavMesh::setCacheFolder({});
    NavMesh m;
    ASSERT_TRUE(m.build(roads()));
    ASSERT_TRUE(m.build(roads()));
    // The second build has the same input as the first, so only the missing folder explains why it
    // is not read back.
    EXPECT_FALSE(m.fromCache());
    EXPECT_FALSE(fs::exists(dir));
}

} // namespace
} // namespace curbside
