// Drawing the gathered items: meshes uploaded on first use, one instance
// record per item, and runs of one mesh drawn as a single instanced call.
#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"

namespace curbside {

namespace {

/// Upper 3x3 cofactors: the inverse transpose up to a positive factor, which
/// the shader's normalize removes.
void normalMatrix(const Mat4& m, float out[12]) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    float s = det < 0 ? -1.0f : 1.0f;
    // The cofactor matrix C is det * inverse(M)^T.
    const float C[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                           {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                           {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 4 + row] = s * C[row][col];
}

}  // namespace

void GlRenderer::ensureUploaded(const Mesh& mesh) {
    GpuHandles& g = mesh.gpu();
    if (g.context != contextId_) {
        g = GpuHandles{};
        GLuint vao = 0, bufs[2] = {0, 0};
        glGenVertexArrays(1, &vao);
        glGenBuffers(2, bufs);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, bufs[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufs[1]);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.a = vao;
        g.b = bufs[0];
        g.c = bufs[1];
        g.context = contextId_;
        g.version = 0;
    }
    if (g.version != mesh.version()) {
        glBindVertexArray(g.a);
        glBindBuffer(GL_ARRAY_BUFFER, g.b);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                     mesh.vertices().data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
                     mesh.indices().data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.version = mesh.version();
    }
}

void GlRenderer::fillInstance(const DrawItem& item, Instance& out) const {
    std::copy(item.model.m, item.model.m + 16, out.model);
    normalMatrix(item.model, out.normal);
    const Material* m = item.material;
    out.normal[3] = m ? m->specular : 0.15f;
    out.normal[7] = (m && m->unlit) ? 1.0f : 0.0f;
    out.normal[11] = 0;
    out.color[0] = item.color.r;
    out.color[1] = item.color.g;
    out.color[2] = item.color.b;
    out.color[3] = item.color.a;
    Color e = m ? m->emission : Color::black(0);
    out.emission[0] = e.r;
    out.emission[1] = e.g;
    out.emission[2] = e.b;
    out.emission[3] = 0;
}

void GlRenderer::drawItems(const std::vector<uint32_t>& order, bool /*depthOnly*/, RenderStats& stats) {
    if (order.empty()) return;
    const auto& items = list_.items();
    instances_.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) fillInstance(items[order[i]], instances_[i]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphan the old storage so the driver need not wait for the last pass.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    size_t start = 0;
    while (start < order.size()) {
        const Mesh* mesh = items[order[start]].mesh;
        size_t end = start + 1;
        while (end < order.size() && items[order[end]].mesh == mesh) ++end;
        ensureUploaded(*mesh);
        glBindVertexArray(mesh->gpu().a);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const GLsizei stride = sizeof(Instance);
        size_t base = start * sizeof(Instance);
        auto attr = [&](GLuint loc, size_t offset) {
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
        };
        for (GLuint c = 0; c < 4; ++c) attr(3 + c, offsetof(Instance, model) + c * 16);
        // The depth pass reads only the model matrix, but every enabled array needs a source.
        for (GLuint c = 0; c < 3; ++c) attr(7 + c, offsetof(Instance, normal) + c * 16);
        attr(10, offsetof(Instance, color));
        attr(11, offsetof(Instance, emission));
        auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices().size()), GL_UNSIGNED_INT, nullptr,
                                count);
        ++stats.drawCalls;
        stats.triangles += mesh->triangleCount() * count;
        start = end;
    }
    glBindVertexArray(0);
}

void GlRenderer::orderFrontToBack(std::vector<uint32_t>& order, Vec3 eye) {
    // Batches of one mesh stay together for instancing; the batches go in
    // order of their nearest member's far side, so small near things (cars,
    // walls) fill the depth buffer first and the big ground and road planes,
    // which hide nothing, come last and are mostly rejected before shading.
    const auto& items = list_.items();
    auto key = [&](uint32_t i) { return Vec3::distance(items[i].center, eye) + items[i].radius; };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (items[a].mesh != items[b].mesh) return items[a].mesh < items[b].mesh;
        return key(a) < key(b);
    });
    batches_.clear();
    for (size_t s = 0; s < order.size();) {
        size_t e = s + 1;
        while (e < order.size() && items[order[e]].mesh == items[order[s]].mesh) ++e;
        batches_.push_back({key(order[s]), static_cast<uint32_t>(s), static_cast<uint32_t>(e)});
        s = e;
    }
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) { return a.key < b.key; });
    scratch_.clear();
    for (const Batch& b : batches_) scratch_.insert(scratch_.end(), order.begin() + b.begin, order.begin() + b.end);
    order.swap(scratch_);
}

}  // namespace curbside
