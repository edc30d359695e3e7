#pragma once
// A 4x4 matrix for the renderer, column-major as GL expects. Projections are
// left-handed: the camera looks along +z with +x to the right of the screen,
// and clip-space depth runs -1 (near) to 1 (far).
#include "platform/math/Math.h"

namespace curbside {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< m[col * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scale(Vec3 s);
    /// Translation * rotation * scale, the order a transform applies them in reverse.
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    /// The world-to-view matrix of an eye at `position` with orientation `rotation`.
    static Mat4 view(Vec3 position, Quat rotation);
    /// Vertical field of view in degrees.
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    /// Box from left/right, bottom/top, near/far in view space.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    /// Point with the perspective divide.
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    Mat4 inverse() const;
    Mat4 transposed() const;
};

}  // namespace curbside
