#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlResources.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

namespace curbside {

namespace {

const char* errorName(GLenum e) {
    switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
    }
}

// Shader bodies stay inside the GLSL ES 3.00 feature set; only the version
// line differs between desktop and phone builds.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iN0;
layout(location = 8) in vec4 iN1;
layout(location = 9) in vec4 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vNormal;    // w: specular
out vec4 vColor;
out vec4 vEmission;  // w: 1 when unlit
#ifdef SUN_SHADOWS
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec3 vLight;
#endif
void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 world = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal);
    vWorld = world.xyz;
    vNormal = vec4(n, iN0.w);
    // Vertex alpha says how much the material colour tints this vertex.
    vColor = vec4(mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a), iColor.a);
    vEmission = vec4(iEmission.rgb, iN1.w);
#ifdef SUN_SHADOWS
    // The sun's projection is orthographic (w stays 1), so the shadow-map
    // coordinate is affine across a triangle and can be finished here
    // instead of for every pixel.
    vLight = (uLightViewProj * vec4(world.xyz + n * uNormalBias, 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
precision highp float;
in vec3 vWorld;
in vec4 vNormal;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;

#ifdef SUN_SHADOWS
in vec3 vLight;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec2 uShadowFade;  // distance where shadows are gone, 1 / the width of the fade
uniform highp sampler2DShadow uShadowMap;

float sunVisibility() {
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifndef SOFT_SHADOWS
    // One filtered tap: the compare still blends 2x2 texels.
    return texture(uShadowMap, p);
#else
    float o = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z));
    return s * 0.25;
#endif
}
#endif

void main() {
    if (vEmission.w > 0.5) {
        fragColor = vec4(vColor.rgb + vEmission.rgb, vColor.a);
        return;
    }
    vec3 n = normalize(vNormal.xyz);
    vec3 toSun = -uSunDir;
    float ndl = max(dot(n, toSun), 0.0);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    float lit = 1.0;
#ifdef SUN_SHADOWS
    // Shadows fade out towards the end of the slice the map covers; casters
    // beyond it are not drawn into the map.
    float shadowK = uShadowStrength * clamp((uShadowFade.x - dist) * uShadowFade.y, 0.0, 1.0);
    if (uShadowOn > 0.5 && ndl > 0.0 && shadowK > 0.0) lit = mix(1.0, sunVisibility(), shadowK);
#endif
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(toSun + toEye / max(dist, 1e-4));
    // x^40 as x^32 * x^8: a few multiplies where pow costs a log and an exp
    // per pixel on rasterisers that run shaders on the CPU.
    float s2 = max(dot(n, h), 0.0);
    s2 *= s2;
    float s8 = s2 * s2;
    s8 *= s8;
    float s32 = s8 * s8;
    s32 *= s32;
    float spec = s32 * s8 * vNormal.w * ndl * lit;
    vec3 color = vColor.rgb * (ambient + uSunColor * ndl * lit) + uSunColor * spec + vEmission.rgb;
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) * uFog.z;
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// Drawn after the opaque geometry at the far plane, so only the pixels the
// scene left empty run the sky's shader. The view ray is found per vertex:
// points on the far plane are affine in screen space, so interpolating them
// is exact.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision highp float;
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float h = dir.y;
    vec3 color = h >= 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.55, h))
                          : mix(uHorizon, uGround, smoothstep(0.0, 0.08, -h));
    float s = max(dot(dir, -uSunDir), 0.0);
    color += uSunColor * (pow(s, 1200.0) * 1.2 + pow(s, 16.0) * 0.12);
    fragColor = vec4(color, 1.0);
}
)";

// The smaller 3D view scaled up to the window with linear filtering. On
// rasterisers that run shaders on the CPU, the driver's own scaling blit
// builds its shaders afresh in every process (about 30 ms before the first
// frame), while a program of ours comes from the driver's shader cache.
const char* kUpscaleVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUpscaleFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uView;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uView, vUv);
}
)";

