#include "platform/ui/UiGlBackend.h"

#include "platform/render/Gl.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/GlRenderer.h"

namespace curbside {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// Texture coordinates from 1.5 on are not the atlas's: a shape's quad
// carries the pixel's place in the unit circle of its rounded part, offset by
// 3 (ImGuiPainter). Coverage falls from 1 to 0 over a pixel across the rim.
const char* kShapeCoverage = R"(
float shapeCoverage(vec2 uv) {
    float d = length(uv - 3.0);
    float w = max(fwidth(d), 1e-4);
    return uv.x > 1.5 ? clamp((1.0 - d) / w + 0.5, 0.0, 1.0) : 1.0;
}
)";

// A soft shadow's band (second coordinate below -1.5) is black; its colour
// carries the darkness at the rings where the stacked layers it stands for
// ended: alpha at the rim, red a third of the way out, green two thirds,
// none at the end of the spread (ImGuiPainter::softShadow). Straight between.
const char* kShadowFade = R"(
float shadowAlpha(vec2 uv, vec4 c) {
    float t = clamp(uv.x, 0.0, 1.0) * 3.0;
    float a = t < 1.0 ? mix(c.a, c.r, t) : (t < 2.0 ? mix(c.r, c.g, t - 1.0) : c.g * (3.0 - t));
    return uv.y < -1.5 ? a : c.a;
}
)";

// The glyph atlas holds coverage in red and, in green, how far a texel lies
// beyond the glyph's edge (255 on it, 0 at 6.5 texels). First coordinates
// below -0.5 draw an outline: u - 2 - 2k, k the outline's reach in quarter
// texels; the pixel is covered while it lies within that reach.
const char* kTexturedFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    bool band = vUv.y < -1.5;
    bool outline = vUv.x < -0.5;
    float k = floor((-vUv.x - 1.0) * 0.5);
    vec2 uv = outline ? vec2(vUv.x + 2.0 + 2.0 * k, vUv.y) : vUv;
    vec4 t = vUv.x > 1.5 || band ? vec4(1.0) : texture(uTex, uv);
    float beyond = (1.0 - t.g) * 6.5;
    float reach = clamp((k * 0.25 - beyond) / max(fwidth(beyond), 1e-3) + 0.5, 0.0, 1.0);
    if (uAtlas > 0.5) t = vec4(1.0, 1.0, 1.0, outline ? reach : t.r);
    fragColor = vec4(band ? vec3(0.0) : vColor.rgb * t.rgb, shadowAlpha(vUv, vColor) * t.a * shapeCoverage(vUv));
}
)";

// The textured program's picture for triangles on the white texel, in a
// shape or in a shadow's band, without the fetch.
const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    bool band = vUv.y < -1.5;
    fragColor = vec4(band ? vec3(0.0) : vColor.rgb, shadowAlpha(vUv, vColor) * shapeCoverage(vUv));
}
)";

std::string fragment(const char* body) {
    return std::string("precision highp float;\n") + kShapeCoverage + kShadowFade + body;
}

}  // namespace

UiGlBackend::UiGlBackend() {
    textured_ = GlRenderer::buildProgram("ui", kVertex, fragment(kTexturedFragment));
    try {
        flat_ = GlRenderer::buildProgram("ui (flat)", kVertex, fragment(kFlatFragment));
    } catch (...) {
        glDeleteProgram(textured_);
        throw;
    }
    texturedSampler_ = glGetUniformLocation(textured_, "uTex");
    texturedAtlas_ = glGetUniformLocation(textured_, "uAtlas");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    GlRenderer::check("creating the UI's buffers");
}

UiGlBackend::~UiGlBackend() {
    if (!textured_) return;  // abandoned
    if (atlas_) glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(flat_);
    glDeleteProgram(textured_);
}

unsigned UiGlBackend::uploadAtlas(const unsigned char* coverageAndEdge, int width, int height, float whiteU,
                                  float whiteV) {
    if (!atlas_) glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, width, height, 0, GL_RG, GL_UNSIGNED_BYTE, coverageAndEdge);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    GlRenderer::check("uploading the UI's glyph atlas");
    whiteU_ = whiteU;
    whiteV_ = whiteV;
    return atlas_;
}

void UiGlBackend::draw(const void* data, int width, int height) {
    stats_ = {};
    const auto* dd = static_cast<const ImDrawData*>(data);
    if (!dd || width <= 0 || height <= 0 || dd->CmdListsCount == 0) return;

    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // Pixels of the display rectangle to clip space, y down.
    const float l = dd->DisplayPos.x, r = l + dd->DisplaySize.x;
    const float t = dd->DisplayPos.y, b = t + dd->DisplaySize.y;
    const float proj[16] = {2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
                            (t + b) / (b - t), 0, 1};
    for (unsigned p : {flat_, textured_}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uProj"), 1, GL_FALSE, proj);
    }
    glUniform1i(texturedSampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    unsigned program = textured_;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const float sx = dd->FramebufferScale.x, sy = dd->FramebufferScale.y;
    const auto atlasId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlas_));
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        // Orphaned each time so the driver need not wait for the last frame's copy.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned boundOffset = ~0u;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
            const float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(height) - y1),
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            // Vertex offsets by moving the arrays' start: ES 3.0 has no base-vertex draws.
            if (cmd.VtxOffset != boundOffset) {
                const size_t base = cmd.VtxOffset * sizeof(ImDrawVert);
                auto at = [base](size_t field) { return reinterpret_cast<void*>(base + field); };
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                      at(offsetof(ImDrawVert, col)));
                boundOffset = cmd.VtxOffset;
            }
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            if (program != textured_) glUseProgram(program = textured_);
            glUniform1f(texturedAtlas_, cmd.GetTexID() == atlasId ? 1.0f : 0.0f);
            const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
            if (flatPath_ && cmd.GetTexID() == atlasId)
                splitFlatRuns(list->VtxBuffer.Data + cmd.VtxOffset, indices, cmd.ElemCount, whiteU_, whiteV_, runs_);
            else runs_.assign(1, UiDrawRun{0, cmd.ElemCount, false});
            for (const UiDrawRun& run : runs_) {
                const unsigned want = run.flat ? flat_ : textured_;
                if (want != program) glUseProgram(program = want);
                const size_t offset = (cmd.IdxOffset + run.first) * sizeof(ImDrawIdx);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(offset));
                ++stats_.drawCalls;
                (run.flat ? stats_.flatTriangles : stats_.texturedTriangles) += static_cast<int>(run.count / 3);
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace curbside
