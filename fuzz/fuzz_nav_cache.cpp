// The navigation-mesh cache reader: the bytes of a cache file, their length
// field and checksum fixed up as anyone crafting one would, go through the
// checks and, when accepted, into the mesh and a few queries across it (the
// queries follow the tile's indices).
#include <vector>

#include "FuzzSupport.h"
#include "platform/nav/NavMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace curbside;
    fuzz::quietLog();
    std::vector<unsigned char> file(data, data + size);
    NavMesh::sealCacheFile(file);
    NavMesh mesh;
    if (!mesh.loadCacheFile(file)) return 0;
    const Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    const Vec3 ext{4, 4, 4};
    for (float t : {0.1f, 0.5f, 0.9f}) {
        const Vec3 p{lo.x + (hi.x - lo.x) * t, (lo.y + hi.y) * 0.5f, lo.z + (hi.z - lo.z) * t};
        (void)mesh.nearestPoint(p, ext);
        (void)mesh.pathLength(lo, p, {hi.x - lo.x, hi.y - lo.y + 1, hi.z - lo.z});
    }
    return 0;
}
