// The renderer's programs: the GLSL of each, compiled and linked on the
// context, and the lit program's variants with their uniform locations.
#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <stdexcept>

namespace curbside {

namespace {

// Covers the codes check is likely to meet; the default keeps its message readable for the rest.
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

// Unlit pixels return early, so they get neither sun, shadow nor fog; the 0.5 threshold tolerates
// interpolation of the flag. uFog holds start, end and greatest strength: with (50, 150, 0.8) a
// pixel at distance 100 gets clamp(50 / 100) * 0.8 = 0.4 fog, and the 1e-3 floor avoids dividing
// by zero when start equals end. uShadowFade works on the same distance: with (60, 0.1) shadows
// are full up to 50, half at 55 and gone at 60. Outside the shadow map sunVisibility answers 1,
// fully lit.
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

// Uses the same attribute locations as the lit vertex shader (0 for position, 3 to 6 for the model
// matrix), so the arrays set up by ensureUploaded and drawItems serve both programs. Change them
// together.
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

// The empty main is enough: depth comes from gl_Position, and no colour is written.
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

// The interpolated ray is not unit length, so it is normalised here, and h is then the sine of the
// elevation. The zenith colour is reached at 0.55, about 33 degrees up, and the ground colour at
// 0.08, under 5 degrees below the horizon. uSunDir points the way the light travels, hence the
// minus. The power of 1200 makes a tight disc, at half strength about 2 degrees from the centre;
// the power of 16 makes a wide, faint glow.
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

// The single triangle has its corners at vUv (0,0), (2,0) and (0,2), so the part inside the window
// spans exactly 0 to 1 and shows the whole view once.
const char* kUpscaleFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uView;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uView, vUv);
}
)";

/// Deletes `object` and throws `failure` followed by its info log when its
/// `status` (compiled, linked) is not set.
template <class GetParam, class GetLog, class Delete>
void throwUnlessDone(GLuint object, GLenum status, GetParam getParam, GetLog getLog, Delete release,
                     const std::string& failure) {
    // Starting from 0 means a query that fails and writes nothing counts as not done.
    GLint ok = 0;
    getParam(object, status, &ok);
    if (ok) return;
    // GL truncates a log longer than the buffer and terminates it; the zero fill leaves an empty
    // string when nothing is written.
    char log[4096] = {};
    getLog(object, sizeof log, nullptr, log);
    // Must follow the log query, since deleting discards the log, and precede the throw, since the
    // caller never receives this id.
    release(object);
    throw std::runtime_error(failure + log);
}

// Returns a shader the caller must delete. `name` serves only the error messages.
GLuint compile(const char* name, GLenum type, const std::string& body) {
    // GLSL wants #version ahead of everything else, so bodies must not carry their own; defines
    // put in front of a body by buildLitProgram land after it.
    std::string src = std::string(GlRenderer::versionLine()) + "\n" + body;
    GLuint s = glCreateShader(type);
    if (!s) throw std::runtime_error(std::string("glCreateShader failed for ") + name);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    throwUnlessDone(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
                    std::string("shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                        " does not compile: ");
    return s;
}

}  // namespace

// Outside the CURBSIDE_GLES build the answer depends on the current context, so one must be
// current before any shader is compiled.
const char* GlRenderer::versionLine() {
#ifdef CURBSIDE_GLES
    return "#version 300 es";
#else
    // The desktop may run on an OpenGL ES 3.0 context too (--gles).
    return epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es";
#endif
}

// GL keeps errors until they are read, so the one reported may stem from any call since the last
// check, not only from the step named in `what`.
void GlRenderer::check(const char* what) {
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        // Clears further recorded errors, so that a later check does not blame them on its own
        // step.
        while (glGetError() != GL_NO_ERROR) {}
        throw std::runtime_error(std::string(what) + " failed: " + errorName(e));
    }
}

// The caller owns the returned program. On any failure the shaders and the program are freed
// before the exception leaves.
unsigned GlRenderer::buildProgram(const char* name, const std::string& vertex, const std::string& fragment) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        // A fragment shader that fails has already deleted itself in compile; the finished vertex
        // shader is still ours to free.
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here and go away with the program, so success and a failed
    // link need no further clean-up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    throwUnlessDone(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
                    std::string("shader program ") + name + " does not link: ");
    return p;
}

// Called at set-up and again by drawScene when the shadow settings no longer match litShadows_ and
// litSoft_.
void GlRenderer::buildLitProgram(bool sunShadows, bool softShadows) {
    std::string defines;
    if (sunShadows) defines += "#define SUN_SHADOWS 1\n";
    // Soft shadows count only with sun shadows, so there are three variants: (false, true) builds
    // the same code as (false, false).
    if (sunShadows && softShadows) defines += "#define SOFT_SHADOWS 1\n";
    const char* name = !sunShadows ? "lit (no shadows)" : softShadows ? "lit (soft shadows)" : "lit";
    // Both stages need the same defines: vLight is written by one and read by the other, and a
    // mismatch would not link.
    GLuint p = buildProgram(name, defines + kLitVertex, defines + kLitFragment);
    // The old program goes only once the new one has linked; if buildProgram throws, the previous
    // program, flags and locations stay in use together.
    if (litProgram_) glDeleteProgram(litProgram_);
    litProgram_ = p;
    litShadows_ = sunShadows;
    litSoft_ = softShadows;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    // Filled by position, so this order must match the members of lit_ in the header. Uniforms
    // absent from a variant, such as uShadowTexel without soft shadows, get -1, which glUniform
    // calls ignore.
    lit_ = {u("uViewProj"), u("uLightViewProj"),  u("uNormalBias"), u("uSunDir"),      u("uSunColor"),
            u("uAmbSky"),   u("uAmbGround"),      u("uEye"),        u("uFogColor"),    u("uFog"),
            u("uShadowOn"), u("uShadowStrength"), u("uShadowMap"),  u("uShadowTexel"), u("uShadowFade")};
    // The sampler's unit is stored in the program, so setting it once per build is enough. The
    // shadow map is read from unit 1; variants without shadows have no such sampler and skip this.
    if (lit_.shadowMap >= 0) {
        glUseProgram(p);
        glUniform1i(lit_.shadowMap, 1);
        glUseProgram(0);
    }
}

void GlRenderer::buildSkyProgram() {
    skyProgram_ = buildProgram("sky", kSkyVertex, kSkyFragment);
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    // Also by position: keep the order in step with sky_ in the header.
    sky_ = {u(skyProgram_, "uInvViewProj"), u(skyProgram_, "uEye"),    u(skyProgram_, "uZenith"),
            u(skyProgram_, "uHorizon"),     u(skyProgram_, "uGround"), u(skyProgram_, "uSunDir"),
            u(skyProgram_, "uSunColor")};
}

void GlRenderer::buildDepthProgram() {
    depthProgram_ = buildProgram("depth", kDepthVertex, kDepthFragment);
    // The only uniform; model matrices arrive as instance attributes.
    depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
}

// Called by upscaleView on first use, so a view never scaled does not pay for it.
void GlRenderer::buildUpscaleProgram() {
    upscaleProgram_ = buildProgram("upscale", kUpscaleVertex, kUpscaleFragment);
    glUseProgram(upscaleProgram_);
    // Unit 0 is where upscaleView binds the scene texture. The location is not kept because the
    // value never changes.
    glUniform1i(glGetUniformLocation(upscaleProgram_, "uView"), 0);
}

}  // namespace curbside
