#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/UiPainter.h"

namespace curbside {

void Button::addListener(std::function<void()> handler, std::string label) {
    listeners_.push_back({std::move(handler), std::move(label)});
}

void Button::removeAllListeners() { listeners_.clear(); }

std::vector<std::string> Button::listenerLabels() const {
    std::vector<std::string> out;
    for (auto& l : listeners_) out.push_back(l.label);
    return out;
}

void Button::click() {
    // A handler may rebind or hide this very button; run the list as it was.
    auto copy = listeners_;
    for (auto& l : copy)
        if (l.fn) l.fn();
}

void Button::pointerDown(const UiPointerEvent&) { ++heldBy_; }

void Button::pointerUp(const UiPointerEvent&, bool inside) {
    heldBy_ = std::max(0, heldBy_ - 1);
    if (inside && usable()) click();
}

void Button::pointerCancel() { heldBy_ = std::max(0, heldBy_ - 1); }

namespace {
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
}  // namespace

void Button::draw(UiPainter& p, const UiPixelRect& rect) const {
    const float s = p.scale();
    const float radius = std::min(cornerRadius * s, std::min(rect.w, rect.h) * 0.5f);
    const bool held = isHeld();
    const bool off = !interactable;
    // The face sits on a darker base; pressing pushes it down onto the base.
    const float depth = 7 * s;
    const float sink = held ? depth * 0.8f : 0;
    UiPixelRect face{rect.x, rect.y + sink, rect.w, rect.h - depth};

    if (background) {
        Color base = off ? disabledColor : (held && pressedColor.a > 0 ? pressedColor : color);
        if (held && pressedColor.a <= 0) base = scaled(base, 0.85f);
        // The base and face below cover the whole rectangle.
        if (shadow) p.softShadow(rect, radius, held ? 3 * s : 9 * s, held ? 0.25f : 0.4f, base.a >= 1);
        p.fillRect({rect.x, rect.y + depth * 0.5f, rect.w, rect.h - depth * 0.5f}, scaled(base, 0.62f), radius);
        p.fillGradient(face, lighter(base, 0.18f), scaled(base, 0.9f), radius);
        // A soft highlight along the top edge reads as a glossy, raised face.
        p.fillRect({face.x + radius * 0.5f, face.y + 3 * s, face.w - radius, std::max(2.0f, face.h * 0.32f)},
                   Color(1, 1, 1, off ? 0.08f : 0.2f), std::max(0.0f, radius - 3 * s));
        p.strokeRect(face, Color(0, 0, 0, 0.25f), radius, std::max(1.0f, 2 * s));
    }
    if (!caption.empty()) {
        TextStyle st;
        st.size = captionSize * s;
        st.color = off ? Color(0.92f, 0.92f, 0.92f, 1) : captionColor;
        st.outline = 3 * s;
        st.shadow = 3 * s;
        p.text(caption, background ? face : rect, st);
    }
    drawFocusRing(p, rect, radius);
}

}  // namespace curbside
