#include "bot/OccupancyGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace curbside::bot {

namespace {

constexpr float kFar = 1e6f;
constexpr float kEdgeMargin = 1.6f;  // m a route keeps from the edge of the roads

// Squared distance transform of one row (Felzenszwalb and Huttenlocher):
// f holds 0 at obstacles and "infinity" elsewhere; d receives the result.
void edt1d(const std::vector<float>& f, std::vector<float>& d, int n, std::vector<int>& v, std::vector<float>& z) {
    auto at = [](const auto& a, int i) { return a[static_cast<size_t>(i)]; };
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    for (int q = 1; q < n; ++q) {
        auto meet = [&](int p) {
            return ((at(f, q) + static_cast<float>(q) * static_cast<float>(q)) -
                    (at(f, p) + static_cast<float>(p) * static_cast<float>(p))) /
                (2.0f * static_cast<float>(q - p));
        };
        float s = meet(at(v, k));
        while (s <= at(z, k)) {
            --k;
            s = meet(at(v, k));
        }
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = std::numeric_limits<float>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (at(z, k + 1) < static_cast<float>(q)) ++k;
        const float dq = static_cast<float>(q - at(v, k));
        d[static_cast<size_t>(q)] = dq * dq + at(f, at(v, k));
    }
}

// Columns up to this long take the two sweeps below rather than the parabola
// envelope. Both give the squared distance to the nearest hit in the column
// (a whole number, "far" without one): the envelope's only rounding is in
// where two parabolas cross, and up to this length an error there moves a
// boundary by too little to change a whole-number value at any cell.
constexpr int kSweptColumns = 1024;

// Squared cells from each cell to the nearest hit above or below it in its
// column, swept a row at a time (the map is stored by rows); cells of a column
// without a hit keep what `out` holds.
void nearestInColumns(const std::vector<unsigned char>& mask, bool value, int w, int h, std::vector<float>& out) {
    constexpr int kNone = -1;
    const size_t width = static_cast<size_t>(w);
    std::vector<int> last(width, kNone);
    for (int cz = 0; cz < h; ++cz)
        for (size_t cx = 0; cx < width; ++cx) {
            const size_t i = static_cast<size_t>(cz) * width + cx;
            if ((mask[i] != 0) == value) last[cx] = cz;
            if (last[cx] != kNone) {
                const float d = static_cast<float>(cz - last[cx]);
                out[i] = d * d;
            }
        }
    std::fill(last.begin(), last.end(), kNone);
    for (int cz = h - 1; cz >= 0; --cz)
        for (size_t cx = 0; cx < width; ++cx) {
            const size_t i = static_cast<size_t>(cz) * width + cx;
            if ((mask[i] != 0) == value) last[cx] = cz;
            if (last[cx] != kNone) {
                const float d = static_cast<float>(last[cx] - cz);
                out[i] = std::min(out[i], d * d);
            }
        }
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

OccupancyGrid::OccupancyGrid(Vec3 min, Vec3 max, float cellSize) : min_(flat(min)), cell_(cellSize) {
    w_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / cell_)));
    h_ = std::max(1, static_cast<int>(std::ceil((max.z - min.z) / cell_)));
    solid_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0);
    road_.assign(solid_.size(), 0);
    laneWay_.assign(solid_.size(), Vec3{});
    laneOff_.assign(solid_.size(), 0);
}

void OccupancyGrid::cellSpan(Vec3 center, float ex, float ez, int& x0, int& z0, int& x1, int& z1) const {
    cellOf({center.x - ex, 0, center.z - ez}, x0, z0);
    cellOf({center.x + ex, 0, center.z + ez}, x1, z1);
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, w_ - 1);
    z1 = std::min(z1, h_ - 1);
}

