#include "platform/render/RenderSystem.h"

#include <SDL2/SDL.h>
#include "platform/render/Gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/SanitizerSupport.h"
#include "platform/host/Assets.h"
#include "platform/host/EventPump.h"
#include "platform/host/UserSettings.h"
#include "platform/host/Screen.h"
#include "platform/render/GlRenderer.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserPage.h"
#endif

namespace curbside {

namespace {
// The caller reports the failure once, at the top.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// The same picture the desktop file's icon shows, so task bars match the two.
void setWindowIcon(SDL_Window* win) {
    std::string file = Assets::path("icons/curbside.png").string();
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::warning("no window icon: cannot read " + file);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(win, icon);
        SDL_FreeSurface(icon);
    } else {
        Log::warning(std::string("no window icon: ") + SDL_GetError());
    }
    stbi_image_free(pixels);
}
void setAttribute(SDL_GLattr attr, int value, const char* name) {
    if (SDL_GL_SetAttribute(attr, value) != 0) fail(std::string("SDL_GL_SetAttribute(") + name + ")");
}

#ifdef __EMSCRIPTEN__
constexpr bool kAlwaysEs = true;  // WebGL 2 is OpenGL ES 3.0
#else
constexpr bool kAlwaysEs = false;
#endif

/// Desktop GL 3.3 core, or OpenGL ES 3.0 when `es`; the context's own version string otherwise.
bool contextIsEnough(bool es) {
#ifdef __EMSCRIPTEN__
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v && std::string(v).rfind("OpenGL ES 3", 0) == 0;
#else
    if (es) return !epoxy_is_desktop_gl() && epoxy_gl_version() >= 30;
    return epoxy_gl_version() >= 33;
#endif
}
}  // namespace

RenderSystem::RenderSystem(const WindowOptions& options, EventPump* events)
    : headless_(options.headless), events_(events) {
    if (headless_) {
        width_ = options.windowWidth;
        height_ = options.windowHeight;
        Screen::setSize(width_, height_);
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("SDL video start-up");
    try {
        const bool es = kAlwaysEs || options.gles;
        setAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3, "CONTEXT_MAJOR_VERSION");
        setAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3, "CONTEXT_MINOR_VERSION");
        setAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE,
                     "CONTEXT_PROFILE_MASK");
        setAttribute(SDL_GL_DOUBLEBUFFER, 1, "DOUBLEBUFFER");
        setAttribute(SDL_GL_DEPTH_SIZE, 24, "DEPTH_SIZE");
        setAttribute(SDL_GL_STENCIL_SIZE, 8, "STENCIL_SIZE");
        // ES resolves the multisampled scene into the window only when both
        // have the same format, RGBA8.
        if (es) setAttribute(SDL_GL_ALPHA_SIZE, 8, "ALPHA_SIZE");
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int w = std::max(options.windowWidth, 64), h = std::max(options.windowHeight, 64);
#ifdef __EMSCRIPTEN__
        // The page lays the canvas out over the whole screen; SDL sizes the
        // window in CSS pixels and web::fitCanvasToScreen the drawing buffer
        // in device pixels (at most two per CSS pixel: a phone's 2.6 would
        // cost more frame time than it adds sharpness).
        flags &= ~SDL_WINDOW_ALLOW_HIGHDPI;
        int cw = 0, ch = 0;
        web::canvasSize(cw, ch);
        if (cw > 0 && ch > 0) w = cw, h = ch;
#endif
        // A plain window: the renderer multisamples the 3D view itself when
        // the quality level asks for it, which it only knows once the
        // context says what draws.
        setAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0, "MULTISAMPLEBUFFERS");
        setAttribute(SDL_GL_MULTISAMPLESAMPLES, 0, "MULTISAMPLESAMPLES");
        SDL_Window* win = SDL_CreateWindow("Curbside", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!win) fail("SDL_CreateWindow");
        window_ = win;
        setWindowIcon(win);
        SDL_GLContext ctx = SDL_GL_CreateContext(win);
        if (!ctx) fail(es ? "SDL_GL_CreateContext (OpenGL ES 3.0)" : "SDL_GL_CreateContext (OpenGL 3.3 core)");
        context_ = ctx;
        if (SDL_GL_MakeCurrent(win, ctx) != 0) fail("SDL_GL_MakeCurrent");
        keepLoadedLibrariesForLeakReports();
        if (!contextIsEnough(es)) {
            const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            throw std::runtime_error(std::string(es ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                                     " is needed, the driver gives " + (v ? v : "nothing"));
        }
#ifndef __EMSCRIPTEN__  // the browser paces frames to the display itself
        // Running without vsync is only worth a warning: the main loop paces the frames then.
        if (!setVsync(true)) Log::warning(std::string("no vsync: ") + SDL_GetError());
#endif
        while (glGetError() != GL_NO_ERROR) {}
        const char* askedQuality = std::getenv("CURBSIDE_QUALITY");
#ifdef __EMSCRIPTEN__
        // Browsers name no GPU ("WebKit WebGL"), and the browser build is for
        // phones: Low unless asked otherwise.
        if (!askedQuality) askedQuality = "low";
#endif
        const char* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        quality_ = chooseQuality(driver ? driver : "", askedQuality);
        settings_.applyQuality(quality_);
        gl_ = std::make_unique<GlRenderer>(settings_);
        GlRenderer::check("OpenGL set-up");
        Log::info("renderer: " + glRendererName() + ", OpenGL " + glVersionName() + ", quality " +
                  qualityName(quality_));
    } catch (...) {
        gl_.reset();
        if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        context_ = window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
    updateDrawableSize();
    updateRefreshRate();
    if (events_) subscription_ = events_->subscribe([this](const SDL_Event& e) { handleWindowEvent(&e); });
}

