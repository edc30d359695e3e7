#pragma once
// The window and the renderer. Windowed: an SDL window with an OpenGL 3.3 core
// context; each frame draws every camera (texture targets first), then the
// overlays (UI, minimap), then swaps. Headless: no window and no GL; the
// components still exist and keep their state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WindowOptions.h"

namespace curbside {

class EventPump;
class Camera;
class GlRenderer;

/// Counts of the last frame's drawing, for tests and the benchmark.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;       ///< triangles submitted, all passes
    int visibleObjects = 0;  ///< mesh parts that passed culling in the cameras
    int culledObjects = 0;   ///< mesh parts outside a camera's view
};

struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< top row first
    bool empty() const { return rgba.empty(); }
};

class RenderSystem : public EngineSystem {
public:
    /// Opens the window unless `options.headless`; throws std::runtime_error
    /// with SDL's or GL's error text when any start-up step fails. `events`
    /// delivers window events (resize, focus); may be null headless.
    RenderSystem(const WindowOptions& options, EventPump* events);
    ~RenderSystem() override;

    bool headless() const { return headless_; }
    /// The SDL_Window*, null headless.
    void* sdlWindow() const { return window_; }
    /// The SDL_GLContext, null headless.
    void* glContext() const { return context_; }
    /// GL_RENDERER and GL_VERSION strings, empty headless.
    std::string glRendererName() const;
    std::string glVersionName() const;

    RenderSettings& settings() { return settings_; }
    /// The level picked at start-up from the GL renderer (software
    /// rasterisers get Low) or from CURBSIDE_QUALITY=low|high; High headless.
    RenderQuality quality() const { return quality_; }
    /// Switches the settings to `q`'s shadow, multisampling and refresh values.
    void setQuality(RenderQuality q) {
        quality_ = q;
        settings_.applyQuality(q);
    }

    /// Registers a drawing step run after the 3D scene, before the swap, with
    /// the screen's framebuffer bound and depth testing off. Lower `order`
    /// draws first (the minimap uses -100, below the UI). Returns an id.
    int addOverlay(std::function<void()> draw, int order = 0);
    void removeOverlay(int id);

    /// Writes a PNG of the next finished frame (scene and overlays) to `path`.
    void requestScreenshot(std::string path);
    /// Draws the scene and overlays now and writes them to `path`; false on failure.
    bool writeScreenshotNow(const std::string& path);
    /// Draws the scene and overlays now and returns the pixels (empty headless).
    FrameImage captureFrame();
    static bool writePng(const std::string& path, const FrameImage& image);
    /// The same, saying why it failed (a full disk, no such folder).
    static bool writePng(const std::string& path, const FrameImage& image, std::string& why);
    /// True once a screenshot of this run could not be written (the run then ends non-zero).
    bool screenshotFailed() const { return screenshotFailed_; }

    /// Refresh rate of the display the window is on, in Hz; 0 when unknown
    /// (and headless).
    double refreshRate() const { return refreshHz_; }
    /// Vsync on (the default: adaptive where offered) or off. Off is for
    /// benchmarks that want every frame the machine can draw; false when the
    /// driver refused.
    bool setVsync(bool on);
    /// Desktop fullscreen or a window; F11 switches it and remembers the choice.
    bool fullscreen() const;
    void setFullscreen(bool on);
    /// The window's size in screen pixels, when windowed.
    void setWindowSize(int width, int height);

    /// Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    const RenderStats& stats() const { return stats_; }
    int64_t framesDrawn() const { return framesDrawn_; }
    /// Reads the drawable size again (the browser's page changed size or
    /// safe area without a window event yet).
    void refreshDrawableSize() {
        if (!headless_) updateDrawableSize();
    }
    /// Minimised or hidden: frames draw nothing until the window is back.
    bool minimised() const { return minimised_; }

    void render() override;

private:
    void handleWindowEvent(const void* sdlEvent);
    void updateDrawableSize();
    void updateRefreshRate();
    void drawFrame();
    void runOverlays();
#ifdef __EMSCRIPTEN__
    /// False while the browser holds the GL context back; makes the renderer
    /// again (a new context id: meshes, targets and overlays follow) once it is back.
    bool survivedContextLoss();
#endif

    bool headless_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    EventPump* events_ = nullptr;
    int subscription_ = 0;
    int width_ = 0, height_ = 0;
    RenderSettings settings_;
    RenderQuality quality_ = RenderQuality::High;
    RenderStats stats_;
    int64_t framesDrawn_ = 0;
    bool minimised_ = false;
    double refreshHz_ = 0;
    std::unique_ptr<GlRenderer> gl_;
    struct Overlay {
        int id;
        int order;
        std::function<void()> draw;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    std::string pendingScreenshot_;
    bool screenshotFailed_ = false;
};

}  // namespace curbside
