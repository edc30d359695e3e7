/*
 * Holds a one-tile Detour mesh together with the query object that searches it. A mesh comes from
 * a fresh build, from the cache folder or from the bytes of a cache file, and all three routes end
 * in adoptTile, the one place that sets impl_. A non-null impl_ therefore means that mesh, query
 * and filter are ready, and the accessors and searches test just that. Building drops the old mesh
 * first, so a failure leaves none, with the reason in lastError_.
 */
#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshStages.h"

namespace curbside {

namespace {

// Size of the node pool a path search may use.
constexpr int kQueryNodes = 2048;
// Most polygons in a path, and most corners in its straightened form. A route that needs more
// polygons does not reach its end polygon and counts as no path.
constexpr int kMaxPath = 256;

// Detour allocates through its own hooks, so its objects go back through its matching free
// functions, not delete.
struct NavMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

float elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

using navbuild::kDrivableFlag;
using navcache::CacheHeader;

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
    // Declared after the mesh so that it is destroyed first: the query keeps a pointer to the
    // mesh.
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;
    int polygons = 0;
    int vertices = 0;
    float bmin[3]{}, bmax[3]{};
};

// Defaulted here, not in the header, because unique_ptr needs the complete Impl to destroy it.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// Settings, last error and the cache flag keep their values.
void NavMesh::clear() {
    impl_.reset();
    buildMs_ = 0;
}

bool NavMesh::built() const { return impl_ != nullptr; }
int NavMesh::polygonCount() const { return impl_ ? impl_->polygons : 0; }
int NavMesh::vertexCount() const { return impl_ ? impl_->vertices : 0; }
Vec3 NavMesh::boundsMin() const { return impl_ ? Vec3{impl_->bmin[0], impl_->bmin[1], impl_->bmin[2]} : Vec3{}; }
Vec3 NavMesh::boundsMax() const { return impl_ ? Vec3{impl_->bmax[0], impl_->bmax[1], impl_->bmax[2]} : Vec3{}; }
// Both raw pointers stay owned by impl_ and dangle after the next build, load or clear.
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
    // Filled locally and moved into impl_ at the very end, so no caller sees a mesh without its
    // query.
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
    // No dtFree on this failure: the mesh owns the data by now and frees it when the local impl
    // goes out of scope.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kQueryNodes)))
        return fail("setting up mesh queries failed");
    // Searches see only polygons that carry the drivable flag.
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
    if (!navcache::parseCacheFile(file, head, lastError_)) return false;
    // The mesh keeps using this buffer and later releases it with dtFree, so the bytes are copied
    // into Detour's own memory; the vector's storage would not do.
    auto* data = static_cast<unsigned char*>(dtAlloc(size_t(head.dataSize), DT_ALLOC_PERM));
    if (!data) {
        lastError_ = "out of memory for the mesh";
        return false;
    }
    std::memcpy(data, file.data() + sizeof head, size_t(head.dataSize));
    fromCache_ = adoptTile(data, head.dataSize, head.polygons, head.vertices, head.bmin, head.bmax);
    return fromCache_;
}

// A mesh built before from the input of `key`, read back from the cache
// folder; a cached copy the mesh refuses leaves no error: it is built afresh.
bool NavMesh::adoptCached(uint64_t keyA, uint64_t keyB) {
    CacheHeader head;
    std::vector<unsigned char> bytes;
    if (!navcache::readCached({keyA, keyB}, head, bytes)) return false;
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bytes.data(), bytes.size());
    if (adoptTile(data, head.dataSize, head.polygons, head.vertices, head.bmin, head.bmax)) return true;
    lastError_.clear();
    return false;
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

    std::string why;
    std::vector<float> verts;
    if (!navbuild::checkInput(geometry, s, verts, why)) return fail(why);

    fromCache_ = false;
    // Derived from the checked vertices, the geometry and the settings, so that a change to the
    // input leads to a different cache entry.
    const auto key = navcache::inputKey(verts, geometry, s);
    if (adoptCached(key.first, key.second)) {
        // Covers the input check and the cache read as well; after a failed build the time stays
        // 0.
        buildMs_ = elapsedMs(started);
        fromCache_ = true;
        return true;
    }

    navbuild::PackedTile tile;
    if (!navbuild::buildTile(verts, geometry.indices, s, tile, why)) return fail(why);
    CacheHeader head{.keyA = key.first,
                     .keyB = key.second,
                     .polygons = tile.polygons,
                     .vertices = tile.vertices,
                     .dataSize = tile.dataSize};
    rcVcopy(head.bmin, tile.bmin);
    rcVcopy(head.bmax, tile.bmax);
    navcache::writeCached(head, tile.data);  // before the mesh links the data in place
    // adoptTile has already set lastError_ and disposed of the tile data, so there is nothing left
    // to do on failure.
    if (!adoptTile(tile.data, tile.dataSize, head.polygons, head.vertices, head.bmin, head.bmax)) return false;
    buildMs_ = elapsedMs(started);
    return true;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 halfExtents) const {
    if (!impl_) return std::nullopt;
    const float pos[3] = {p.x, p.y, p.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing in the box is not an error to Detour: it reports success with a zero
    // reference, so both are tested.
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
    // When the goal cannot be reached, findPath still succeeds with a partial path to the polygon
    // nearest it. Comparing the last polygon rejects that, and npath is tested first so the index
    // cannot be -1.
    if (dtStatusFailed(st) || npath == 0 || path[npath - 1] != endRef) return std::nullopt;
    float straight[kMaxPath * 3];
    int nstraight = 0;
    // Pulls the polygon corridor taut into corner points. The two nulls skip the per-corner flags
    // and polygon references, which are not needed for a length.
    if (dtStatusFailed(q.findStraightPath(start, end, path, npath, straight, nullptr, nullptr, &nstraight, kMaxPath)))
        return std::nullopt;
    float length = 0;
    // Sums the legs between corners: (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11. The gaps from the
    // given points to the mesh are not counted, and two points that snap to the same place give 0.
    for (int i = 1; i < nstraight; ++i) length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return length;
}

}  // namespace curbside
