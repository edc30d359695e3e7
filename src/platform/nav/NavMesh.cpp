#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"

namespace curbside {

namespace {

constexpr int kVertsPerPoly = 6;
constexpr unsigned short kDrivableFlag = 1;
constexpr int kQueryNodes = 2048;
constexpr int kMaxPath = 256;

// Recast reports what went wrong only through its context; keep the last error.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// ---- the cache of built meshes: file = header, the packed tile data as the
// build made it (before the mesh linked it), and a checksum of both.
constexpr uint32_t kCacheMagic = 0x4e564d43;  // "CMVN"
constexpr uint32_t kCacheVersion = 1;

struct CacheHeader {
    uint32_t magic = kCacheMagic;
    uint32_t version = kCacheVersion;
    uint64_t keyA = 0, keyB = 0;  // two independent hashes of the input
    int32_t polygons = 0, vertices = 0;
    float bmin[3]{}, bmax[3]{};
    int32_t dataSize = 0;
    int32_t reserved = 0;  // no padding: the header is written and hashed byte for byte
};
static_assert(sizeof(CacheHeader) == 64);
// Far above any town's single tile (a few tens of KB today; 0xffff vertices at most).
constexpr size_t kMaxCacheBytes = 32 << 20;

// Two 64-bit hashes (FNV-1a from two seeds) of every input byte: a match on
// both is the same geometry and settings.
struct InputHash {
    uint64_t a = 14695981039346656037ull, b = 0x9e3779b97f4a7c15ull;
    void bytes(const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            a = (a ^ c[i]) * 1099511628211ull;
            b = (b ^ c[i]) * 0x100000001b3ull + 0x632be59bd9b4e019ull;
        }
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

std::pair<uint64_t, uint64_t> inputKey(const std::vector<float>& verts, const NavGeometry& g,
                                       const NavBuildSettings& s) {
    InputHash h;
    h.value(kCacheVersion);
    for (float f :
         {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,
          s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        h.value(f);
    h.value(s.maxGridCells);
    h.value(verts.size());
    h.bytes(verts.data(), verts.size() * sizeof(float));
    h.value(g.indices.size());
    h.bytes(g.indices.data(), g.indices.size() * sizeof(int));
    return {h.a, h.b};
}

uint64_t checksum(const CacheHeader& head, const unsigned char* data) {
    InputHash h;
    h.value(head);
    h.bytes(data, static_cast<size_t>(head.dataSize));
    return h.a;
}

float elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::filesystem::path& cacheFolderStore() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path cacheFile(const std::pair<uint64_t, uint64_t>& key) {
    char name[64];
    std::snprintf(name, sizeof name, "navmesh-%016llx%016llx.bin", static_cast<unsigned long long>(key.first),
                  static_cast<unsigned long long>(key.second));
    return cacheFolderStore() / name;
}

// The cache is the player's file to delete or damage, and anyone can fix up
// its checksum, so the tile is checked as the mesh will read it before the
// mesh sees it: the sizes it declares add up to exactly its length (the
// mesh lays out its arrays from them), and every index in it points inside
// the array it names (the mesh and its queries follow them unchecked).
// Only what our own build makes passes: one tile of ground polygons, no
// off-mesh connections, a detail mesh per polygon.
bool tileDataSound(const unsigned char* data, size_t size, std::string& why) {
    auto refuse = [&](std::string what) {
        why = std::move(what);
        return false;
    };
    if (size < sizeof(dtMeshHeader)) return refuse("shorter than a tile header");
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return refuse("not a tile of this version");
    // Counts are limited far below what could overflow the sums below.
    constexpr int kMaxCount = 1 << 22;
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount})
        if (n < 0 || n > kMaxCount) return refuse("a count out of range");
    if (h.polyCount == 0 || h.vertCount == 0 || h.maxLinkCount == 0)
        return refuse("no polygons, vertices or links");  // the mesh writes links[maxLinkCount - 1]
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount)
        return refuse("parts our build never makes");
    if (h.vertCount > 0xffff) return refuse("more vertices than a polygon can index");
    // Coordinates far inside the float range: the queries square their
    // differences, and an overflow to infinity leaves them with no nearest edge.
    constexpr float kFarthest = 1e6f;
    auto sane = [&](float f) { return std::isfinite(f) && std::fabs(f) <= kFarthest; };
    for (float f : {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0], h.bmin[1], h.bmin[2], h.bmax[0],
                    h.bmax[1], h.bmax[2]})
        if (!sane(f)) return refuse("a bound that is not a sensible number");
    if (!std::isfinite(h.bvQuantFactor)) return refuse("a bound that is not a sensible number");
    if (!(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2])) return refuse("bounds with no area");

