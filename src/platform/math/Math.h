#pragma once
// Small value types in the game's world conventions: metres, y up, a heading
// of 0 faces +z and grows toward +x (left-handed), angles in degrees.
#include <algorithm>
#include <cmath>

namespace curbside {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Left-handed: cross(up, forward) == right.
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    /// Linear interpolation with t clamped to 0..1.
    static Vec3 lerp(Vec3 a, Vec3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    static Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    /// Moves from `current` toward `target` by at most `maxStep`, never past it.
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
        Vec3 d = target - current;
        float dist = d.length();
        if (dist <= maxStep || dist < 1e-9f) return target;
        return current + d / dist * maxStep;
    }
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }

    /// Rotation of `degrees` about `axis`; a positive angle about +y turns +z toward +x.
    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    /// Euler angles in degrees, applied about z, then x, then y (roll, pitch, heading).
    /// Gives exactly angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward),
    /// bit for bit, without the sine and cosine of an angle that is zero (most
    /// calls turn about one axis only).
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        const HalfTurn hy(yDeg), hx(xDeg), hz(zDeg);
        // The axis components angleAxis multiplies by zero stay multiplied: 0 * -s is -0.
        const Quat qy{0.0f * hy.s, hy.s, 0.0f * hy.s, hy.c};
        const Quat qx{hx.s, 0.0f * hx.s, 0.0f * hx.s, hx.c};
        const Quat qz{0.0f * hz.s, 0.0f * hz.s, hz.s, hz.c};
        return qy * qx * qz;
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    /// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat slerp(Quat a, Quat b, float t);
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);
    static float angle(Quat a, Quat b);
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    /// Euler angles in degrees, each in [0, 360), the inverse of `euler`.
    Vec3 eulerAngles() const;
    constexpr bool operator==(const Quat&) const = default;

private:
    /// Sine and cosine of half an angle in degrees, as angleAxis takes them.
    struct HalfTurn {
        float s, c;
        explicit HalfTurn(float degrees) {
            const float h = degrees * kDeg2Rad * 0.5f;
            // sin(+-0) is +-0 and cos(+-0) is 1, exactly.
            if (h == 0.0f) {
                s = h;
                c = 1.0f;
            } else {
                s = std::sin(h);
                c = std::cos(h);
            }
        }
    };
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black(float a = 1.0f) { return {0, 0, 0, a}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
};

namespace maths {
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float moveTowards(float c, float t, float maxStep) {
    if (std::fabs(t - c) <= maxStep) return t;
    return c + (t > c ? maxStep : -maxStep);
}
/// Wraps an angle in degrees into [0, 360).
inline float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
/// Shortest signed difference b - a in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
    float d = wrap360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace maths

}  // namespace curbside
