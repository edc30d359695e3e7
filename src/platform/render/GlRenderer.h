#pragma once
// Renderer-internal: the GL side of drawing a frame. Needs a current GL 3.3
// (or ES 3.0) context; throws std::runtime_error with the GL error text when
// set-up fails. Its files, one concern each:
//   GlRenderer.cpp    set-up and tear-down; the frame: which cameras draw, the view copied to the window
//   GlPrograms.cpp    the GLSL, programs compiled and linked, their uniform locations
//   GlTargets.cpp     the scene target (multisampled or scaled), the shadow map, cameras' texture targets
//   GlDrawItems.cpp   meshes uploaded, instance records, batches of one mesh ordered and drawn
//   GlCameraPass.cpp  one camera's view: the shadow pass, then clear, opaque, sky and transparent passes
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RenderSettings.h"

namespace curbside {

class Camera;
class Light;
class Mesh;
class RenderTexture;
struct RenderStats;

class GlRenderer {
public:
    /// Builds its programs and shadow map for `initial` (later settings are
    /// followed frame by frame), so a start at Low compiles nothing twice;
    /// without sun shadows the shadow map and its programs wait until shadows
    /// are first drawn.
    explicit GlRenderer(const RenderSettings& initial = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws every active camera: texture targets first, then the screen.
    void drawScene(int screenWidth, int screenHeight, const RenderSettings& settings, RenderStats& stats);
    /// Leaves the screen's framebuffer bound with the state overlays expect.
    void beginOverlays(int screenWidth, int screenHeight);

    /// "#version 330 core" on desktop GL, "#version 300 es" on an ES context
    /// (browsers, phones, --gles): the rest of every shader is shared.
    static const char* versionLine();
    /// Compiles and links a program; throws with the info log on failure.
    static unsigned buildProgram(const char* name, const std::string& vertex, const std::string& fragment);
    static void check(const char* what);

private:
    struct Instance {
        float model[16];
        float normal[12];  // three columns; w carries specular and unlit
        float color[4];
        float emission[4];
    };
    struct ViewPass;  // what one camera's passes share
    void drawCamera(Camera& cam, int screenWidth, int screenHeight, const RenderSettings& settings, RenderStats& stats);
    void clearView(const Camera& cam);
    /// Culls the list for `viewProj` into the opaque items, front to back, and the transparent ones, back to front.
    void sortVisible(const Mat4& viewProj, Vec3 eye, RenderStats& stats);
    void opaquePass(const ViewPass& view, RenderStats& stats);
    void setLitUniforms(const ViewPass& view);
    /// Fills what the opaque pass left empty with the sky.
    void skyPass(const ViewPass& view);
    void transparentPass(RenderStats& stats);
    void shadowPass(const Camera& cam, const Light& light, const RenderSettings& settings, Mat4& lightViewProj,
                    RenderStats& stats);
    void drawItems(const std::vector<uint32_t>& order, bool depthOnly, RenderStats& stats);
    void ensureUploaded(const Mesh& mesh);
    void ensureTarget(RenderTexture& tex);
    void ensureShadowMap(int size);
    void fillInstance(const DrawItem& item, Instance& out) const;
    void orderFrontToBack(std::vector<uint32_t>& order, Vec3 eye);
    void buildLitProgram(bool sunShadows, bool softShadows);
    void buildSkyProgram();
    void buildDepthProgram();
    void buildUpscaleProgram();
    /// The target the on-screen cameras draw into, copied to the window
    /// before the overlays: multisampled at the window's size, or single
    /// sampled at a smaller `width` x `height` and scaled up. None when the
    /// view is drawn at the window's size without multisampling.
    void ensureSceneTarget(int width, int height, int screenWidth, int screenHeight, int samples);
    void releaseSceneTarget();
    /// Draws the smaller view's texture over the whole window.
    void upscaleView(int screenWidth, int screenHeight);

    struct Batch {
        float key;
        uint32_t begin, end;
    };

    uint32_t contextId_ = 0;
    unsigned litProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0, upscaleProgram_ = 0;
    unsigned emptyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    bool litShadows_ = true;  // the lit program has the sun-shadow code
    bool litSoft_ = true;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned sceneTexture_ = 0;  // the colour of a scaled view, instead of sceneColor_
    int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = 0;
    int viewW_ = 0, viewH_ = 0;  // size the on-screen cameras draw at this frame
    uint64_t frameIndex_ = 0;
    DrawList list_;
    std::vector<uint32_t> visible_, casters_, transparent_, scratch_;
    std::vector<Batch> batches_;
    std::vector<Instance> instances_;

    // Uniform locations.
    struct {
        int viewProj, lightViewProj, normalBias, sunDir, sunColor, ambSky, ambGround, eye, fogColor, fog, shadowOn,
            shadowStrength, shadowMap, shadowTexel, shadowFade;
    } lit_{};
    int depthViewProj_ = -1;
    struct {
        int invViewProj, eye, zenith, horizon, ground, sunDir, sunColor;
    } sky_{};
};

}  // namespace curbside