void OccupancyGrid::addRoad(Vec3 center, Vec3 axisZ, float halfX, float halfZ, bool twoWay) {
    hasRoads_ = true;
    Vec3 az = flat(axisZ);
    const float len = az.length();
    az = len > 1e-6f ? az * (1.0f / len) : Vec3::forward();
    const Vec3 ax{az.z, 0, -az.x};  // the right of the way along az
    const float ex = std::fabs(ax.x) * halfX + std::fabs(az.x) * halfZ;
    const float ez = std::fabs(ax.z) * halfX + std::fabs(az.z) * halfZ;
    int x0, z0, x1, z1;
    cellSpan(center, ex, ez, x0, z0, x1, z1);
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const Vec3 d = centreOf(cx, cz) - flat(center);
            const float across = Vec3::dot(d, ax);
            if (std::fabs(across) > halfX || std::fabs(Vec3::dot(d, az)) > halfZ) continue;
            const size_t i = static_cast<size_t>(index(cx, cz));
            if (!twoWay) {
                road_[i] = 1;
                continue;
            }
            if (road_[i] == 1) continue;
            road_[i] = 2;
            laneWay_[i] = across >= 0 ? az : az * -1.0f;
            laneOff_[i] = std::fabs(std::fabs(across) - halfX * 0.5f);
        }
}

bool OccupancyGrid::onRoad(Vec3 p) const {
    if (!hasRoads_) return true;
    int cx, cz;
    return cellOf(p, cx, cz) && road_[static_cast<size_t>(index(cx, cz))] != 0;
}

bool OccupancyGrid::segmentOnRoad(Vec3 a, Vec3 b) const {
    if (!hasRoads_) return true;
    const Vec3 run = flat(b) - flat(a);
    const float len = run.length();
    if (len < 1e-4f) return onRoad(a);
    const Vec3 way = run * (1.0f / len);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / (cell_ * 0.5f))));
    for (int i = 0; i <= steps; ++i) {
        int cx, cz;
        if (!cellOf(Vec3::lerpUnclamped(a, b, static_cast<float>(i) / static_cast<float>(steps)), cx, cz)) return false;
        const size_t c = static_cast<size_t>(index(cx, cz));
        if (road_[c] == 0 || roadEdge_[c] < kEdgeMargin) return false;
        // Along a lane, not across into the other one.
        if (road_[c] == 2 && (Vec3::dot(way, laneWay_[c]) < 0.5f || laneOff_[c] > 1.5f)) return false;
    }
    return true;
}

bool OccupancyGrid::cellOf(Vec3 p, int& cx, int& cz) const {
    cx = static_cast<int>(std::floor((p.x - min_.x) / cell_));
    cz = static_cast<int>(std::floor((p.z - min_.z) / cell_));
    return cx >= 0 && cz >= 0 && cx < w_ && cz < h_;
}

Vec3 OccupancyGrid::centreOf(int cx, int cz) const {
    return {min_.x + (static_cast<float>(cx) + 0.5f) * cell_, 0, min_.z + (static_cast<float>(cz) + 0.5f) * cell_};
}

bool OccupancyGrid::inside(Vec3 p) const {
    int cx, cz;
    return cellOf(p, cx, cz);
}

void OccupancyGrid::addRect(Vec3 center, Vec3 axisX, float halfX, float halfZ) {
    Vec3 ax = flat(axisX);
    float len = ax.length();
    ax = len > 1e-6f ? ax * (1.0f / len) : Vec3::right();
    const Vec3 az{-ax.z, 0, ax.x};
    // A cell counts when any part of it may touch the rectangle.
    const float pad = cell_ * 0.5f;
    const float ex = std::fabs(ax.x) * halfX + std::fabs(az.x) * halfZ + pad;
    const float ez = std::fabs(ax.z) * halfX + std::fabs(az.z) * halfZ + pad;
    int x0, z0, x1, z1;
    cellSpan(center, ex, ez, x0, z0, x1, z1);
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const Vec3 d = centreOf(cx, cz) - flat(center);
            if (std::fabs(Vec3::dot(d, ax)) <= halfX + pad && std::fabs(Vec3::dot(d, az)) <= halfZ + pad)
                solid_[static_cast<size_t>(index(cx, cz))] = 1;
        }
}

void OccupancyGrid::addCircle(Vec3 center, float radius) {
    const float r = radius + cell_ * 0.5f;
    int x0, z0, x1, z1;
    cellSpan(center, r, r, x0, z0, x1, z1);
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx)
            if ((centreOf(cx, cz) - flat(center)).length() <= r) solid_[static_cast<size_t>(index(cx, cz))] = 1;
}