GLuint compile(const char* name, GLenum type, const std::string& body) {
    std::string src = std::string(GlRenderer::versionLine()) + "\n" + body;
    GLuint s = glCreateShader(type);
    if (!s) throw std::runtime_error(std::string("glCreateShader failed for ") + name);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name +
                                 (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return s;
}

/// The bound 2D texture filters linearly and does not wrap.
void linearClampToEdge() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void setColor3(int loc, Color c, float k = 1.0f) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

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

const char* GlRenderer::versionLine() {
#ifdef CURBSIDE_GLES
    return "#version 300 es";
#else
    // The desktop may run on an OpenGL ES 3.0 context too (--gles).
    return epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es";
#endif
}

void GlRenderer::check(const char* what) {
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        while (glGetError() != GL_NO_ERROR) {}
        throw std::runtime_error(std::string(what) + " failed: " + errorName(e));
    }
}

unsigned GlRenderer::buildProgram(const char* name, const std::string& vertex, const std::string& fragment) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader program ") + name + " does not link: " + log);
    }
    return p;
}

GlRenderer::GlRenderer(const RenderSettings& initial) {
    contextId_ = GlResources::newContextId();
    GlResources::setLiveContext(contextId_);
    // What a frame without sun shadows never uses (the shadow map, the depth
    // program, the shadow code of the lit shader) is made when shadows are
    // first drawn: at Low that is never, and on a software rasteriser every
    // shader is compiled again to machine code at its first draw.
    buildLitProgram(initial.sunShadows, initial.softShadows);
    skyProgram_ = buildProgram("sky", kSkyVertex, kSkyFragment);

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    sky_ = {u(skyProgram_, "uInvViewProj"), u(skyProgram_, "uEye"),    u(skyProgram_, "uZenith"),
            u(skyProgram_, "uHorizon"),     u(skyProgram_, "uGround"), u(skyProgram_, "uSunDir"),
            u(skyProgram_, "uSunColor")};
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    check("creating the renderer's buffers");
    if (initial.sunShadows) ensureShadowMap(initial.shadowMapSize);
    check("renderer set-up");
}

void GlRenderer::buildLitProgram(bool sunShadows, bool softShadows) {
    std::string defines;
    if (sunShadows) defines += "#define SUN_SHADOWS 1\n";
    if (sunShadows && softShadows) defines += "#define SOFT_SHADOWS 1\n";
    const char* name = !sunShadows ? "lit (no shadows)" : softShadows ? "lit (soft shadows)" : "lit";
    GLuint p = buildProgram(name, defines + kLitVertex, defines + kLitFragment);
    if (litProgram_) glDeleteProgram(litProgram_);
    litProgram_ = p;
    litShadows_ = sunShadows;
    litSoft_ = softShadows;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    lit_ = {u("uViewProj"), u("uLightViewProj"),  u("uNormalBias"), u("uSunDir"),      u("uSunColor"),
            u("uAmbSky"),   u("uAmbGround"),      u("uEye"),        u("uFogColor"),    u("uFog"),
            u("uShadowOn"), u("uShadowStrength"), u("uShadowMap"),  u("uShadowTexel"), u("uShadowFade")};
    if (lit_.shadowMap >= 0) {
        glUseProgram(p);
        glUniform1i(lit_.shadowMap, 1);
        glUseProgram(0);
    }
}

