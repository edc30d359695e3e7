/*
 * Generates the meshes of simple shapes, roads, buildings, cars and people in code, and assembles
 * the car and person objects from them. A shape function hands its sizes and a build lambda to
 * cachedMesh(), which looks up the exact float bits, then a rounded text key, and runs the lambda
 * if both miss. The lambda fills a Builder and finish() copies the result into a Mesh. Meshes and
 * materials are therefore shared between objects, and changing one changes it for all its users.
 * The caches have no lock, so calls belong on one thread.
 */
#include "platform/render/MeshKit.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace curbside {

namespace {

// Vertex colours: alpha 1 takes the material colour, alpha 0 keeps its own.
constexpr Color kTint{1, 1, 1, 1};
Color own(float r, float g, float b) { return {r, g, b, 0}; }
Color tinted(float r, float g, float b) { return {r, g, b, 1}; }

/// Builds triangle lists. Every triangle is wound so that, seen from the side
/// its normal points to, it runs clockwise: the front face in our left-handed
/// frame (the renderer culls the other side).
class Builder {
public:
    // Adds a new vertex on every call, without looking for an equal one, so faces meeting at a
    // corner can keep different normals there.
    uint32_t vert(Vec3 p, Vec3 n, Color c) {
        v_.push_back({p, n.normalized(), c});
        return static_cast<uint32_t>(v_.size() - 1);
    }
    // Settles the winding from the corners' normals, so callers may pass the corners in either
    // order but must give normals on the outer side. For (0,0,0), (1,0,0), (0,0,1) with normals
    // up, the cross product is (0,-1,0); it disagrees with them, so the last two corners are
    // swapped.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 pa = v_[a].position, pb = v_[b].position, pc = v_[c].position;
        Vec3 faceN = Vec3::cross(pb - pa, pc - pa);
        Vec3 want = v_[a].normal + v_[b].normal + v_[c].normal;
        if (Vec3::dot(faceN, want) < 0) std::swap(b, c);
        i_.insert(i_.end(), {a, b, c});
    }
    void flatTri(Vec3 a, Vec3 b, Vec3 c, Vec3 n, Color col) { tri(vert(a, n, col), vert(b, n, col), vert(c, n, col)); }
    /// a, b, c, d go round the quad's edge in either direction.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color col) {
        // Two triangles share the a-c diagonal and these four vertices. Corners given out of ring
        // order would make the halves overlap.
        uint32_t ia = vert(a, n, col), ib = vert(b, n, col), ic = vert(c, n, col), id = vert(d, n, col);
        tri(ia, ib, ic);
        tri(ia, ic, id);
    }
    /// Quad whose normal is worked out from its corners, facing away from `inside`.
    void quadAuto(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Color col) {
        // Three corners determine the normal, so d should lie in their plane and a, b, c must not
        // be in line. The vector from `inside` to the middle of the quad then picks the sign,
        // which requires `inside` to be behind the face.
        Vec3 n = Vec3::cross(b - a, c - a).normalized();
        Vec3 mid = (a + b + c + d) * 0.25f;
        if (Vec3::dot(n, mid - inside) < 0) n = -n;
        quad(a, b, c, d, n, col);
    }
    // Each face has its own four vertices, 24 in total or 20 without the bottom, so the edges stay
    // sharp.
    void box(Vec3 center, Vec3 size, Color col, bool bottom = true) {
        Vec3 h = size * 0.5f;
        auto P = [&](float sx, float sy, float sz) { return center + Vec3{sx * h.x, sy * h.y, sz * h.z}; };
        quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), Vec3::right(), col);
        quad(P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), P(-1, -1, 1), Vec3::left(), col);
        quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), Vec3::up(), col);
        if (bottom) quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), Vec3::down(), col);
        quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), Vec3::forward(), col);
        quad(P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1), Vec3::back(), col);
    }
    /// Cylinder about y through `center`: smooth sides, flat caps.
    void cylinder(Vec3 center, float r, float h, int seg, Color side, Color cap, bool caps = true) {
        // Fewer than three sides would enclose no volume.
        seg = std::max(seg, 3);
        float y0 = center.y - h * 0.5f, y1 = center.y + h * 0.5f;
        for (int s = 0; s < seg; ++s) {
            // Angles start at +z and turn towards +x, as the sine goes into x and the cosine into
            // z.
            float a0 = kPi * 2.0f * static_cast<float>(s) / static_cast<float>(seg);
            float a1 = kPi * 2.0f * static_cast<float>(s + 1) / static_cast<float>(seg);
            Vec3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
            Vec3 p0 = center + n0 * r, p1 = center + n1 * r;
            // Neighbouring sides do not share vertices, but both use the same normal along their
            // common edge, so the shading still runs smoothly around.
            uint32_t b0 = vert({p0.x, y0, p0.z}, n0, side), b1 = vert({p1.x, y0, p1.z}, n1, side);
            uint32_t t0 = vert({p0.x, y1, p0.z}, n0, side), t1 = vert({p1.x, y1, p1.z}, n1, side);
            tri(b0, b1, t1);
            tri(b0, t1, t0);
            if (caps) {
                // Caps are fans from the centre with vertices of their own, since their normals
                // point along y while the sides' point outwards.
                flatTri({center.x, y1, center.z}, {p0.x, y1, p0.z}, {p1.x, y1, p1.z}, Vec3::up(), cap);
                flatTri({center.x, y0, center.z}, {p0.x, y0, p0.z}, {p1.x, y0, p1.z}, Vec3::down(), cap);
            }
        }
    }
    /// Part of a sphere about `center` between latitudes lat0..lat1 (radians, -pi/2..pi/2).
    void sphereBand(Vec3 center, float r, int seg, int rings, float lat0, float lat1, Color col, bool flat) {
        // Splits the band into rings from lat0 to lat1 and each ring into seg cells. Two bands
        // that meet at the same latitude with the same radius and seg line up there.
        for (int j = 0; j < rings; ++j) {
            float la = lat0 + (lat1 - lat0) * static_cast<float>(j) / static_cast<float>(rings);
            float lb = lat0 + (lat1 - lat0) * static_cast<float>(j + 1) / static_cast<float>(rings);
            for (int s = 0; s < seg; ++s) {
                float a0 = kPi * 2.0f * static_cast<float>(s) / static_cast<float>(seg);
                float a1 = kPi * 2.0f * static_cast<float>(s + 1) / static_cast<float>(seg);
                auto dir = [](float lat, float lon) {
                    return Vec3{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
                };
                Vec3 d00 = dir(la, a0), d01 = dir(la, a1), d10 = dir(lb, a0), d11 = dir(lb, a1);
                if (flat) {
                    // One normal for the whole cell gives the faceted look; the smooth branch uses
                    // each corner's own direction instead.
                    Vec3 n = (d00 + d01 + d10 + d11).normalized();
                    if (std::fabs(std::cos(la)) > 1e-4f)
                        flatTri(center + d00 * r, center + d01 * r, center + d11 * r, n, col);
                    if (std::fabs(std::cos(lb)) > 1e-4f)
                        flatTri(center + d00 * r, center + d11 * r, center + d10 * r, n, col);
                    else flatTri(center + d00 * r, center + d01 * r, center + d11 * r, n, col);
                } else {
                    uint32_t i00 = vert(center + d00 * r, d00, col), i01 = vert(center + d01 * r, d01, col);
                    uint32_t i10 = vert(center + d10 * r, d10, col), i11 = vert(center + d11 * r, d11, col);
                    // At a pole two corners of the cell coincide and one of its triangles has no
                    // area, so that one is left out: at la = -pi/2, i00 and i01 are the same
                    // point. The cosine of a float pi/2 is tiny but not exactly zero, hence the
                    // threshold.
                    if (std::fabs(std::cos(la)) > 1e-4f) tri(i00, i01, i11);
                    if (std::fabs(std::cos(lb)) > 1e-4f) tri(i00, i11, i10);
                }
            }
        }
    }
    // Goes through temporary meshes so that Mesh::append moves the points and turns the normals.
    // The index order is kept and tri() is not run again, so m must not mirror, or the front faces
    // would end up inside.
    void append(const Builder& o, const Mat4& m) {
        Mesh tmp;
        tmp.setData(o.v_, o.i_);
        Mesh self;
        self.setData(v_, i_);
        self.append(tmp, m);
        v_ = self.vertices();
        i_ = self.indices();
    }
    // Copies the lists, leaving the builder usable. For cached meshes the name given here is
    // replaced by the cache key.
    std::shared_ptr<Mesh> finish(const std::string& name) const {
        auto m = std::make_shared<Mesh>(name);
        m->setData(v_, i_);
        return m;
    }

private:
    std::vector<Vertex> v_;
    std::vector<uint32_t> i_;
};