RenderSystem::~RenderSystem() {
    if (events_ && subscription_) events_->unsubscribe(subscription_);
    if (headless_) return;
    // Reverse order of set-up.
    gl_.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string RenderSystem::glRendererName() const {
    if (!gl_) return {};
    const char* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

std::string RenderSystem::glVersionName() const {
    if (!gl_) return {};
    const char* s = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return s ? s : "";
}

bool RenderSystem::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void RenderSystem::setFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
    updateDrawableSize();
}

void RenderSystem::setWindowSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    updateDrawableSize();
}

void RenderSystem::handleWindowEvent(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
#ifndef __EMSCRIPTEN__  // the page has its own full-screen request
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        setFullscreen(!fullscreen());
        UserSettings::current().fullscreen = fullscreen();
        UserSettings::save();
        return;
    }
#endif
    if (e.type != SDL_WINDOWEVENT) return;
    if (e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(window_))) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: updateDrawableSize(); break;
    case SDL_WINDOWEVENT_MOVED:
#if SDL_VERSION_ATLEAST(2, 0, 18)
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
#endif
        updateRefreshRate();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (Engine::hasCurrent()) Engine::current().notifyFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (Engine::hasCurrent()) Engine::current().notifyFocus(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        // A minimised window need not have had the focus to lose it; tell
        // the game all the same (its pause is idempotent).
        minimised_ = true;
        if (Engine::hasCurrent()) Engine::current().notifyFocus(false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_EXPOSED: minimised_ = false; break;
    default: break;
    }
}

void RenderSystem::updateDrawableSize() {
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    web::fitCanvasToScreen(w, h);
#else
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
#endif
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    width_ = w;
    height_ = h;
    if (Screen::width() != w || Screen::height() != h) Screen::setSize(w, h);
}

#ifdef __EMSCRIPTEN__
bool RenderSystem::survivedContextLoss() {
    if (web::glContextLost()) {
        if (gl_) {
            // The objects went with the context: what the renderer frees is
            // not there to free, and every mesh uploads again to the next one.
            gl_.reset();
            Log::warning("the browser took the graphics context away: nothing is drawn until it is back");
        }
        return false;
    }
    if (gl_) return true;
    while (glGetError() != GL_NO_ERROR) {}
    gl_ = std::make_unique<GlRenderer>(settings_);
    GlRenderer::check("OpenGL set-up after the context came back");
    updateDrawableSize();
    Log::info("the graphics context is back: programs, buffers and textures made again");
    return true;
}
#endif

void RenderSystem::updateRefreshRate() {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window_), &mode) == 0 && mode.refresh_rate > 0)
        refreshHz_ = mode.refresh_rate;
    else refreshHz_ = 0;
}

bool RenderSystem::setVsync(bool on) {
    if (!window_) return false;
    // Adaptive vsync where offered, else plain vsync.
    if (on) return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return SDL_GL_SetSwapInterval(0) == 0;
}

int RenderSystem::addOverlay(std::function<void()> draw, int order) {
    int id = nextOverlay_++;
    Overlay o{id, order, std::move(draw)};
    auto pos = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                                [](int ord, const Overlay& x) { return ord < x.order; });
    overlays_.insert(pos, std::move(o));
    return id;
}

void RenderSystem::removeOverlay(int id) {
    std::erase_if(overlays_, [&](const Overlay& o) { return o.id == id; });
}

void RenderSystem::drawFrame() {
    gl_->drawScene(width_, height_, settings_, stats_);
    runOverlays();
}

void RenderSystem::runOverlays() {
    auto copy = overlays_;  // an overlay may add or remove others
    for (auto& o : copy) {
        gl_->beginOverlays(width_, height_);
        if (o.draw) o.draw();
    }
    gl_->beginOverlays(width_, height_);
}

FrameImage RenderSystem::captureFrame() {
    FrameImage img;
    if (!gl_) return img;
    drawFrame();
    img.width = width_;
    img.height = height_;
    img.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL's first row is the bottom one; images start at the top.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = img.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = img.rgba.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::swap_ranges(a, a + row, b);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool RenderSystem::writePng(const std::string& path, const FrameImage& image) {
    std::string why;
    return writePng(path, image, why);
}

bool RenderSystem::writePng(const std::string& path, const FrameImage& image, std::string& why) {
    if (image.empty()) {
        why = "no picture";
        return false;
    }
    // Made in memory and written with every write checked: the image
    // writer's own file output takes a full disk for success.
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        why = "the picture could not be encoded";
        return false;
    }
    return writeWholeFile(path, png, why);
}

bool RenderSystem::writeScreenshotNow(const std::string& path) {
    if (!gl_) {
        Log::warning("screenshot needs a window: " + path + " not written");
        return false;
    }
    std::string why;
    const bool ok = writePng(path, captureFrame(), why);
    if (ok) Log::info("screenshot written: " + path);
    else Log::error("screenshot could not be written: " + path + " (" + why + ")");
    screenshotFailed_ = screenshotFailed_ || !ok;
    return ok;
}

void RenderSystem::requestScreenshot(std::string path) {
    if (!gl_) {
        Log::warning("screenshot needs a window: " + path + " not written");
        return;
    }
    pendingScreenshot_ = std::move(path);
}

void RenderSystem::render() {
#ifdef __EMSCRIPTEN__
    if (!headless_ && !survivedContextLoss()) return;
#endif
    if (!gl_ || minimised_) return;
    if (!pendingScreenshot_.empty()) {
        std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        writeScreenshotNow(path);  // the frame it draws is the one that is shown
    } else {
        drawFrame();
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    ++framesDrawn_;
}

}  // namespace curbside