void GlRenderer::ensureSceneTarget(int w, int h, int sw, int sh, int samples) {
    const bool scaled = w != sw || h != sh;
    // A multisampled buffer cannot be scaled while it is resolved; a smaller
    // view is only drawn where pixels are dear, so it goes without.
    if (scaled) samples = 0;
    if (samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, static_cast<int>(most));
    }
    if (samples <= 1 && !scaled) {
        releaseSceneTarget();
        return;
    }
    samples = std::max(samples, 0);
    if (sceneFbo_ && sceneW_ == w && sceneH_ == h && sceneSamples_ == samples) return;
    releaseSceneTarget();
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneDepth_);
    if (scaled) {
        // Read back through a texture by the upscale pass.
        glGenTextures(1, &sceneTexture_);
        glBindTexture(GL_TEXTURE_2D, sceneTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        linearClampToEdge();
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glGenRenderbuffers(1, &sceneColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    if (sceneTexture_) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Multisampling and scaling are niceties: draw straight to the window instead.
        releaseSceneTarget();
        while (glGetError() != GL_NO_ERROR) {}
        return;
    }
    sceneW_ = w;
    sceneH_ = h;
    sceneSamples_ = samples;
}

void GlRenderer::releaseSceneTarget() {
    if (!sceneFbo_) return;
    glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneTexture_) glDeleteTextures(1, &sceneTexture_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneTexture_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = sceneSamples_ = 0;
}

GlRenderer::~GlRenderer() {
    // Meshes may outlive the context; theirs go with it, so stop them freeing later.
    glDeleteProgram(litProgram_);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(upscaleProgram_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    releaseSceneTarget();
    GlResources::setLiveContext(0);
}

void GlRenderer::ensureShadowMap(int size) {
    if (!depthProgram_) {
        depthProgram_ = buildProgram("depth", kDepthVertex, kDepthFragment);
        depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
    }
    size = std::clamp(size, 256, 8192);
    if (size == shadowSize_) return;
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    linearClampToEdge();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("shadow map framebuffer incomplete (status " + std::to_string(status) + ")");
    shadowSize_ = size;
}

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

void GlRenderer::ensureTarget(RenderTexture& tex) {
    GpuHandles& g = tex.gpu();
    if (g.context == contextId_ && g.width == tex.width() && g.height == tex.height()) return;
    if (g.context == contextId_) GlResources::releaseTarget(g);
    g = GpuHandles{};
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    linearClampToEdge();
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, tex.width(), tex.height());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("render texture framebuffer incomplete (status " + std::to_string(status) + ")");
    g.a = fbo;
    g.b = color;
    g.c = depth;
    g.width = tex.width();
    g.height = tex.height();
    g.context = contextId_;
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

void GlRenderer::shadowPass(const Camera& cam, const Light& light, const RenderSettings& settings, Mat4& lightVP,
                            RenderStats& stats) {
    ensureShadowMap(settings.shadowMapSize);
    // Bounding sphere of the slice of the view the shadows cover.
    const Transform& t = cam.transform();
    Mat4 invVP = cam.viewProjection().inverse();
    float farDist = std::min(cam.farClip, settings.shadowDistance);
    Vec3 eye = t.position(), fwd = t.forward();
    Vec3 corners[8];
    int n = 0;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                Vec3 p = invVP.transformPoint({x ? 1.0f : -1.0f, y ? 1.0f : -1.0f, z ? 1.0f : -1.0f});
                if (z == 1 && !cam.orthographic) {
                    // Pull the far corners in to the shadow distance.
                    float along = Vec3::dot(p - eye, fwd);
                    if (along > farDist) p = eye + (p - eye) * (farDist / along);
                }
                corners[n++] = p;
            }
    Vec3 c{};
    for (Vec3 p : corners) c += p;
    c = c / 8.0f;
    float r = 0;
    for (Vec3 p : corners) r = std::max(r, Vec3::distance(p, c));
    r = std::max(r, 1.0f);

    Vec3 dir = light.direction();
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Quat rot = Quat::lookRotation(dir, up);
    Mat4 view = Mat4::view({}, rot);
    Vec3 lc = view.transformPoint(c);
    // Snap to whole texels so the shadows do not crawl as the camera moves.
    float texel = 2 * r / static_cast<float>(shadowSize_);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float behind = 120.0f;  // casters between the sun and the covered slice
    Mat4 proj = Mat4::orthographic(lc.x - r, lc.x + r, lc.y - r, lc.y + r, lc.z - r - behind, lc.z + r);
    lightVP = proj * view;

    casters_.clear();
    list_.cull(lightVP, casters_, true);
    // The map's square holds the whole sphere round the view slice, but only
    // casters whose shadow can fall inside the slice itself matter: sweep
    // each along the light as far as a shadow reaches and test the slice.
    Mat4 sliceVP = cam.viewProjection();
    if (!cam.orthographic && farDist < cam.farClip)
        sliceVP = Mat4::perspective(cam.fieldOfView, cam.aspect(), cam.nearClip, farDist) * cam.viewMatrix();
    list_.keepInside(sliceVP, casters_, dir * behind);
    std::sort(casters_.begin(), casters_.end(),
              [&](uint32_t a, uint32_t b) { return list_.items()[a].mesh < list_.items()[b].mesh; });

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);  // without it nothing is written to the map
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, lightVP.m);
    drawItems(casters_, true, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

void GlRenderer::drawCamera(Camera& cam, int sw, int sh, const RenderSettings& settings, RenderStats& stats) {
    ++stats.cameras;
    RenderTexture* target = cam.targetTexture.get();
    // The screen's aspect holds even when its view is drawn smaller.
    int w = viewW_, h = viewH_;
    float aspect = sh > 0 ? static_cast<float>(sw) / static_cast<float>(sh) : 1.0f;
    if (target) {
        ensureTarget(*target);
        w = target->width();
        h = target->height();
        aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    }
    if (w <= 0 || h <= 0) return;
    Mat4 vp = cam.projectionMatrix(aspect) * cam.viewMatrix();

    Light* light = Light::active();
    Mat4 lightVP;
    bool shadows = settings.sunShadows && light && light->shadows && cam.shadows && light->intensity > 0;
    if (shadows) shadowPass(cam, *light, settings, lightVP, stats);

    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->gpu().a : sceneFbo_);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Vec3 eye = cam.transform().position();
    Vec3 sunDir = light ? light->direction() : Vec3(0.3f, -0.8f, 0.5f).normalized();
    Color sunColor = light ? light->color : Color::black();
    float sunK = light ? light->intensity : 0.0f;

    switch (cam.clear) {
    case CameraClear::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky fills the rest after the opaque pass
    case CameraClear::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }

    visible_.clear();
    list_.cull(vp, visible_);
    stats.visibleObjects += static_cast<int>(visible_.size());
    stats.culledObjects += static_cast<int>(list_.items().size() - visible_.size());
    const auto& items = list_.items();
    auto firstTransparent =
        std::stable_partition(visible_.begin(), visible_.end(), [&](uint32_t i) { return !items[i].transparent; });
    std::sort(firstTransparent, visible_.end(), [&](uint32_t a, uint32_t b) {
        return (items[a].center - eye).sqrLength() > (items[b].center - eye).sqrLength();
    });
    transparent_.assign(firstTransparent, visible_.end());
    visible_.erase(firstTransparent, visible_.end());
    orderFrontToBack(visible_, eye);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise seen from the front in our left-handed frame
    glDisable(GL_BLEND);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, vp.m);
    if (litShadows_) {
        glUniformMatrix4fv(lit_.lightViewProj, 1, GL_FALSE, lightVP.m);
        glUniform1f(lit_.normalBias, shadows ? settings.shadowDistance * 2.0f / static_cast<float>(shadowSize_) : 0.0f);
    }
    glUniform3f(lit_.sunDir, sunDir.x, sunDir.y, sunDir.z);
    setColor3(lit_.sunColor, sunColor, sunK);
    setColor3(lit_.ambSky, light ? light->ambientSky : Color(0.6f, 0.6f, 0.6f));
    setColor3(lit_.ambGround, light ? light->ambientGround : Color(0.4f, 0.4f, 0.4f));
    glUniform3f(lit_.eye, eye.x, eye.y, eye.z);
    setColor3(lit_.fogColor, settings.fogColor);
    glUniform3f(lit_.fog, settings.fogStart, settings.fogEnd, settings.fog && !cam.orthographic ? 1.0f : 0.0f);
    if (litShadows_) {
        glUniform1f(lit_.shadowOn, shadows ? 1.0f : 0.0f);
        glUniform1f(lit_.shadowStrength, light ? light->shadowStrength : 0.0f);
        glUniform1f(lit_.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
        float end = std::min(cam.farClip, settings.shadowDistance);
        glUniform2f(lit_.shadowFade, cam.orthographic ? 1e9f : end, 1.0f / std::max(end * 0.15f, 0.01f));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glActiveTexture(GL_TEXTURE0);
    }
    drawItems(visible_, false, stats);

    if (cam.clear == CameraClear::Sky) {
        // At depth 1 with the test on: only pixels nothing opaque covered pass.
        glDisable(GL_CULL_FACE);  // the sky's triangle is wound for the screen, not the world
        glDepthMask(GL_FALSE);
        glUseProgram(skyProgram_);
        glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, vp.inverse().m);
        glUniform3f(sky_.eye, eye.x, eye.y, eye.z);
        setColor3(sky_.zenith, settings.skyZenith);
        setColor3(sky_.horizon, settings.skyHorizon);
        setColor3(sky_.ground, settings.skyGround);
        glUniform3f(sky_.sunDir, sunDir.x, sunDir.y, sunDir.z);
        setColor3(sky_.sunColor, sunColor, sunK);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glUseProgram(litProgram_);
    }

    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawItems(transparent_, false, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (target) target->markRendered(vp);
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

void GlRenderer::drawScene(int sw, int sh, const RenderSettings& settings, RenderStats& stats) {
    stats = RenderStats{};
    ++frameIndex_;
    if (settings.sunShadows != litShadows_ || (settings.sunShadows && settings.softShadows != litSoft_))
        buildLitProgram(settings.sunShadows, settings.softShadows);
    viewW_ = sw;
    viewH_ = sh;
    if (sw > 0 && sh > 0) {
        const float scale = std::clamp(settings.renderScale, 0.25f, 1.0f);
        if (scale < 1.0f) {
            viewW_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(sw) * scale)));
            viewH_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(sh) * scale)));
        }
        ensureSceneTarget(viewW_, viewH_, sw, sh, settings.msaaSamples);
        // Without a target to draw into, the view is drawn at the window's size.
        if (!sceneFbo_) viewW_ = sw, viewH_ = sh;
    }
    list_.gather();
    std::vector<Camera*> cams;
    for (Camera* c : Camera::all())
        if (c->isActiveAndEnabled() && c->gameObject().scene() && c->gameObject().scene()->live()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    bool screenDrawn = false;
    const int interval = std::max(settings.textureCameraInterval, 1);
    for (Camera* c : cams) {
        if (RenderTexture* t = c->targetTexture.get()) {
            // A texture drawn lately enough is kept; its readers map through
            // the view it was drawn with, so it stays in register.
            const GpuHandles& g = t->gpu();
            bool current =
                g.context == contextId_ && g.width == t->width() && g.height == t->height() && t->renderCount() > 0;
            if (current && interval > 1 && frameIndex_ % static_cast<uint64_t>(interval) != 0) continue;
        }
        drawCamera(*c, sw, sh, settings, stats);
        screenDrawn |= c->targetTexture == nullptr;
    }
    if (screenDrawn && sceneTexture_) {
        upscaleView(sw, sh);
    } else if (screenDrawn && sceneFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, viewW_, viewH_, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (!screenDrawn) {
        // No camera on screen: show the horizon colour rather than stale pixels.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, sw, sh);
        glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    list_.clear();
}

void GlRenderer::upscaleView(int sw, int sh) {
    if (!upscaleProgram_) {
        upscaleProgram_ = buildProgram("upscale", kUpscaleVertex, kUpscaleFragment);
        glUseProgram(upscaleProgram_);
        glUniform1i(glGetUniformLocation(upscaleProgram_, "uView"), 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(upscaleProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::beginOverlays(int sw, int sh) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
}

}  // namespace curbside