// Entries are added and not removed, so a cached mesh lives on after the last object using it has
// gone.
std::map<std::string, std::shared_ptr<Mesh>>& meshCache() {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    return cache;
}

template <class Fn>
std::shared_ptr<Mesh> cached(const std::string& key, Fn build) {
    // Runs `build` on a miss only. Whoever asks first decides the exact sizes for later requests
    // that round to the same key.
    auto& c = meshCache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    auto m = build();
    m->name = key;
    c.emplace(key, m);
    return m;
}

// For example, "box" with 1, 2 and 0.5 becomes "box:1.000:2.000:0.500".
std::string key(const char* kind, std::initializer_list<float> values) {
    std::string k = kind;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, ":%.3f", static_cast<double>(v));
        k += buf;
    }
    return k;
}

// The exact inputs of a cached item. The cache's own key (above, rounded to
// millimetres so near-equal sizes share one mesh) is formatted only the first
// time an exact input is met; a spawn of a car seen before formats nothing.
struct ExactKey {
    // Refers to the caller's characters without copying them, and the key stays in a static map,
    // so the kind must be a string literal or live as long.
    std::string_view kind;
    // Holds at most five values, which the two car meshes use up; a longer list needs a larger
    // array.
    std::array<uint32_t, 5> bits{};
    size_t count = 0;
    ExactKey(std::string_view k, std::initializer_list<float> values) : kind(k) {
        // Comparing bits instead of floats keeps the map's ordering valid even for NaN. It also
        // makes 0.0 and -0.0 different keys here.
        for (float v : values) std::memcpy(&bits[count++], &v, sizeof v);
    }
    // Spelled out: the browser build's C++ library has no <=> for string_view or array.
    bool operator<(const ExactKey& o) const { return std::tie(kind, bits, count) < std::tie(o.kind, o.bits, o.count); }
};

