/*
 * Turns a soup of triangles into one packed Detour tile. checkInput vets the settings, indices and
 * coordinates and flattens the vertices; buildTile relies on that and does not repeat the checks.
 * It converts the settings to Recast's units, then runs TileBuilder's stages in a fixed order,
 * each reading what earlier ones left in the builder's members. The first stage to fail ends the
 * run, and its reason travels back through `why`.
 */
#include "platform/nav/NavMeshStages.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace curbside::navbuild {

namespace {

constexpr int kVertsPerPoly = 6;

// Recast reports what went wrong only through its context; keep the last error.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    // The text is copied because Recast's buffer does not outlive the call. The error is not
    // cleared between stages.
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

// Recast's settings from ours, over the bounds of the vertices; false with
// `why` when the grid would have no area or be too large for one tile.
bool configure(const std::vector<float>& verts, const NavBuildSettings& s, rcConfig& cfg, std::string& why) {
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Lengths become whole cells, rounded against the agent: height and radius go up, climb goes
    // down. With ch 0.2, a height of 1.5 is 7.5 cells and becomes 8, while a climb of 0.5 is 2.5
    // cells and becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Zero turns height sampling off; from 0.9 up the setting counts cells, so 6 with cells of 0.3
    // samples every 1.8 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // Reads the first vertex unasked, so `verts` must not be empty. Vertices that no triangle uses
    // stretch the bounds as well.
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
    // Headroom above the highest surface so spans on top keep their clearance.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) {
        why = "the surfaces have no area";
        return false;
    }
    // Widened before multiplying, since 70000 x 70000 cells would overflow an int.
    if (static_cast<long long>(cfg.width) * cfg.height > s.maxGridCells) {
        why = "area of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
            " cells is too large for one tile; raise the cell size";
        return false;
    }
    return true;
}

// One build's stages in order, each taking the product of the one before
// and freeing what no later stage needs; a failed stage leaves `why`.
class TileBuilder {
public:
    // Keeps references, not copies: the config, settings and both arrays must outlive the builder.
    TileBuilder(const rcConfig& cfg, const NavBuildSettings& s, const std::vector<float>& verts,
                const std::vector<int>& indices)
        : cfg_(cfg),
          s_(s),
          verts_(verts),
          indices_(indices),
          nv_(static_cast<int>(verts.size() / 3)),
          nt_(static_cast<int>(indices.size() / 3)) {}

    bool rasterise();
    bool filterAndCompact();
    bool regions();
    bool contours();
    bool polygons();
    bool detail();
    bool pack(PackedTile& out);

    std::string why;

private:
    bool fail(std::string what) {
        why = std::move(what);
        return false;
    }
    bool recastFail(const char* step) {
        std::string what = std::string(step) + " failed";
        if (!ctx_.lastError.empty()) what += " (" + ctx_.lastError + ")";
        return fail(what);
    }

    const rcConfig& cfg_;
    const NavBuildSettings& s_;
    const std::vector<float>& verts_;
    const std::vector<int>& indices_;
    const int nv_, nt_;
    BuildContext ctx_;
    // Each product is null until its stage has run. The height field is freed after compacting,
    // the compact field and contours after the detail mesh; the two meshes stay, as pack reads
    // both.
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid_;
    std::unique_ptr<rcCompactHeightfield, CompactFree> chf_;
    std::unique_ptr<rcContourSet, ContoursFree> cset_;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh_;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh_;
};

// The triangles that face up, as spans of a height field.
bool TileBuilder::rasterise() {
    solid_.reset(rcAllocHeightfield());
    if (!solid_ ||
        !rcCreateHeightfield(&ctx_, *solid_, cfg_.width, cfg_.height, cfg_.bmin, cfg_.bmax, cfg_.cs, cfg_.ch))
        return recastFail("creating the height field");
    // Every triangle starts as RC_NULL_AREA, and the marking raises only those within the slope
    // limit. The others are still rasterised, as solid that can block but not carry.
    std::vector<unsigned char> areas(static_cast<size_t>(nt_), 0);
    rcMarkWalkableTriangles(&ctx_, cfg_.walkableSlopeAngle, verts_.data(), nv_, indices_.data(), nt_, areas.data());
    bool anyWalkable = false;
    for (unsigned char a : areas) anyWalkable = anyWalkable || a != RC_NULL_AREA;
    // Winding counts as well as slope: a (0,0,0), b (0,0,1), c (1,0,0) gives the cross product
    // (0,1,0) and faces up; swapping b and c turns it down. Caught later, this would show only as
    // missing contours.
    if (!anyWalkable)
        return fail("no triangle faces up within " + std::to_string(static_cast<int>(s_.agentMaxSlope)) +
                    " degrees of level (a triangle a, b, c faces up when cross(b - a, c - a) points up)");
    if (!rcRasterizeTriangles(&ctx_, verts_.data(), nv_, indices_.data(), areas.data(), nt_, *solid_,
                              cfg_.walkableClimb))
        return recastFail("rasterising the triangles");
    return true;
}

// Spans a car cannot stand on or fit under are dropped; the rest compacted.
bool TileBuilder::filterAndCompact() {
    // The order matters: the first filter makes low obstacles within the climb walkable again, and
    // the ledge filter must have the last word over the spans it restored.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg_.walkableClimb, *solid_);
    rcFilterLedgeSpans(&ctx_, cfg_.walkableHeight, cfg_.walkableClimb, *solid_);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg_.walkableHeight, *solid_);

    chf_.reset(rcAllocCompactHeightfield());
    if (!chf_ || !rcBuildCompactHeightfield(&ctx_, cfg_.walkableHeight, cfg_.walkableClimb, *solid_, *chf_))
        return recastFail("compacting the height field");
    solid_.reset();
    return true;
}

