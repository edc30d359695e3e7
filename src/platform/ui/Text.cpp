/*
 * Scales a label's canvas-unit sizes to pixels and passes its text to the painter, skipping empty
 * or fully transparent text.
 */
#include "platform/ui/Text.h"

#include "platform/ui/UiPainter.h"

namespace curbside {

void Text::draw(UiPainter& painter, const UiPixelRect& rect) const {
    if (text.empty() || color.a <= 0) return;
    const float s = painter.scale();
    TextStyle st;
    st.size = fontSize * s;
    st.color = color;
    st.align = alignment;
    st.bold = bold;
    st.wrap = wrap;
    st.shrinkToFit = shrinkToFit;
    st.outline = outlineWidth * s;
    st.outlineColor = outlineColor;
    // The outline fades with the text: 0.85 at half alpha gives 0.425.
    st.outlineColor.a *= color.a;
    st.shadow = shadowOffset * s;
    st.shadowColor.a *= color.a;
    painter.text(text, rect, st);
}

}  // namespace curbside