template <class T, class Fn>
std::shared_ptr<T> memo(const char* kind, std::initializer_list<float> values, Fn byKey) {
    // Each combination of T and Fn has its own map, and since every lambda has its own type, each
    // shape ends up with a separate one.
    static std::map<ExactKey, std::shared_ptr<T>> exact;
    ExactKey k(kind, values);
    auto it = exact.find(k);
    if (it != exact.end()) return it->second;
    // A miss falls back on the rounded key: 1.0001 and 1.0002 are two entries here, but both
    // format as 1.000 and point to the same object.
    std::shared_ptr<T> found = byKey(key(kind, values));
    exact.emplace(k, found);
    return found;
}

template <class Fn>
std::shared_ptr<Mesh> cachedMesh(const char* kind, std::initializer_list<float> values, Fn build) {
    // Capturing by reference is enough, because memo() calls the lambda before it returns and does
    // not keep it.
    return memo<Mesh>(kind, values, [&](const std::string& k) { return cached(k, build); });
}

}  // namespace

std::shared_ptr<Mesh> MeshKit::box(Vec3 size) {
    return cachedMesh("box", {size.x, size.y, size.z}, [&] {
        Builder b;
        b.box({}, size, kTint);
        return b.finish("box");
    });
}

// The key uses the segment count as given, before the builder raises it to 3, so counts of 2 and 3
// produce two identical meshes.
std::shared_ptr<Mesh> MeshKit::cylinder(float radius, float height, int segments) {
    return cachedMesh("cylinder", {radius, height, static_cast<float>(segments)}, [&] {
        Builder b;
        b.cylinder({}, radius, height, segments, kTint, kTint);
        return b.finish("cylinder");
    });
}

std::shared_ptr<Mesh> MeshKit::capsule(float radius, float height, int segments) {
    return cachedMesh("capsule", {radius, height, static_cast<float>(segments)}, [&] {
        Builder b;
        // The height includes both round ends: radius 0.055 and height 0.34 leave a straight part
        // of 0.23. When the height is less than twice the radius this is 0 and the shape becomes a
        // sphere of that radius, taller than requested.
        float body = std::max(0.0f, height - 2 * radius);
        int rings = std::max(2, segments / 4);
        // No caps, since the half spheres below close both ends.
        b.cylinder({}, radius, body, segments, kTint, kTint, false);
        b.sphereBand({0, body * 0.5f, 0}, radius, segments, rings, 0, kPi * 0.5f, kTint, false);
        b.sphereBand({0, -body * 0.5f, 0}, radius, segments, rings, -kPi * 0.5f, 0, kTint, false);
        return b.finish("capsule");
    });
}

std::shared_ptr<Mesh> MeshKit::plane(float width, float depth) {
    return cachedMesh("plane", {width, depth}, [&] {
        Builder b;
        float w = width * 0.5f, d = depth * 0.5f;
        // A single face pointing up; seen from below it is culled.
        b.quad({-w, 0, -d}, {w, 0, -d}, {w, 0, d}, {-w, 0, d}, Vec3::up(), kTint);
        return b.finish("plane");
    });
}

