// One camera's view: the sun's shadow map filled, then the target cleared and
// the items drawn in passes (opaque front to back, the sky behind them,
// transparent back to front).
#include "platform/render/GlRenderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

namespace curbside {

namespace {

void setColor3(int loc, Color c, float k = 1.0f) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

}  // namespace

// What the passes of one camera's view share.
struct GlRenderer::ViewPass {
    const Camera& cam;
    const RenderSettings& settings;
    const Light* light;
    Mat4 viewProj, lightViewProj;
    bool shadows;
    Vec3 eye, sunDir;
    Color sunColor;
    float sunK;
};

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
    const ViewPass view{cam,
                        settings,
                        light,
                        vp,
                        lightVP,
                        shadows,
                        cam.transform().position(),
                        light ? light->direction() : Vec3(0.3f, -0.8f, 0.5f).normalized(),
                        light ? light->color : Color::black(),
                        light ? light->intensity : 0.0f};
    clearView(cam);
    sortVisible(vp, view.eye, stats);
    opaquePass(view, stats);
    if (cam.clear == CameraClear::Sky) skyPass(view);
    transparentPass(stats);
    if (target) target->markRendered(vp);
}

void GlRenderer::clearView(const Camera& cam) {
    switch (cam.clear) {
    case CameraClear::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky fills the rest after the opaque pass
    case CameraClear::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }
}

void GlRenderer::sortVisible(const Mat4& vp, Vec3 eye, RenderStats& stats) {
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
}

void GlRenderer::opaquePass(const ViewPass& v, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise seen from the front in our left-handed frame
    glDisable(GL_BLEND);
    glUseProgram(litProgram_);
    setLitUniforms(v);
    drawItems(visible_, false, stats);
}

void GlRenderer::setLitUniforms(const ViewPass& v) {
    const Camera& cam = v.cam;
    const RenderSettings& settings = v.settings;
    const Light* light = v.light;
    const bool shadows = v.shadows;
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, v.viewProj.m);
    if (litShadows_) {
        glUniformMatrix4fv(lit_.lightViewProj, 1, GL_FALSE, v.lightViewProj.m);
        glUniform1f(lit_.normalBias, shadows ? settings.shadowDistance * 2.0f / static_cast<float>(shadowSize_) : 0.0f);
    }
    glUniform3f(lit_.sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
    setColor3(lit_.sunColor, v.sunColor, v.sunK);
    setColor3(lit_.ambSky, light ? light->ambientSky : Color(0.6f, 0.6f, 0.6f));
    setColor3(lit_.ambGround, light ? light->ambientGround : Color(0.4f, 0.4f, 0.4f));
    glUniform3f(lit_.eye, v.eye.x, v.eye.y, v.eye.z);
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
}

void GlRenderer::skyPass(const ViewPass& v) {
    const RenderSettings& settings = v.settings;
    // At depth 1 with the test on: only pixels nothing opaque covered pass.
    glDisable(GL_CULL_FACE);  // the sky's triangle is wound for the screen, not the world
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, v.viewProj.inverse().m);
    glUniform3f(sky_.eye, v.eye.x, v.eye.y, v.eye.z);
    setColor3(sky_.zenith, settings.skyZenith);
    setColor3(sky_.horizon, settings.skyHorizon);
    setColor3(sky_.ground, settings.skyGround);
    glUniform3f(sky_.sunDir, v.sunDir.x, v.sunDir.y, v.sunDir.z);
    setColor3(sky_.sunColor, v.sunColor, v.sunK);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(litProgram_);
}

void GlRenderer::transparentPass(RenderStats& stats) {
    if (transparent_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent_, false, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace curbside