    // The layout the mesh takes the arrays from, in its order.
    const size_t headerSize = size_t(dtAlign4(sizeof(dtMeshHeader)));
    const size_t vertsAt = headerSize;
    const size_t polysAt = vertsAt + size_t(dtAlign4(int(sizeof(float)) * 3 * h.vertCount));
    const size_t linksAt = polysAt + size_t(dtAlign4(int(sizeof(dtPoly)) * h.polyCount));
    const size_t detailMeshesAt = linksAt + size_t(dtAlign4(int(sizeof(dtLink)) * h.maxLinkCount));
    const size_t detailVertsAt = detailMeshesAt + size_t(dtAlign4(int(sizeof(dtPolyDetail)) * h.detailMeshCount));
    const size_t detailTrisAt = detailVertsAt + size_t(dtAlign4(int(sizeof(float)) * 3 * h.detailVertCount));
    const size_t bvAt = detailTrisAt + size_t(dtAlign4(4 * h.detailTriCount));
    const size_t end = bvAt + size_t(dtAlign4(int(sizeof(dtBVNode)) * h.bvNodeCount));
    if (end != size) return refuse("its counts do not add up to its length");

    for (int i = 0; i < 3 * h.vertCount; ++i) {
        float f;
        std::memcpy(&f, data + vertsAt + size_t(i) * sizeof f, sizeof f);
        if (!sane(f)) return refuse("a vertex that is not a sensible number");
    }
    for (int i = 0; i < 3 * h.detailVertCount; ++i) {
        float f;
        std::memcpy(&f, data + detailVertsAt + size_t(i) * sizeof f, sizeof f);
        if (!sane(f)) return refuse("a detail vertex that is not a sensible number");
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, data + polysAt + size_t(i) * sizeof p, sizeof p);
        if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
            return refuse("polygon " + std::to_string(i) + " is not a ground polygon of 3 to 6 corners");
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return refuse("polygon " + std::to_string(i) + " names a missing vertex");
            // An inner edge names its neighbour plus one; an outer one is
            // 0 or flagged as leading to another tile (there is none).
            if (!(p.neis[k] & DT_EXT_LINK) && p.neis[k] > h.polyCount)
                return refuse("polygon " + std::to_string(i) + " names a missing neighbour");
        }
        dtPolyDetail d;
        std::memcpy(&d, data + detailMeshesAt + size_t(i) * sizeof d, sizeof d);
        // Every polygon has triangles: the queries look for the nearest
        // edge among them and read it unchecked.
        if (d.triCount == 0) return refuse("the detail of polygon " + std::to_string(i) + " has no triangles");
        if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
            size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
            return refuse("the detail of polygon " + std::to_string(i) + " lies outside the detail arrays");
        // A point off the polygon is brought to its nearest outline edge,
        // found among the triangle edges flagged as outline: there must be one.
        bool outline = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + detailTrisAt + (size_t(d.triBase) + size_t(t)) * 4;
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return refuse("a detail triangle of polygon " + std::to_string(i) + " names a missing corner");
                outline = outline || ((tri[3] >> (k * 2)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!outline) return refuse("the detail of polygon " + std::to_string(i) + " has no outline edge");
    }
    // A leaf names a polygon; any other node says how far to skip, forward
    // and within the tree.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, data + bvAt + size_t(i) * sizeof n, sizeof n);
        if (n.i >= 0 ? n.i >= h.polyCount : (n.i == std::numeric_limits<int>::min() || i - n.i > h.bvNodeCount))
            return refuse("bounding-volume node " + std::to_string(i) + " points outside the tile");
    }
    return true;
}