std::shared_ptr<Mesh> MeshKit::ramp(float width, float height, float length) {
    return cachedMesh("ramp", {width, height, length}, [&] {
        Builder b;
        float w = width * 0.5f, l = length * 0.5f;
        // Must lie under the slope for quadAuto to turn the normal upwards. At z = 0.3 * l the
        // slope is at 0.65 of the height, well above the 0.3 used here.
        Vec3 inside{0, height * 0.3f, l * 0.3f};
        b.quad({-w, 0, -l}, {w, 0, -l}, {w, 0, l}, {-w, 0, l}, Vec3::down(), kTint);
        // The slope climbs from y = 0 at -z to the full height at +z.
        b.quadAuto({-w, 0, -l}, {w, 0, -l}, {w, height, l}, {-w, height, l}, inside, kTint);
        b.quad({-w, 0, l}, {w, 0, l}, {w, height, l}, {-w, height, l}, Vec3::forward(), kTint);
        b.flatTri({w, 0, -l}, {w, 0, l}, {w, height, l}, Vec3::right(), kTint);
        b.flatTri({-w, 0, -l}, {-w, 0, l}, {-w, height, l}, Vec3::left(), kTint);
        return b.finish("ramp");
    });
}

std::shared_ptr<Mesh> MeshKit::roadStrip(float length, float width, int lanes, bool twoWay) {
    return cachedMesh("road", {length, width, static_cast<float>(lanes), twoWay ? 1.0f : 0.0f}, [&] {
        Builder b;
        float w = width * 0.5f, l = length * 0.5f;
        const Color asphalt = tinted(0.24f, 0.25f, 0.27f);
        const Color paint = own(0.93f, 0.93f, 0.9f);
        const Color yellow = own(0.95f, 0.78f, 0.15f);
        const float y = 0.012f;  // just above the asphalt
        // Stripes are quads lifted by y, because paint in the same plane as the road would flicker
        // against it.
        auto stripe = [&](float x, float halfW, float z0, float z1, Color c) {
            b.quad({x - halfW, y, z0}, {x + halfW, y, z0}, {x + halfW, y, z1}, {x - halfW, y, z1}, Vec3::up(), c);
        };
        b.quad({-w, 0, -l}, {w, 0, -l}, {w, 0, l}, {-w, 0, l}, Vec3::up(), asphalt);
        const float edge = 0.3f, lineHalf = 0.07f;
        stripe(-w + edge, lineHalf, -l, l, paint);
        stripe(w - edge, lineHalf, -l, l, paint);
        // Zero or negative lanes count as one, which also keeps the division below valid.
        lanes = std::max(lanes, 1);
        float laneW = width / static_cast<float>(lanes);
        // Lines go between lanes, so one lane has none. A two-way road 7 wide with 2 lanes has its
        // boundary at x = -3.5 + 3.5 = 0 and gets the double yellow line; odd lane counts and
        // one-way roads get dashes throughout. On a strip 10 long a dash runs from -3.5 to -0.5,
        // and the next would start at 5.5, past the end.
        for (int i = 1; i < lanes; ++i) {
            float x = -w + laneW * static_cast<float>(i);
            bool centre = twoWay && lanes % 2 == 0 && i == lanes / 2;
            if (centre) {
                // Centres 0.24 apart and stripes 0.14 wide leave a gap of 0.10 between them.
                stripe(x - 0.12f, lineHalf, -l, l, yellow);
                stripe(x + 0.12f, lineHalf, -l, l, yellow);
            } else {
                // Dashes of 3 m every 9 m, clipped to the strip.
                for (float z = -l + 1.5f; z < l; z += 9.0f) stripe(x, lineHalf, z, std::min(z + 3.0f, l), paint);
            }
        }
        return b.finish("road");
    });
}

