/*
 * Outlines a focused control just outside its edges, with padding and thickness that follow the
 * painter's scale.
 */
#include "platform/ui/UiSelectable.h"

#include "platform/ui/UiPainter.h"

namespace curbside {

void UiSelectable::drawFocusRing(UiPainter& painter, const UiPixelRect& rect, float radius) const {
    if (!focused_) return;
    const float pad = 6 * painter.scale(), t = 5 * painter.scale();
    UiPixelRect ring{rect.x - pad, rect.y - pad, rect.w + 2 * pad, rect.h + 2 * pad};
    painter.strokeRect(ring, Color(1, 1, 1, 0.95f), radius + pad, t);
    // Drawn over the white at half its thickness, so white still shows beside the blue.
    painter.strokeRect(ring, Color::rgb8(40, 160, 255), radius + pad, t * 0.5f);
}

}  // namespace curbside
