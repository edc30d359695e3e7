#pragma once
// A rounded, shadowed push button. Handlers are bound with a label that names
// them for listings ("levelselection(2)"). A tap calls them once, on release
// over the button; while a pointer is down on it the button is held, which is
// what on-screen pedals read.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/UiSelectable.h"

namespace curbside {

class Button : public UiSelectable {
public:
    Color color = Color::rgb8(255, 153, 0);
    /// Used while held; transparent means "a darker `color`".
    Color pressedColor = Color::clear();
    Color disabledColor = Color::rgb8(150, 150, 150);
    float cornerRadius = 28;  ///< canvas units
    bool shadow = true;
    /// False: an invisible hot area over other graphics (its children still draw).
    bool background = true;
    /// Optional text drawn centred on the button; child Text objects work too.
    std::string caption;
    float captionSize = 52;  ///< canvas units
    Color captionColor = Color::white();

    void addListener(std::function<void()> handler, std::string label);
    void removeAllListeners();
    /// Labels of the bound handlers, in binding order.
    std::vector<std::string> listenerLabels() const;
    size_t listenerCount() const { return listeners_.size(); }

    /// Calls every bound handler once, in binding order. Programmatic: it does
    /// not check `interactable` (the pointer, keys and clickByName do).
    void click();

    /// A pointer is down on this usable button.
    bool isHeld() const { return heldBy_ > 0 && usable(); }

    void submit() override { click(); }
    void draw(UiPainter& painter, const UiPixelRect& rect) const override;
    void pointerDown(const UiPointerEvent& e) override;
    void pointerUp(const UiPointerEvent& e, bool inside) override;
    void pointerCancel() override;

private:
    struct Listener {
        std::function<void()> fn;
        std::string label;
    };
    std::vector<Listener> listeners_;
    int heldBy_ = 0;
};

}  // namespace curbside
