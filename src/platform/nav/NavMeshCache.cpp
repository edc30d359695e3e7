// The cache of built meshes: where the files are, what they are keyed by,
// and the checks a file passes before the mesh sees a byte of its tile.
#include "platform/nav/NavMeshCache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"

namespace curbside::navcache {

namespace {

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

uint64_t checksum(const CacheHeader& head, const unsigned char* data) {
    InputHash h;
    h.value(head);
    h.bytes(data, static_cast<size_t>(head.dataSize));
    return h.a;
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

}  // namespace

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

}  // namespace curbside::navcache

namespace curbside {

using navcache::CacheHeader;

void NavMesh::setCacheFolder(std::filesystem::path folder) { navcache::cacheFolderStore() = std::move(folder); }
const std::filesystem::path& NavMesh::cacheFolder() { return navcache::cacheFolderStore(); }

void NavMesh::sealCacheFile(std::vector<unsigned char>& file) {
    if (file.size() < sizeof(CacheHeader) + sizeof(uint64_t)) return;
    CacheHeader head;
    std::memcpy(&head, file.data(), sizeof head);
    const size_t dataSize = file.size() - sizeof head - sizeof(uint64_t);
    if (dataSize > size_t(std::numeric_limits<int32_t>::max())) return;
    head.dataSize = int32_t(dataSize);
    std::memcpy(file.data(), &head, sizeof head);
    const uint64_t sum = navcache::checksum(head, file.data() + sizeof head);
    std::memcpy(file.data() + sizeof head + dataSize, &sum, sizeof sum);
}

}  // namespace curbside
