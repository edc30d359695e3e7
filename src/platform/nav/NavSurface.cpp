/*
 * Adds one surface's triangles to the shared geometry in world space, either as the eight corners
 * of a box or as a copy of its mesh with the indices moved past what is already there.
 */
#include "platform/nav/NavSurface.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace curbside {

void NavSurface::appendTo(NavGeometry& out) const {
    const Transform& t = transform();
    if (shape == Shape::Box) {
        const Vec3 h = size * 0.5f;
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 gives +x, -y, +z.
            const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
            corners[i] = t.transformPoint(center + local);
        }
        out.addBoxCorners(corners);
        return;
    }
    // Read before any vertex is added: with 100 already there, the mesh's index 2 becomes 102.
    const int base = static_cast<int>(out.vertices.size());
    out.vertices.reserve(out.vertices.size() + mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) out.vertices.push_back(t.transformPoint(v));
    // A mirroring scale turns every triangle over; swap two corners to keep them facing up.
    const Vec3 s = t.lossyScale();
    const bool mirrored = s.x * s.y * s.z < 0;
    // A stray tail is dropped, 8 indices counting as 6, since checkInput refuses a total that is
    // not a multiple of 3.
    const size_t n = mesh.indices.size() - mesh.indices.size() % 3;
    int skipped = 0;
    for (size_t i = 0; i < n; i += 3) {
        const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const int nv = static_cast<int>(mesh.vertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
            // Offset into the shared soup, a bad index would pick another surface's corner.
            ++skipped;
            continue;
        }
        out.indices.push_back(base + a);
        out.indices.push_back(base + (mirrored ? c : b));
        out.indices.push_back(base + (mirrored ? b : c));
    }
    if (skipped > 0)
        Log::warning("NavSurface on '" + gameObject().name + "': skipped " + std::to_string(skipped) +
                     " triangles with indices outside its mesh");
}

}  // namespace curbside