// Header, tile data and checksum, as writeCached lays them out; the header
// must agree with the tile and the checksum with both.
bool parseCacheFile(const std::vector<unsigned char>& file, CacheHeader& head, std::string& why) {
    if (file.size() < sizeof head + sizeof(uint64_t)) {
        why = "shorter than a cache file";
        return false;
    }
    std::memcpy(&head, file.data(), sizeof head);
    if (head.magic != kCacheMagic || head.version != kCacheVersion) {
        why = "not a cache file of this version";
        return false;
    }
    if (head.dataSize <= 0 || size_t(head.dataSize) != file.size() - sizeof head - sizeof(uint64_t)) {
        why = "its length is not the one it declares";
        return false;
    }
    const unsigned char* data = file.data() + sizeof head;
    uint64_t sum = 0;
    std::memcpy(&sum, data + head.dataSize, sizeof sum);
    if (sum != checksum(head, data)) {
        why = "its checksum does not match";
        return false;
    }
    if (!tileDataSound(data, size_t(head.dataSize), why)) return false;
    dtMeshHeader tile;
    std::memcpy(&tile, data, sizeof tile);
    if (tile.polyCount != head.polygons || tile.vertCount != head.vertices) {
        why = "its header and its tile disagree";
        return false;
    }
    return true;
}

// The packed data of a mesh built before from this input, or nothing
// (absent, damaged, unsound or another input); what was refused is said.
bool readCached(const std::pair<uint64_t, uint64_t>& key, CacheHeader& head, std::vector<unsigned char>& data) {
    if (cacheFolderStore().empty()) return false;
    const std::filesystem::path path = cacheFile(key);
    FileRead r = readRegularFile(path, kMaxCacheBytes);
    if (r.missing) return false;
    std::string why = r.error;
    std::vector<unsigned char> file(r.bytes.begin(), r.bytes.end());
    if (why.empty() && parseCacheFile(file, head, why) && (head.keyA != key.first || head.keyB != key.second))
        why = "made for other input";
    if (!why.empty()) {
        Log::warning("navigation mesh cache " + printable(path.string()) + " not used (" + why +
                     "); building the mesh");
        return false;
    }
    data.assign(file.begin() + sizeof head, file.end() - sizeof(uint64_t));
    return true;
}

// Written to a file of its own, then renamed into place, so that runs side by
// side never read half a file.
void writeCached(const CacheHeader& head, const unsigned char* data) {
    if (cacheFolderStore().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(cacheFolderStore(), ec);
    const std::filesystem::path target = cacheFile({head.keyA, head.keyB});
    std::filesystem::path temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    std::string file(reinterpret_cast<const char*>(&head), sizeof head);
    file.append(reinterpret_cast<const char*>(data), static_cast<size_t>(head.dataSize));
    const uint64_t sum = checksum(head, data);
    file.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    std::string why;
    if (!writeWholeFile(temp, file, why)) {
        std::filesystem::remove(temp, ec);
        return;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

void NavMesh::setCacheFolder(std::filesystem::path folder) { cacheFolderStore() = std::move(folder); }
const std::filesystem::path& NavMesh::cacheFolder() { return cacheFolderStore(); }

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;
    int polygons = 0;
    int vertices = 0;
    float bmin[3]{}, bmax[3]{};
};

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() {
    impl_.reset();
    buildMs_ = 0;
}

bool NavMesh::built() const { return impl_ != nullptr; }
int NavMesh::polygonCount() const { return impl_ ? impl_->polygons : 0; }
int NavMesh::vertexCount() const { return impl_ ? impl_->vertices : 0; }
Vec3 NavMesh::boundsMin() const { return impl_ ? Vec3{impl_->bmin[0], impl_->bmin[1], impl_->bmin[2]} : Vec3{}; }
Vec3 NavMesh::boundsMax() const { return impl_ ? Vec3{impl_->bmax[0], impl_->bmax[1], impl_->bmax[2]} : Vec3{}; }
dtNavMesh* NavMesh::detourMesh() const { return impl_ ? impl_->mesh.get() : nullptr; }
dtNavMeshQuery* NavMesh::detourQuery() const { return impl_ ? impl_->query.get() : nullptr; }

// Makes the mesh from packed tile data (the mesh takes it over, also on
// failure) and what the build said of it.
bool NavMesh::adoptTile(unsigned char* data, int dataSize, int polygons, int vertices, const float* bmin,
                        const float* bmax) {
    auto fail = [&](std::string why) {
        impl_.reset();
        lastError_ = std::move(why);
        return false;
    };
    auto impl = std::make_unique<Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    if (!impl->mesh) {
        dtFree(data);
        return fail("out of memory for the mesh");
    }
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds.
    if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("the mesh data was rejected");
    }
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kQueryNodes)))
        return fail("setting up mesh queries failed");
    impl->filter.setIncludeFlags(kDrivableFlag);
    impl->filter.setExcludeFlags(0);
    impl->polygons = polygons;
    impl->vertices = vertices;
    rcVcopy(impl->bmin, bmin);
    rcVcopy(impl->bmax, bmax);
    impl_ = std::move(impl);
    return true;
}