std::shared_ptr<Mesh> MeshKit::building(Vec3 size, int floors) {
    return cachedMesh("building", {size.x, size.y, size.z, static_cast<float>(floors)}, [&] {
        Builder b;
        floors = std::max(floors, 1);
        // The origin is at ground level under the middle of the building, and the face resting on
        // the ground is left out.
        b.box({0, size.y * 0.5f, 0}, size, kTint, false);
        // A darker parapet and roof slab.
        const Color roof = own(0.36f, 0.36f, 0.38f);
        // Overhangs the walls by 0.15 on every side, so its underside can be seen and is drawn.
        b.box({0, size.y + 0.15f, 0}, {size.x + 0.3f, 0.3f, size.z + 0.3f}, roof, true);
        const Color glass = own(0.28f, 0.40f, 0.55f);
        const Color door = own(0.30f, 0.22f, 0.16f);
        const float floorH = size.y / static_cast<float>(floors);
        // Keeps windows and doors just in front of the wall, out of its plane.
        const float out = 0.03f;
        // Each wall: its outward normal, the along-wall axis and half extents.
        struct Wall {
            Vec3 n, along;
            float halfAlong, halfDepth;
        };
        // The front and back walls run along x and the side walls along z, so the half extents
        // trade places.
        const Wall walls[4] = {{Vec3::forward(), Vec3::right(), size.x * 0.5f, size.z * 0.5f},
                               {Vec3::back(), Vec3::right(), size.x * 0.5f, size.z * 0.5f},
                               {Vec3::right(), Vec3::forward(), size.z * 0.5f, size.x * 0.5f},
                               {Vec3::left(), Vec3::forward(), size.z * 0.5f, size.x * 0.5f}};
        for (const Wall& wall : walls) {
            // Fits one window per 3.2 of wall, rounded down but at least one. A wall 10 long gets
            // 3 columns spaced 3.33 apart, each window 1.6 wide because its half width is capped
            // at 0.8.
            int across = std::max(1, static_cast<int>(wall.halfAlong * 2 / 3.2f));
            float spacing = wall.halfAlong * 2 / static_cast<float>(across);
            Vec3 base = wall.n * (wall.halfDepth + out);
            for (int f = 0; f < floors; ++f) {
                // Windows fill the span from 0.3 to 0.8 of their floor: with floors 3 high, the
                // lowest row runs from 0.9 to 2.4.
                float y0 = floorH * static_cast<float>(f) + floorH * 0.3f;
                float y1 = floorH * static_cast<float>(f) + floorH * 0.8f;
                for (int i = 0; i < across; ++i) {
                    float c = -wall.halfAlong + spacing * (static_cast<float>(i) + 0.5f);
                    float hw = std::min(spacing * 0.3f, 0.8f);
                    // The door takes the place of one ground-floor window on the back wall. An odd
                    // number of columns puts it in the middle, while an even number puts it half a
                    // column towards +x.
                    bool isDoor = f == 0 && i == across / 2 && wall.n == Vec3::back();
                    // A door starts at the ground and is capped at 2.3: a floor 3 high would allow
                    // 2.55, so the cap applies.
                    float dy0 = isDoor ? 0.0f : y0, dy1 = isDoor ? std::min(floorH * 0.85f, 2.3f) : y1;
                    Vec3 a = base + wall.along * (c - hw), d = base + wall.along * (c + hw);
                    b.quad(a + Vec3{0, dy0, 0}, d + Vec3{0, dy0, 0}, d + Vec3{0, dy1, 0}, a + Vec3{0, dy1, 0}, wall.n,
                           isDoor ? door : glass);
                }
            }
        }
        return b.finish("building");
    });
}

std::shared_ptr<Mesh> MeshKit::wheel(float radius, float width) {
    return cachedMesh("wheel", {radius, width}, [&] {
        Builder y;  // built about y, then turned so the axle runs along x
        const Color tyre = own(0.10f, 0.10f, 0.11f);
        const Color rim = own(0.72f, 0.73f, 0.75f);
        y.cylinder({}, radius, width, 16, tyre, tyre);  // 16 sides: a vertex meets the ground
        // The rim sticks out 0.01 on either side of the tyre and the spoke bar 0.015, so their end
        // faces do not share a plane.
        y.cylinder({}, radius * 0.58f, width + 0.02f, 6, rim, rim);
        // Spokes make the spin visible.
        y.box({0, 0, 0}, {radius * 1.1f, width + 0.03f, radius * 0.14f}, own(0.45f, 0.46f, 0.48f));
        Builder b;
        // A quarter turn about z carries the y axis onto the x axis, and Mesh::append turns the
        // normals with it.
        b.append(y, Mat4::rotation(Quat::angleAxis(90, Vec3::forward())));
        return b.finish("wheel");
    });
}

std::shared_ptr<Mesh> MeshKit::tree(float height) {
    return cachedMesh("tree", {height}, [&] {
        Builder b;
        const Color bark = own(0.40f, 0.28f, 0.18f);
        float trunkH = height * 0.4f;
        b.cylinder({0, trunkH * 0.5f, 0}, height * 0.05f, trunkH, 6, bark, bark);
        // For a height of 5 the trunk is 2 and the crown's radius 1.6, centred at 3.28. The crown
        // spans 1.68 to 4.88, so it swallows the top of the trunk.
        float crownR = height * 0.32f;
        b.sphereBand({0, trunkH + crownR * 0.8f, 0}, crownR, 7, 4, -kPi * 0.5f, kPi * 0.5f, tinted(0.32f, 0.58f, 0.26f),
                     true);
        return b.finish("tree");
    });
}

