#pragma once
// A real window showing the small test town with the UI system drawing over
// it. Kept apart from the widget headers so the renderer's picture type and
// the UI's image widget never meet in one file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace curbside {
class Engine;
class UiSystem;
class RenderSystem;
}  // namespace curbside

namespace curbside::testing {

struct UiFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< top row first
    std::array<int, 3> at(int x, int y) const {
        const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
};

class UiWindow {
public:
    UiWindow();
    ~UiWindow();
    static bool displayAvailable();
    /// Opens a window of `width` x `height` with the town, its camera and the
    /// UI system; on an OpenGL ES 3.0 context when `gles`.
    void open(int width, int height, bool gles = false);
    Engine& engine() { return *engine_; }
    UiSystem& ui() { return *ui_; }
    RenderSystem& render() { return *render_; }
    /// Draws a frame now and reads it back.
    UiFrame capture();
    /// Writes the frame as a PNG for a person to look at; returns its path.
    std::string save(const UiFrame& f, const std::string& name);

private:
    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    UiSystem* ui_ = nullptr;
};

}  // namespace curbside::testing