bool NavMesh::loadCacheFile(const std::vector<unsigned char>& file) {
    impl_.reset();
    lastError_.clear();
    buildMs_ = 0;
    fromCache_ = false;
    CacheHeader head;
    if (!parseCacheFile(file, head, lastError_)) return false;
    auto* data = static_cast<unsigned char*>(dtAlloc(size_t(head.dataSize), DT_ALLOC_PERM));
    if (!data) {
        lastError_ = "out of memory for the mesh";
        return false;
    }
    std::memcpy(data, file.data() + sizeof head, size_t(head.dataSize));
    fromCache_ = adoptTile(data, head.dataSize, head.polygons, head.vertices, head.bmin, head.bmax);
    return fromCache_;
}

void NavMesh::sealCacheFile(std::vector<unsigned char>& file) {
    if (file.size() < sizeof(CacheHeader) + sizeof(uint64_t)) return;
    CacheHeader head;
    std::memcpy(&head, file.data(), sizeof head);
    const size_t dataSize = file.size() - sizeof head - sizeof(uint64_t);
    if (dataSize > size_t(std::numeric_limits<int32_t>::max())) return;
    head.dataSize = int32_t(dataSize);
    std::memcpy(file.data(), &head, sizeof head);
    const uint64_t sum = checksum(head, file.data() + sizeof head);
    std::memcpy(file.data() + sizeof head + dataSize, &sum, sizeof sum);
}