std::shared_ptr<Material> MeshKit::sharedMaterial(Color color) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    // Colours equal to three decimals share one Material, so editing the returned one recolours
    // every object using it; clone() makes a separate copy.
    return memo<Material>("mat", {color.r, color.g, color.b, color.a}, [&](const std::string& k) {
        auto it = cache.find(k);
        if (it != cache.end()) return it->second;
        auto m = std::make_shared<Material>("shared", color);
        cache.emplace(k, m);
        return m;
    });
}

// The colour sits in the material, not the mesh, so one cached mesh can serve shapes of many
// colours.
GameObject* MeshKit::createShape(const std::string& name, std::shared_ptr<Mesh> mesh, Color color, Transform* parent) {
    GameObject* o = createObject(name, parent);
    o->addComponent<MeshRenderer>(std::move(mesh), sharedMaterial(color));
    return o;
}

// The car's origin is on the ground at its middle, with the front towards +z. Body, cabin, wheels
// and lamps become separate children of the root, and the returned CarShape points to them.
CarShape MeshKit::createCar(const std::string& name, const CarShapeOptions& opt, Transform* parent) {
    CarShape car;
    car.root = createObject(name, parent);
    Transform* root = &car.root->transform();
    const float L = opt.length, W = opt.width, H = opt.height, r = opt.wheelRadius;
    const Color glass = own(0.16f, 0.21f, 0.28f);
    const Color trim = own(0.16f, 0.16f, 0.17f);

    // Body: a box with bumpers and a dark sill, wheels tucked half inside.
    float bodyBottom = r * 0.55f;
    // With a wheel radius of 0.4 and a height of 1.62 the bottom is at 0.22 and the top at 0.22 +
    // 1.40 * 0.5 = 0.92, leaving the rest for the cabin. A bus body goes almost to the full
    // height.
    float bodyTop = opt.bus ? H - 0.15f : bodyBottom + (H - bodyBottom) * 0.5f;
    // The key must contain every option that affects the geometry. bodyBottom and bodyTop follow
    // from these five; paint is absent because it comes from the material.
    auto bodyMesh = cachedMesh("carbody", {L, W, H, r, opt.bus ? 1.0f : 0.0f}, [&] {
        Builder b;
        float bodyH = bodyTop - bodyBottom;
        b.box({0, bodyBottom + bodyH * 0.5f, 0}, {W, bodyH, L}, kTint);
        b.box({0, bodyBottom + 0.12f, L * 0.5f + 0.04f}, {W * 0.96f, 0.22f, 0.12f}, trim);
        b.box({0, bodyBottom + 0.12f, -L * 0.5f - 0.04f}, {W * 0.96f, 0.22f, 0.12f}, trim);
        // Slightly wider than the body, so the sill shows on both sides.
        b.box({0, bodyBottom + 0.05f, 0}, {W + 0.02f, 0.1f, L * 0.7f}, trim, false);
        if (opt.bus) {
            // A band of side windows and a windscreen.
            float y0 = bodyTop - 1.05f, y1 = bodyTop - 0.35f, x = W * 0.5f + 0.02f;
            // Windows 1.1 long repeat every 1.35 and end at least 1.2 before the front. A bus 12
            // long starts at z = -5.4 and gets 7 on each side.
            for (float z = -L * 0.5f + 0.6f; z + 1.1f < L * 0.5f - 1.2f; z += 1.35f) {
                b.quad({x, y0, z}, {x, y0, z + 1.1f}, {x, y1, z + 1.1f}, {x, y1, z}, Vec3::right(), glass);
                b.quad({-x, y0, z}, {-x, y0, z + 1.1f}, {-x, y1, z + 1.1f}, {-x, y1, z}, Vec3::left(), glass);
            }
            float zf = L * 0.5f + 0.02f;
            b.quad({-W * 0.45f, y0 - 0.2f, zf}, {W * 0.45f, y0 - 0.2f, zf}, {W * 0.45f, y1, zf}, {-W * 0.45f, y1, zf},
                   Vec3::forward(), glass);
            float zb = -L * 0.5f - 0.02f;
            b.quad({-W * 0.4f, y0, zb}, {W * 0.4f, y0, zb}, {W * 0.4f, y1, zb}, {-W * 0.4f, y1, zb}, Vec3::back(),
                   glass);
        }
        return b.finish("carbody");
    });
    car.body = createShape("Body", bodyMesh, opt.paint, root);

    // Cabin: a tapered glasshouse with a painted roof.
    auto cabinMesh = cachedMesh("carcabin", {L, W, H, r, opt.bus ? 1.0f : 0.0f}, [&] {
        Builder b;
        if (opt.bus) {
            // A bus has no glasshouse, just a roof panel whose top stays 0.03 below the full
            // height.
            b.box({0, 0.06f, 0}, {W * 0.9f, 0.12f, L * 0.85f}, kTint);
            return b.finish("carcabin");
        }
        // Built with its base at y = 0; the object is raised to bodyTop further down. There is no
        // floor, as the body's top closes it.
        float h = H - bodyTop;
        float zb0 = -L * 0.30f, zf0 = L * 0.22f;  // base, back to front
        float zb1 = -L * 0.22f, zf1 = L * 0.06f;  // roof
        float wb = W * 0.46f, wt = W * 0.38f;
        // A point in the middle of the cabin, from which quadAuto turns the sloping panes
        // outwards.
        Vec3 in{0, h * 0.5f, (zb0 + zf0) * 0.5f};
        Vec3 b0{-wb, 0, zb0}, b1{wb, 0, zb0}, b2{wb, 0, zf0}, b3{-wb, 0, zf0};
        Vec3 t0{-wt, h, zb1}, t1{wt, h, zb1}, t2{wt, h, zf1}, t3{-wt, h, zf1};
        b.quadAuto(b3, b2, t2, t3, in, glass);  // windscreen
        b.quadAuto(b0, b1, t1, t0, in, glass);  // rear window
        b.quadAuto(b1, b2, t2, t1, in, glass);  // right side
        b.quadAuto(b0, b3, t3, t0, in, glass);  // left side
        // The roof takes the paint colour through kTint, while the panes keep their dark glass
        // because `own` sets alpha to 0.
        b.quad(t0, t1, t2, t3, Vec3::up(), kTint);
        // Pillars between the side windows keep it reading as a car.
        b.quadAuto(Vec3{wb + 0.01f, 0, -0.06f}, Vec3{wb + 0.01f, 0, 0.06f}, Vec3{wt + 0.01f, h, 0.06f - L * 0.04f},
                   Vec3{wt + 0.01f, h, -0.06f - L * 0.04f}, in, kTint);
        // Sits 0.01 outside the pane and leans back at the top by 0.04 of the length.
        b.quadAuto(Vec3{-wb - 0.01f, 0, -0.06f}, Vec3{-wb - 0.01f, 0, 0.06f}, Vec3{-wt - 0.01f, h, 0.06f - L * 0.04f},
                   Vec3{-wt - 0.01f, h, -0.06f - L * 0.04f}, in, kTint);
        return b.finish("carcabin");
    });
    car.cabin = createShape("Cabin", cabinMesh, opt.paint, root);
    car.cabin->transform().setLocalPosition({0, bodyTop, 0});

    auto wheelMesh = wheel(r, opt.wheelWidth);
    // Puts the outer face of the wheel 0.03 beyond the side of the body, whatever the wheel's
    // width.
    const float wx = W * 0.5f - opt.wheelWidth * 0.5f + 0.03f;
    // The axles sit in from the ends by the larger of 2.1 radii and 18% of the length. With length
    // 4.2 and radius 0.35 that is 0.756 over 0.735, so wz is 1.344.
    const float wz = L * 0.5f - std::max(r * 2.1f, L * 0.18f);
    const char* wheelNames[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // Same order as the names, with left at -x and front at +z. A centre height of r makes the
    // wheels touch y = 0.
    const Vec3 wheelPos[4] = {{-wx, r, wz}, {wx, r, wz}, {-wx, r, -wz}, {wx, r, -wz}};
    for (int i = 0; i < 4; ++i) {
        // White has no effect on the look, since the wheel's vertex colours have alpha 0 and
        // ignore the material colour.
        car.wheels[static_cast<size_t>(i)] = createShape(wheelNames[i], wheelMesh, Color::white(), root);
        car.wheels[static_cast<size_t>(i)]->transform().setLocalPosition(wheelPos[i]);
    }

    // One mesh serves the four lamps; its tint lets the material make them red or pale.
    auto lamp = box({W * 0.2f, 0.14f, 0.06f});
    float lampY = bodyTop - 0.14f;
    const char* tailNames[2] = {"TailLight_L", "TailLight_R"};
    const char* headNames[2] = {"HeadLight_L", "HeadLight_R"};
    for (int i = 0; i < 2; ++i) {
        float x = (i == 0 ? -1.0f : 1.0f) * W * 0.34f;
        // The material is shared with the tail lights of other cars, so lighting up one car's
        // lamps calls for its own instance.
        GameObject* tail = createShape(tailNames[i], lamp, Color::rgb8(150, 20, 20), root);
        // The lamp is 0.06 deep and centred 0.02 behind the body, so it protrudes 0.05 and is sunk
        // in by 0.01.
        tail->transform().setLocalPosition({x, lampY, -L * 0.5f - 0.02f});
        tail->getComponent<MeshRenderer>()->castShadows = false;
        car.tailLights[static_cast<size_t>(i)] = tail;
        GameObject* head = createShape(headNames[i], lamp, Color::rgb8(250, 245, 215), root);
        head->transform().setLocalPosition({x, lampY, L * 0.5f + 0.02f});
        head->getComponent<MeshRenderer>()->castShadows = false;
        car.headLights[static_cast<size_t>(i)] = head;
    }
    return car;
}

// Builds a skeleton of named bones with one rigid mesh each, all drawn by a single
// SkinnedMeshRenderer. The shirt colour is the material, which the tinted bones take; the others
// carry their own colour.
GameObject* MeshKit::createPerson(const std::string& name, Color shirt, Transform* parent) {
    GameObject* o = createObject(name, parent);
    auto* skin = o->addComponent<SkinnedMeshRenderer>();
    skin->setMaterial(sharedMaterial(shirt));
    const Color skinTone = Color::rgb8(232, 190, 150);
    const Color trousers = Color::rgb8(48, 54, 72);
    const Color shoes = Color::rgb8(35, 30, 28);
    const Color hair = Color::rgb8(70, 48, 30);
    auto add = [&](const char* bone, const char* parentBone, Vec3 joint, std::shared_ptr<Mesh> mesh, Vec3 offset,
                   bool isTinted, Color color) {
        Bone b;
        b.name = bone;
        // The parent is looked up by name, so it has to be added before its children. The root
        // bone has no parent and gets -1.
        b.parent = parentBone ? skin->boneIndex(parentBone) : -1;
        // Joints are measured from the parent's joint, and the offset places the mesh relative to
        // its own joint. Down one leg that gives 0.95 - 0.05 - 0.44 - 0.42 = 0.04, and the foot
        // box is 0.08 high, so its sole rests at y = 0.
        b.joint = joint;
        b.mesh = std::move(mesh);
        b.meshOffset = offset;
        b.tinted = isTinted;
        b.color = color;
        skin->bones.push_back(std::move(b));
    };
    add("Hips", nullptr, {0, 0.95f, 0}, box({0.34f, 0.18f, 0.21f}), {0, 0, 0}, false, trousers);
    add("Spine", "Hips", {0, 0.06f, 0}, box({0.38f, 0.5f, 0.22f}), {0, 0.27f, 0}, true, shirt);
    add("Head", "Spine", {0, 0.56f, 0}, box({0.2f, 0.23f, 0.22f}), {0, 0.14f, 0.01f}, false, skinTone);
    add("Hair", "Head", {0, 0.25f, -0.01f}, box({0.22f, 0.07f, 0.24f}), {0, 0, 0}, false, hair);
    // Left and right limbs share these meshes, and so do other people, through the cache.
    auto upperArm = capsule(0.055f, 0.34f, 8), lowerArm = capsule(0.05f, 0.32f, 8);
    auto upperLeg = capsule(0.08f, 0.48f, 8), lowerLeg = capsule(0.07f, 0.46f, 8);
    auto foot = box({0.11f, 0.08f, 0.25f});
    for (int side = 0; side < 2; ++side) {
        // The left side is at -x; only the sideways part of the joints is mirrored.
        float s = side == 0 ? -1.0f : 1.0f;
        std::string p = side == 0 ? "Left" : "Right";
        add((p + "UpperArm").c_str(), "Spine", {s * 0.245f, 0.48f, 0}, upperArm, {0, -0.15f, 0}, true, shirt);
        add((p + "LowerArm").c_str(), (p + "UpperArm").c_str(), {0, -0.3f, 0}, lowerArm, {0, -0.14f, 0}, false,
            skinTone);
        add((p + "UpperLeg").c_str(), "Hips", {s * 0.1f, -0.05f, 0}, upperLeg, {0, -0.21f, 0}, false, trousers);
        add((p + "LowerLeg").c_str(), (p + "UpperLeg").c_str(), {0, -0.44f, 0}, lowerLeg, {0, -0.2f, 0}, false,
            trousers);
        add((p + "Foot").c_str(), (p + "LowerLeg").c_str(), {0, -0.42f, 0}, foot, {0, 0.0f, 0.05f}, false, shoes);
    }
    o->addComponent<Animator>();
    return o;
}

}  // namespace curbside
