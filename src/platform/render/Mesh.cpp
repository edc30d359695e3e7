/*
 * Stores triangle data and derives its bounds; setData() and both append() overloads end in
 * recomputeBounds(), which also raises the version that marks the data as changed.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cfloat>

#include "platform/render/GlResources.h"

namespace curbside {

Mesh::Mesh(std::string n) : name(std::move(n)) {}

Mesh::~Mesh() { GlResources::releaseMesh(gpu_); }

void Mesh::setData(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    recomputeBounds();
}

void Mesh::append(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
    // Taken before the insert: with 4 vertices present, an incoming index 2 becomes 6.
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.reserve(indices_.size() + indices.size());
    for (uint32_t i : indices) indices_.push_back(base + i);
    recomputeBounds();
}

void Mesh::append(const Mesh& other, const Mat4& transform) {
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale.
    Mat4 normalMatrix = transform.inverse().transposed();
    std::vector<Vertex> moved = other.vertices_;
    for (Vertex& v : moved) {
        v.position = transform.transformPoint(v.position);
        v.normal = normalMatrix.transformDirection(v.normal).normalized();
    }
    append(moved, other.indices_);
}

void Mesh::recomputeBounds() {
    ++version_;
    if (vertices_.empty()) {
        min_ = max_ = Vec3{};
        radius_ = 0;
        return;
    }
    // Starts inside out, so the first vertex sets both corners.
    Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const Vertex& v : vertices_) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    min_ = lo;
    max_ = hi;
    // Reads min_ and max_, so they must be stored first. The radius then reaches the farthest
    // vertex, which can be nearer than the box's corner.
    Vec3 c = boundsCenter();
    float r2 = 0;
    for (const Vertex& v : vertices_) r2 = std::max(r2, (v.position - c).sqrLength());
    radius_ = std::sqrt(r2);
}

}  // namespace curbside