std::vector<float> OccupancyGrid::distanceTo(const std::vector<unsigned char>& mask, bool value) const {
    const size_t n = mask.size();
    const size_t w = static_cast<size_t>(w_);
    std::vector<float> out(n, kFar);
    auto hit = [&](size_t i) { return (mask[i] != 0) == value; };
    // Columns, then rows, of squared cell distances.
    std::vector<float> f(std::max(w, static_cast<size_t>(h_))), d(f.size());
    std::vector<int> v(f.size());
    std::vector<float> z(f.size() + 1);
    if (h_ > kSweptColumns) {
        for (size_t cx = 0; cx < w; ++cx) {
            for (int cz = 0; cz < h_; ++cz)
                f[static_cast<size_t>(cz)] = hit(static_cast<size_t>(cz) * w + cx) ? 0 : kFar;
            edt1d(f, d, h_, v, z);
            for (int cz = 0; cz < h_; ++cz) out[static_cast<size_t>(cz) * w + cx] = d[static_cast<size_t>(cz)];
        }
    } else {
        nearestInColumns(mask, value, w_, h_, out);
    }
    // Rows: the lower envelope of parabolas over the column results.
    for (int cz = 0; cz < h_; ++cz) {
        float* row = out.data() + static_cast<size_t>(cz) * w;
        std::copy(row, row + w, f.begin());
        edt1d(f, d, w_, v, z);
        for (size_t cx = 0; cx < w; ++cx) row[cx] = std::sqrt(d[cx]) * cell_;
    }
    return out;
}

void OccupancyGrid::finish() {
    dist_ = distanceTo(solid_, true);
    if (hasRoads_) roadEdge_ = distanceTo(road_, false);
}

float OccupancyGrid::clearance(Vec3 p) const {
    int cx, cz;
    if (!cellOf(p, cx, cz) || dist_.empty()) return 0;
    return dist_[static_cast<size_t>(index(cx, cz))];
}

bool OccupancyGrid::segmentClear(Vec3 a, Vec3 b, float radius) const {
    const float len = (flat(b) - flat(a)).length();
    const int steps = std::max(1, static_cast<int>(std::ceil(len / (cell_ * 0.5f))));
    for (int i = 0; i <= steps; ++i) {
        const Vec3 p = Vec3::lerpUnclamped(a, b, static_cast<float>(i) / static_cast<float>(steps));
        // inside(p) and clearance(p), finding the cell once.
        int cx, cz;
        if (!cellOf(p, cx, cz)) return false;
        const float c = dist_.empty() ? 0.0f : dist_[static_cast<size_t>(index(cx, cz))];
        if (c < radius) return false;
    }
    return true;
}

float OccupancyGrid::clearCost(const Trip& t, int i) const {
    const float c = dist_[static_cast<size_t>(i)];
    if (c < t.radius) return 40.0f;  // squeezing past: only to get out of a tight spot
    if (c < t.radius + t.comfort) return 1.0f + 1.5f * (t.radius + t.comfort - c) / t.comfort;
    return 1.0f;
}

// Off the road only to get back on it; in a lane, its way and its middle.
float OccupancyGrid::stepCost(const Trip& t, int from, int i, int dx, int dz) const {
    float cost = clearCost(t, i);
    if (!hasRoads_) return cost;
    const size_t c = static_cast<size_t>(i);
    if (road_[c] == 0) return cost * 30.0f;
    if (roadEdge_[c] < kEdgeMargin + 0.5f) cost += 3.0f * (kEdgeMargin + 0.5f - roadEdge_[c]);
    if (road_[c] == 2) {
        const Vec3 move = Vec3{static_cast<float>(dx), 0, static_cast<float>(dz)}.normalized();
        if (Vec3::dot(move, laneWay_[c]) < -0.3f) cost += 12.0f;
        cost += 0.8f * std::min(laneOff_[c] * laneOff_[c], 4.0f);
        // Over the middle line: fine to turn off into a drive on the far
        // side, dear as a way of turning round mid-street.
        const size_t f = static_cast<size_t>(from);
        if (road_[f] == 2 && Vec3::dot(laneWay_[f], laneWay_[c]) < -0.5f) cost += 40.0f;
        // No turning round in the street just ahead of the start: a car
        // needs more than a lane's width for it.
        if (t.startHeading.sqrLength() > 0) {
            const Vec3 off = centreOf(i % w_, i / w_) - flat(t.from);
            if (off.length() < 12.0f && Vec3::dot(off, t.startHeading) < -0.5f) cost += 20.0f;
        }
    }
    return cost;
}

