/*
 * Runs a real engine window around the small test town and hands its frames out as plain pixel
 * buffers or PNG files. open() must come before capture() and the accessors, which dereference the
 * pointers it sets. The engine owns the systems; the window keeps only raw pointers to them.
 */
#include "platform/ui/UiRenderHarness.h"

#include "platform/render/RenderTestScene.h"
#include "platform/ui/UiSystem.h"

namespace curbside::testing {

UiWindow::UiWindow() = default;
UiWindow::~UiWindow() { engine_.reset(); }

bool UiWindow::displayAvailable() { return haveDisplay(); }

void UiWindow::open(int width, int height, bool gles) {
    engine_ = std::make_unique<Engine>();
    EventPump* pump = engine_->addSystem(std::make_unique<EventPump>(true));
    WindowOptions opt;
    opt.windowWidth = width;
    opt.windowHeight = height;
    opt.gles = gles;
    render_ = engine_->addSystem(std::make_unique<RenderSystem>(opt, pump));
    ui_ = engine_->addSystem(std::make_unique<UiSystem>(*engine_, false, pump, render_));
    buildTown();
}

UiFrame UiWindow::capture() {
    auto img = render_->captureFrame();
    UiFrame f;
    f.width = img.width;
    f.height = img.height;
    f.rgba = std::move(img.rgba);
    return f;
}

std::string UiWindow::save(const UiFrame& f, const std::string& name) {
    // Only names the renderer's picture type; decltype does not evaluate its operand, so no frame
    // is captured here.
    decltype(render_->captureFrame()) img;
    img.width = f.width;
    img.height = f.height;
    img.rgba = f.rgba;
    std::string path = (outputDir() / name).string();
    RenderSystem::writePng(path, img);
    return path;
}

}  // namespace curbside::testing