bool NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s) {
    const auto started = std::chrono::steady_clock::now();
    impl_.reset();
    settings_ = s;
    lastError_.clear();
    buildMs_ = 0;
    auto fail = [&](std::string why) {
        impl_.reset();
        lastError_ = std::move(why);
        return false;
    };

    // --- input checks: bad data must give a reason, never reach Recast ---
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
        !(s.agentMaxClimb >= 0) || !(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90))
        return fail(
            "build settings out of range (cell sizes and agent height must be positive, slope below 90 degrees)");
    const int nv = static_cast<int>(geometry.vertices.size());
    const int ni = static_cast<int>(geometry.indices.size());
    if (ni == 0 || nv == 0) return fail("no triangles");
    if (ni % 3 != 0) return fail("index count " + std::to_string(ni) + " is not a multiple of 3");
    for (int i = 0; i < ni; ++i) {
        const int v = geometry.indices[static_cast<size_t>(i)];
        if (v < 0 || v >= nv)
            return fail("index " + std::to_string(v) + " at " + std::to_string(i) + " is outside the " +
                        std::to_string(nv) + " vertices");
    }
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        const Vec3& p = geometry.vertices[static_cast<size_t>(i)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail("vertex " + std::to_string(i) + " is not a finite number");
        verts[static_cast<size_t>(i) * 3 + 0] = p.x;
        verts[static_cast<size_t>(i) * 3 + 1] = p.y;
        verts[static_cast<size_t>(i) * 3 + 2] = p.z;
    }
    const int nt = ni / 3;

    fromCache_ = false;
    const auto key = inputKey(verts, geometry, s);
    {
        CacheHeader head;
        std::vector<unsigned char> bytes;
        if (readCached(key, head, bytes)) {
            auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
            if (data) {
                std::memcpy(data, bytes.data(), bytes.size());
                if (adoptTile(data, head.dataSize, head.polygons, head.vertices, head.bmin, head.bmax)) {
                    buildMs_ = elapsedMs(started);
                    fromCache_ = true;
                    return true;
                }
                lastError_.clear();  // a cached copy the mesh refused: build it afresh
            }
        }
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Headroom above the highest surface so spans on top keep their clearance.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return fail("the surfaces have no area");
    if (static_cast<long long>(cfg.width) * cfg.height > s.maxGridCells)
        return fail("area of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                    " cells is too large for one tile; raise the cell size");

    BuildContext ctx;
    auto recastFail = [&](const char* step) {
        std::string why = std::string(step) + " failed";
        if (!ctx.lastError.empty()) why += " (" + ctx.lastError + ")";
        return fail(why);
    };

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return recastFail("creating the height field");
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, geometry.indices.data(), nt, areas.data());
    bool anyWalkable = false;
    for (unsigned char a : areas) anyWalkable = anyWalkable || a != RC_NULL_AREA;
    if (!anyWalkable)
        return fail("no triangle faces up within " + std::to_string(static_cast<int>(s.agentMaxSlope)) +
                    " degrees of level (a triangle a, b, c faces up when cross(b - a, c - a) points up)");
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, geometry.indices.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb))
        return recastFail("rasterising the triangles");

    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return recastFail("compacting the height field");
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return recastFail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *chf)) return recastFail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return recastFail("building regions");

    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return recastFail("tracing contours");
    if (cset->nconts == 0)
        return fail("no drivable area is left once " + std::to_string(s.agentRadius) +
                    " m is kept clear of the edges (surfaces too narrow or too steep)");

    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return recastFail("building polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return recastFail("building the detail mesh");
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return fail("no drivable polygons were produced");
    if (pmesh->nverts >= 0xffff)
        return fail(std::to_string(pmesh->nverts) + " vertices are too many for one tile; raise the cell size");

    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kDrivableFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("packing the mesh data failed");

    CacheHeader head;
    head.keyA = key.first;
    head.keyB = key.second;
    head.polygons = pmesh->npolys;
    head.vertices = pmesh->nverts;
    rcVcopy(head.bmin, pmesh->bmin);
    rcVcopy(head.bmax, pmesh->bmax);
    head.dataSize = dataSize;
    writeCached(head, data);  // before the mesh links the data in place
    if (!adoptTile(data, dataSize, head.polygons, head.vertices, head.bmin, head.bmax)) return false;
    buildMs_ = elapsedMs(started);
    return true;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 halfExtents) const {
    if (!impl_) return std::nullopt;
    const float pos[3] = {p.x, p.y, p.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(pos, ext, &impl_->filter, &ref, nearest)) || !ref)
        return std::nullopt;
    return Vec3{nearest[0], nearest[1], nearest[2]};
}

std::optional<float> NavMesh::pathLength(Vec3 from, Vec3 to, Vec3 halfExtents) const {
    if (!impl_) return std::nullopt;
    const dtNavMeshQuery& q = *impl_->query;
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(a, ext, &impl_->filter, &startRef, start)) || !startRef) return std::nullopt;
    if (dtStatusFailed(q.findNearestPoly(b, ext, &impl_->filter, &endRef, end)) || !endRef) return std::nullopt;
    dtPolyRef path[kMaxPath];
    int npath = 0;
    const dtStatus st = q.findPath(startRef, endRef, start, end, &impl_->filter, path, &npath, kMaxPath);
    if (dtStatusFailed(st) || npath == 0 || path[npath - 1] != endRef) return std::nullopt;
    float straight[kMaxPath * 3];
    int nstraight = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, path, npath, straight, nullptr, nullptr, &nstraight, kMaxPath)))
        return std::nullopt;
    float length = 0;
    for (int i = 1; i < nstraight; ++i) length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return length;
}

}  // namespace curbside