std::vector<int> OccupancyGrid::searchCells(const Trip& t, int start, int goal) const {
    const size_t n = solid_.size();
    const int gx = goal % w_, gz = goal / w_;
    std::vector<float> g(n, std::numeric_limits<float>::infinity());
    std::vector<int> parent(n, -1);
    std::vector<unsigned char> closed(n, 0);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    auto heuristic = [&](int i) {
        const int column = i % w_, row = i / w_;
        const float dx = std::fabs(static_cast<float>(column - gx));
        const float dz = std::fabs(static_cast<float>(row - gz));
        return (std::max(dx, dz) + 0.41421356f * std::min(dx, dz));
    };
    g[static_cast<size_t>(start)] = 0;
    open.push({heuristic(start), start});
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.empty()) {
        const int cur = open.top().second;
        open.pop();
        if (closed[static_cast<size_t>(cur)]) continue;
        closed[static_cast<size_t>(cur)] = 1;
        if (cur == goal) return parent;
        const int cx = cur % w_, cz = cur / w_;
        for (int k = 0; k < 8; ++k) {
            const int nx = cx + kDx[k], nz = cz + kDz[k];
            if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_) continue;
            const int ni = index(nx, nz);
            // Obstacle cells are walls, except the ones the trip starts or ends in.
            if (solid_[static_cast<size_t>(ni)] && ni != goal) continue;
            if (k >= 4 && (solid_[static_cast<size_t>(index(nx, cz))] || solid_[static_cast<size_t>(index(cx, nz))]))
                continue;
            const float step = k >= 4 ? 1.41421356f : 1.0f;
            const float cand = g[static_cast<size_t>(cur)] + step * stepCost(t, cur, ni, kDx[k], kDz[k]);
            if (cand < g[static_cast<size_t>(ni)]) {
                g[static_cast<size_t>(ni)] = cand;
                parent[static_cast<size_t>(ni)] = cur;
                open.push({cand + heuristic(ni), ni});
            }
        }
    }
    return {};
}

// Pull the string: keep a corner only where a straight run with some
// margin to spare would hit something.
std::vector<Vec3> OccupancyGrid::pullString(const std::vector<Vec3>& cells, float radius) const {
    std::vector<Vec3> out{cells.front()};
    size_t i = 0;
    const float margin = radius + 0.4f;
    while (i + 1 < cells.size()) {
        size_t j = i + 1;
        while (j + 1 < cells.size() && segmentClear(cells[i], cells[j + 1], margin) &&
               (segmentOnRoad(cells[i], cells[j + 1]) || !onRoad(cells[j + 1])))
            ++j;
        out.push_back(cells[j]);
        i = j;
    }
    return out;
}

std::vector<Vec3> OccupancyGrid::findPath(Vec3 from, Vec3 to, float radius, float comfort, Vec3 startHeading) const {
    int sx, sz, gx, gz;
    if (dist_.empty() || !cellOf(from, sx, sz) || !cellOf(to, gx, gz)) return {};
    const Trip trip{from, radius, comfort, flat(startHeading)};
    const int goal = index(gx, gz);
    const std::vector<int> parent = searchCells(trip, index(sx, sz), goal);
    if (parent.empty()) return {};

    std::vector<Vec3> cells;
    for (int i = goal; i != -1; i = parent[static_cast<size_t>(i)]) cells.push_back(centreOf(i % w_, i / w_));
    std::reverse(cells.begin(), cells.end());
    cells.front() = Vec3{from.x, 0, from.z};
    cells.back() = Vec3{to.x, 0, to.z};
    return pullString(cells, radius);
}

}  // namespace curbside::bot
