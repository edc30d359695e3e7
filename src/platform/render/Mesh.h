#pragma once
// Triangle mesh data kept on the CPU; the renderer uploads it on first use and
// again whenever the data changes. Meshes are shared between renderers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mat4.h"

namespace curbside {

/// A vertex colour's alpha says how much the material colour tints it: 1 takes
/// the material colour (car paint, walls), 0 keeps its own (tyres, windows).
struct Vertex {
    Vec3 position;
    Vec3 normal;
    Color color;
};

/// GL object names owned by a mesh or render texture; `context` says which GL
/// context created them (0: none), so a new context re-uploads.
struct GpuHandles {
    unsigned a = 0, b = 0, c = 0;
    uint32_t context = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
};

class Mesh {
public:
    explicit Mesh(std::string name = "mesh");
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    void setData(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
    /// Appends another mesh's triangles moved by `transform`.
    void append(const Mesh& other, const Mat4& transform);
    /// Appends one triangle list given with its own vertices.
    void append(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    Vec3 boundsCenter() const { return (min_ + max_) * 0.5f; }
    /// Radius of the sphere around boundsCenter() that holds every vertex.
    float boundsRadius() const { return radius_; }

    /// Bumped on every change of the data.
    uint64_t version() const { return version_; }
    GpuHandles& gpu() const { return gpu_; }

private:
    void recomputeBounds();
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Vec3 min_{}, max_{};
    float radius_ = 0;
    uint64_t version_ = 0;
    mutable GpuHandles gpu_;
};

}  // namespace curbside
