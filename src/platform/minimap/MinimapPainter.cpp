/*
 * Draws the map and its markers as screen-aligned quads with one GL program; a mode uniform picks
 * the map or the marker branch, and the fragment shader cuts the shape out of the quad by signed
 * distance. begin has to come before drawMap and drawMarker in each pass: it binds the program and
 * stores the screen size that quad divides by. Depth testing is off, so later calls paint over
 * earlier ones, and markers belong after the map. The GL objects are tied to the context that was
 * live at construction.
 */
#include "platform/minimap/MinimapPainter.h"

#include "platform/render/Gl.h"

#include <cmath>

#include "platform/minimap/Minimap.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlResources.h"

namespace curbside {

namespace {

// The corners come from gl_VertexID alone: 0 to 3 give (-1,-1), (1,-1), (-1,1), (1,1), the order a
// triangle strip needs. No vertex buffer is read, and vLocal has y up.
const char* kVertex = R"(
uniform vec4 uRect;  // centre and half size in clip space
out vec2 vLocal;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vLocal = c;
    gl_Position = vec4(uRect.xy + c * uRect.zw, 0.0, 1.0);
}
)";

// Shapes are signed distances in the quad's -1..1 space; edges are smoothed
// over one pixel (uPixel) so the map and markers stay crisp at any size.
const char* kFragment = R"(
precision highp float;
in vec2 vLocal;
uniform int uMode;    // 0 map, 1 marker
uniform int uShape;
uniform float uRot;   // radians, clockwise
uniform vec4 uColor;  // map: background; marker: fill
uniform vec4 uColor2; // map: border
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec2 uCenter;
uniform vec2 uAxisX;
uniform vec2 uAxisY;
uniform float uPixel;
layout(location = 0) out vec4 fragColor;

float mapDistance(vec2 p) {
    if (uShape == 0) return length(p) - 1.0;
    float k = 0.22;
    vec2 q = abs(p) - vec2(1.0 - k);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - k;
}

float markerDistance(vec2 p) {
    if (uShape == 0) return length(p) - 1.0;                       // dot
    if (uShape == 1) { vec2 q = abs(p) - vec2(0.8); return max(q.x, q.y); }  // square
    if (uShape == 2) return (abs(p.x) + abs(p.y) - 1.0) * 0.7071;  // diamond
    // arrow: a chevron pointing up, mirrored about x = 0
    vec2 q = vec2(abs(p.x), p.y);
    float e1 = dot(q - vec2(0.0, 1.0), normalize(vec2(1.8, 0.75)));
    float e2 = dot(q - vec2(0.75, -0.8), normalize(vec2(-0.45, -0.75)));
    return max(e1, e2);
}

void main() {
    if (uMode == 0) {
        float d = mapDistance(vLocal);
        float alpha = 1.0 - smoothstep(-uPixel, uPixel, d);
        if (alpha <= 0.0) discard;
        vec4 color = uColor;
        if (uHasTex == 1) {
            vec2 uv = uCenter + vLocal.x * uAxisX + vLocal.y * uAxisY;
            if (uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) {
                vec3 t = texture(uTex, uv).rgb;
                color = vec4(mix(uColor.rgb, t, 0.92), max(uColor.a, 0.96));
            }
        }
        float ring = smoothstep(-uPixel * 4.0, -uPixel * 2.0, d);
        color = mix(color, uColor2, ring * uColor2.a);
        fragColor = vec4(color.rgb, color.a * alpha);
    } else {
        float c = cos(uRot), s = sin(uRot);
        vec2 p = vec2(c * vLocal.x - s * vLocal.y, s * vLocal.x + c * vLocal.y) * 1.25;
        float d = markerDistance(p);
        float alpha = 1.0 - smoothstep(-uPixel, uPixel, d);
        if (alpha <= 0.0) discard;
        // A dark outline a fifth of the marker wide, never thinner than a pixel and a half.
        float w = max(0.2, uPixel * 1.5);
        float outline = smoothstep(-w - uPixel, -w + uPixel, d);
        vec3 color = mix(uColor.rgb, vec3(0.05), outline * 0.85);
        fragColor = vec4(color, uColor.a * alpha);
    }
}
)";

}  // namespace

