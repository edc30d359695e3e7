#pragma once
// The stages of a navigation mesh build, for NavMesh.cpp alone: the checks
// of its input, then Recast's stages from triangles to a packed Detour tile.
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace curbside::navbuild {

/// The polygon flag every drivable polygon carries (and queries ask for).
constexpr unsigned short kDrivableFlag = 1;

/// A tile as Detour's packer made it, with what the build says of it. `data`
/// comes from dtAlloc; whoever takes it frees it.
struct PackedTile {
    unsigned char* data = nullptr;
    int dataSize = 0;
    int polygons = 0, vertices = 0;
    float bmin[3]{}, bmax[3]{};
};

/// Bad data must give a reason (in `why`) and never reach Recast; sound input
/// comes back as `verts`, three floats a vertex as Recast takes them.
bool checkInput(const NavGeometry& geometry, const NavBuildSettings& s, std::vector<float>& verts, std::string& why);
/// Runs the stages over sound input: rasterise, filter and compact, regions,
/// contours, polygons, detail mesh, and packs the tile. False with `why`
/// naming the stage that failed.
bool buildTile(const std::vector<float>& verts, const std::vector<int>& indices, const NavBuildSettings& s,
               PackedTile& out, std::string& why);

}  // namespace curbside::navbuild
