#pragma once
// A line or block of text, bold with a dark outline by default so it reads
// over the 3D scene.
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/UiWidget.h"

namespace curbside {

class Text : public UiWidget {
public:
    std::string text;
    float fontSize = 48;  ///< canvas units
    Color color = Color::white();
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = true;
    bool wrap = true;         ///< break lines at the rectangle's width
    bool shrinkToFit = true;  ///< shrink rather than spill out of the rectangle
    float outlineWidth = 3;   ///< canvas units; 0 = none
    Color outlineColor = Color::black(0.85f);
    float shadowOffset = 4;  ///< canvas units; 0 = none
    /// Text lets pointers through unless asked otherwise.
    bool raycastTarget = false;

    void draw(UiPainter& painter, const UiPixelRect& rect) const override;
    bool blocksPointer() const override { return raycastTarget; }
};

}  // namespace curbside