// The agent's radius kept clear of the edges, then the area cut into regions.
bool TileBuilder::regions() {
    // Erosion changes the areas in place, so it has to precede the distance field, from which the
    // regions are then grown.
    if (!rcErodeWalkableArea(&ctx_, cfg_.walkableRadius, *chf_)) return recastFail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx_, *chf_)) return recastFail("building the distance field");
    if (!rcBuildRegions(&ctx_, *chf_, 0, cfg_.minRegionArea, cfg_.mergeRegionArea))
        return recastFail("building regions");
    return true;
}

bool TileBuilder::contours() {
    cset_.reset(rcAllocContourSet());
    if (!cset_ || !rcBuildContours(&ctx_, *chf_, cfg_.maxSimplificationError, cfg_.maxEdgeLen, *cset_))
        return recastFail("tracing contours");
    // Recast counts an empty set as success, so it is tested here. A strip 3 m wide with a radius
    // of 1.6 m loses 3.2 m and leaves nothing.
    if (cset_->nconts == 0)
        return fail("no drivable area is left once " + std::to_string(s_.agentRadius) +
                    " m is kept clear of the edges (surfaces too narrow or too steep)");
    return true;
}

bool TileBuilder::polygons() {
    pmesh_.reset(rcAllocPolyMesh());
    if (!pmesh_ || !rcBuildPolyMesh(&ctx_, *cset_, cfg_.maxVertsPerPoly, *pmesh_))
        return recastFail("building polygons");
    return true;
}

// Heights sampled over each polygon; then every walkable polygon is flagged drivable.
bool TileBuilder::detail() {
    dmesh_.reset(rcAllocPolyMeshDetail());
    if (!dmesh_ ||
        !rcBuildPolyMeshDetail(&ctx_, *pmesh_, *chf_, cfg_.detailSampleDist, cfg_.detailSampleMaxError, *dmesh_))
        return recastFail("building the detail mesh");
    chf_.reset();
    cset_.reset();
    if (pmesh_->npolys == 0) return fail("no drivable polygons were produced");
    if (pmesh_->nverts >= 0xffff)
        return fail(std::to_string(pmesh_->nverts) + " vertices are too many for one tile; raise the cell size");

    // Recast leaves the flags zero, and a Detour filter accepts a polygon only if the two share a
    // flag, so queries would pass over an unflagged polygon.
    for (int i = 0; i < pmesh_->npolys; ++i) {
        if (pmesh_->areas[i] == RC_WALKABLE_AREA) pmesh_->flags[i] = kDrivableFlag;
    }
    return true;
}

// The polygons and their detail in Detour's packed form.
bool TileBuilder::pack(PackedTile& out) {
    const rcPolyMesh& pm = *pmesh_;
    const rcPolyMeshDetail& dm = *dmesh_;
    // The params borrow the meshes' arrays, so both meshes must stay alive until the packer has
    // copied them. Zeroing the rest leaves the tile without off-mesh connections, which
    // tileDataSound in NavMeshCache.cpp insists on.
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // World units from the settings, not the cell counts in `cfg_`.
    params.walkableHeight = s_.agentHeight;
    params.walkableRadius = s_.agentRadius;
    params.walkableClimb = s_.agentMaxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg_.cs;
    params.ch = cfg_.ch;
    params.buildBvTree = true;

    if (!dtCreateNavMeshData(&params, &out.data, &out.dataSize)) return fail("packing the mesh data failed");
    out.polygons = pm.npolys;
    out.vertices = pm.nverts;
    rcVcopy(out.bmin, pm.bmin);
    rcVcopy(out.bmax, pm.bmax);
    return true;
}

}  // namespace

bool checkInput(const NavGeometry& geometry, const NavBuildSettings& s, std::vector<float>& verts, std::string& why) {
    auto fail = [&](std::string what) {
        why = std::move(what);
        return false;
    };
    // Written as negated comparisons so that NaN is refused: NaN > 0 is false, but so is NaN <= 0,
    // and a test written that way would let it through.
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
    verts.assign(static_cast<size_t>(nv) * 3, 0.0f);
    for (int i = 0; i < nv; ++i) {
        const Vec3& p = geometry.vertices[static_cast<size_t>(i)];
        // One infinite or NaN coordinate would spoil the bounds and with them the grid size. A
        // failure here leaves `verts` partly filled, so use it only when the result is true.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail("vertex " + std::to_string(i) + " is not a finite number");
        verts[static_cast<size_t>(i) * 3 + 0] = p.x;
        verts[static_cast<size_t>(i) * 3 + 1] = p.y;
        verts[static_cast<size_t>(i) * 3 + 2] = p.z;
    }
    return true;
}

bool buildTile(const std::vector<float>& verts, const std::vector<int>& indices, const NavBuildSettings& s,
               PackedTile& out, std::string& why) {
    rcConfig cfg{};
    if (!configure(verts, s, cfg, why)) return false;
    TileBuilder b(cfg, s, verts, indices);
    // The && chain stops at the first failure, so no stage runs on a missing product.
    const bool built = b.rasterise() && b.filterAndCompact() && b.regions() && b.contours() && b.polygons() &&
        b.detail() && b.pack(out);
    if (!built) why = b.why;
    return built;
}

}  // namespace curbside::navbuild