MinimapPainter::MinimapPainter() {
    context_ = GlResources::liveContext();
    program_ = GlRenderer::buildProgram("minimap", kVertex, kFragment);
    // Stays empty, as no attributes are read, but core GL and WebGL-style contexts still want a
    // vertex array of our own bound.
    glGenVertexArrays(1, &vao_);
    auto loc = [&](const char* n) { return glGetUniformLocation(program_, n); };
    // Filled by position: the names must stay in the order the header declares the fields. All are
    // ints, so a swapped pair would still compile.
    u_ = {loc("uRect"), loc("uMode"),   loc("uShape"),  loc("uRot"),   loc("uColor"), loc("uColor2"),
          loc("uTex"),  loc("uHasTex"), loc("uCenter"), loc("uAxisX"), loc("uAxisY"), loc("uPixel")};
    GlRenderer::check("minimap set-up");
}

MinimapPainter::~MinimapPainter() {
    // GL names mean something only in their own context. After a context change the same numbers
    // may belong to other objects, so nothing is deleted then.
    if (context_ && context_ == GlResources::liveContext()) {
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vao_);
    }
}

bool MinimapPainter::current() const { return context_ == GlResources::liveContext(); }

void MinimapPainter::begin(int w, int h) {
    // A zero or negative size becomes 1, which keeps the divisions in quad finite.
    screenW_ = w > 0 ? w : 1;
    screenH_ = h > 0 ? h : 1;
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glUniform1i(u_.tex, 0);
    glEnable(GL_BLEND);
    // The shader writes colour that is not multiplied by alpha, which this blend function expects.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void MinimapPainter::quad(float x, float y, float half) {
    // Clip space spans 2 units across the screen.
    float cx = x / static_cast<float>(screenW_) * 2 - 1;
    // Pixels count down from the top while clip space counts up, hence the flip: y = 150 on a 600
    // pixel high screen gives 1 - 0.5 = 0.5.
    float cy = 1 - y / static_cast<float>(screenH_) * 2;
    glUniform4f(u_.rect, cx, cy, half * 2 / static_cast<float>(screenW_), half * 2 / static_cast<float>(screenH_));
    // One screen pixel in the quad's -1..1 space, the width edges are smoothed over: a half size
    // of 50 gives 0.02. Below one pixel it is held at 1.
    glUniform1f(u_.pixel, 1.0f / std::max(half, 1.0f));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void MinimapPainter::drawMap(float x, float y, float size, MinimapShape shape, const MapView& v, Color bg,
                             Color border) {
    glUniform1i(u_.mode, 0);
    glUniform1i(u_.shape, shape == MinimapShape::Circle ? 0 : 1);
    glUniform4f(u_.color, bg.r, bg.g, bg.b, bg.a);
    glUniform4f(u_.color2, border.r, border.g, border.b, border.a);
    glUniform1i(u_.hasTex, v.texture ? 1 : 0);
    glUniform2f(u_.center, v.centerU, v.centerV);
    glUniform2f(u_.axisX, v.axisXU, v.axisXV);
    glUniform2f(u_.axisY, v.axisYU, v.axisYV);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, v.texture);
    // x and y are the map's top-left corner, but quad wants the centre: x = 10 with size 200 gives
    // centre 110 and half size 100.
    quad(x + size * 0.5f, y + size * 0.5f, size * 0.5f);
    // Unbound again so that the camera's texture is not still bound for sampling here when it is
    // next rendered into.
    glBindTexture(GL_TEXTURE_2D, 0);
}

void MinimapPainter::drawMarker(float x, float y, float size, MarkerShape shape, float rotationDegrees, Color c) {
    glUniform1i(u_.mode, 1);
    // These numbers select the branches of markerDistance in the shader; its last branch, the
    // arrow, takes 3.
    int s = 0;
    switch (shape) {
    case MarkerShape::Dot: s = 0; break;
    case MarkerShape::Square: s = 1; break;
    case MarkerShape::Diamond: s = 2; break;
    case MarkerShape::Arrow: s = 3; break;
    }
    glUniform1i(u_.shape, s);
    // The shader turns the sample point counter-clockwise, so the shape appears turned clockwise:
    // at 90 degrees the arrow's tip points right.
    glUniform1f(u_.rot, rotationDegrees * kDeg2Rad);
    glUniform4f(u_.color, c.r, c.g, c.b, c.a);
    quad(x, y, size * 0.5f);
}

}  // namespace curbside
