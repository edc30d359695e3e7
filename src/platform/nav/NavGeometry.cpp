/*
 * Collects triangles, boxes and other soups into one vertex list and one index list. Indices are
 * absolute, so each method notes the vertex count before it adds its own.
 */
#include "platform/nav/NavGeometry.h"

namespace curbside {

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void NavGeometry::addBox(Vec3 center, Vec3 size, Quat rotation) {
    const Vec3 h = size * 0.5f;
    Vec3 corners[8];
    // Bits 0, 1 and 2 of i pick the sign on x, y and z, so corner 5 is (+, -, +). kFaces below
    // relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners[i] = center + rotation * local;
    }
    addBoxCorners(corners);
}

void NavGeometry::addBoxCorners(const Vec3 (&c)[8]) {
    Vec3 mid{};
    for (const Vec3& p : c) mid += p;
    mid = mid / 8.0f;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), std::begin(c), std::end(c));
    // Faces as corner quads; each is checked against the outward direction so
    // that a mirrored or scaled box still faces out.
    static constexpr int kFaces[6][4] = {
        {0, 2, 3, 1}, {4, 5, 7, 6},  // -z, +z
        {0, 4, 6, 2}, {1, 3, 7, 5},  // -x, +x
        {0, 1, 5, 4}, {2, 6, 7, 3},  // -y, +y
    };
    for (const auto& f : kFaces) {
        const Vec3 a = c[f[0]], b = c[f[1]], d = c[f[2]];
        const Vec3 faceMid = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
        // The face normal must point away from the box's centre. For half extents of 1, the -z
        // face has normal (0, 0, -4) and offset (0, 0, -1); their dot product is 4, so the order
        // stands. Mirrored corners make it negative, and the other branch swaps two corners of
        // both triangles.
        const bool out = Vec3::dot(Vec3::cross(b - a, d - a), faceMid - mid) >= 0;
        const int q[4] = {f[0], f[1], f[2], f[3]};
        if (out) {
            indices.insert(indices.end(),
                           {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
        } else {
            indices.insert(indices.end(),
                           {base + q[0], base + q[2], base + q[1], base + q[0], base + q[3], base + q[2]});
        }
    }
}

void NavGeometry::append(const NavGeometry& other) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    // Shifted past the vertices already here: with 8 present, index 2 of the other soup becomes
    // 10.
    for (int i : other.indices) indices.push_back(base + i);
}

}  // namespace curbside
