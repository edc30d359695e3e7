/*
 * Holds the longer quaternion routines: building a rotation from a direction, blending, stepping
 * and measuring between rotations, and reading Euler angles back. rotateTowards measures with
 * angle and then moves with slerp. slerp takes its inputs as unit length, whereas angle normalises
 * its own.
 */
#include "platform/math/Math.h"

namespace curbside {

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return {};
    Vec3 r = Vec3::cross(up, f);
    // Looking straight up with the default up vector gives r = (-1, 0, 0) here.
    if (r.sqrLength() < 1e-12f) r = Vec3::cross(Vec3::forward(), f);  // forward parallel to up
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Columns of the rotation matrix are right, up, forward.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component known to be well away from zero. A half turn
    // about y has the diagonal -1, 1, -1, so the trace is -1, the m11 branch gives s = 4, and q is
    // (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near d = 1 the sine below tends to zero, and rounding past 1 would make acos NaN, so close
    // rotations blend linearly.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::angle(Quat a, Quat b) {
    // The absolute value makes q and -q count as the same rotation.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float ang = angle(from, to);
    // Avoids dividing by a zero angle.
    if (ang < 1e-4f) return to;
    return slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    Quat q = normalized();
    float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinx) > 0.99999f) {
        // Gimbal lock: put everything into the heading.
        ex = std::copysign(90.0f, sinx);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    // A pitch of -10 comes out as 350.
    return {maths::wrap360(ex), maths::wrap360(ey), maths::wrap360(ez)};
}

}  // namespace curbside
