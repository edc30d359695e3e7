#pragma once
// A navigation mesh for car-sized agents, built from triangle soup in one tile.
// One tile covers a whole town: at 0.3 m cells a 200 m x 200 m level is about
// 670 x 670 cells, which builds in well under a second and stays far inside a
// tile's vertex limit; a failed build says why instead of leaving a half mesh.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/nav/NavGeometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace curbside {

struct NavBuildSettings {
    float cellSize = 0.3f;              ///< horizontal voxel size (m)
    float cellHeight = 0.1f;            ///< vertical voxel size (m)
    float agentRadius = 1.0f;           ///< kept clear of every edge (m)
    float agentHeight = 1.5f;           ///< headroom needed (m)
    float agentMaxClimb = 0.3f;         ///< step that can still be driven over (m)
    float agentMaxSlope = 30.0f;        ///< steepest drivable slope (degrees)
    float regionMinSize = 8.0f;         ///< islands smaller than this squared are dropped (cells)
    float regionMergeSize = 20.0f;      ///< regions smaller than this squared merge into neighbours (cells)
    float edgeMaxLength = 12.0f;        ///< longest outline edge (m)
    float edgeMaxError = 1.3f;          ///< outline deviation from the voxel border (cells)
    float detailSampleDistance = 6.0f;  ///< height sampling step of the detail mesh (cells)
    float detailSampleMaxError = 1.0f;  ///< height error allowed in the detail mesh (cell heights)
    int maxGridCells = 4096 * 4096;     ///< refuses areas that would need more cells than this
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    /// Replaces this mesh. On failure the mesh is empty and `lastError` says why.
    /// With a cache folder set, a mesh built before from the same geometry and
    /// settings is read back from it (the very data the build made) instead of built again.
    bool build(const NavGeometry& geometry, const NavBuildSettings& settings = {});
    /// Where built meshes are kept between runs; empty: nowhere.
    static void setCacheFolder(std::filesystem::path folder);
    static const std::filesystem::path& cacheFolder();
    /// Takes the mesh from the bytes of a cache file, checked as a file found
    /// in the cache folder is (all but the input it was made for); false with
    /// `lastError` when refused. The fuzz target and tests come in here.
    bool loadCacheFile(const std::vector<unsigned char>& file);
    /// Gives cache-file bytes the length field and checksum their contents
    /// call for, as anyone could: what is left to stop a crafted file is the
    /// check of the tile itself.
    static void sealCacheFile(std::vector<unsigned char>& file);
    /// Whether the last successful build came from the cache folder.
    bool fromCache() const { return fromCache_; }
    void clear();

    bool built() const;
    const std::string& lastError() const { return lastError_; }
    const NavBuildSettings& settings() const { return settings_; }
    int polygonCount() const;
    int vertexCount() const;
    float buildMilliseconds() const { return buildMs_; }
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

    /// The closest point of the mesh inside the box of `halfExtents` around `p`.
    std::optional<Vec3> nearestPoint(Vec3 p, Vec3 halfExtents) const;
    /// Length of the shortest drivable path between the mesh points nearest to
    /// `from` and `to`; empty when either is off the mesh or no path joins them.
    std::optional<float> pathLength(Vec3 from, Vec3 to, Vec3 halfExtents) const;

    // For the navigation system; null while nothing is built.
    dtNavMesh* detourMesh() const;
    dtNavMeshQuery* detourQuery() const;

private:
    bool adoptTile(unsigned char* data, int dataSize, int polygons, int vertices, const float* bmin, const float* bmax);
    bool adoptCached(uint64_t keyA, uint64_t keyB);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    NavBuildSettings settings_;
    std::string lastError_;
    float buildMs_ = 0;
    bool fromCache_ = false;
};

}  // namespace curbside
