#pragma once
// The window painter's private parts, shared by the files that keep it:
//   ImGuiPainter.cpp        set-up (the fonts taken, the GL back end), the frame, alpha and clips
//   ImGuiPainterFonts.cpp   the glyph set, the font bake and the atlas's edge-distance channel
//   ImGuiPainterShapes.cpp  rectangles, gradients, ellipses, convex and radial fills, images, soft shadows
//   ImGuiPainterText.cpp    text: the bake picked, lines broken, shrunk to fit, shadows and outlines
// Only those files include this header.
#include <imgui.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImGuiPainter.h"

namespace curbside {

inline ImVec2 v2(float x, float y) { return ImVec2(x, y); }

// Outlined text is one pass of glyph quads grown by the outline, drawn from
// a second channel of the atlas that holds each texel's distance from the
// glyph's edge (up to kEdgeReach texels), under the letters' own pass:
// three copies of every glyph (shadow, outline, fill) instead of ten. The
// glyphs lie far enough apart that a grown quad reads only its own glyph.
inline constexpr int kEdgeReach = 6;

struct ImGuiPainter::FontBake {
    std::unique_ptr<ImFontAtlas> atlas;
    std::vector<BakedFont> fonts;
    std::vector<std::string> warnings;
    std::vector<ImWchar> ranges;  ///< the atlas reads them while it builds
    /// Per texel: coverage, then the distance channel (edgeDistances, in the fonts file),
    /// left at 0 while `edges` works it out.
    std::vector<unsigned char> coverageAndEdge;
    /// The same with the distance channel; none when it is already there.
    std::future<std::vector<unsigned char>> edges;
};

/// The bake startFontBake began (waited for), or, without one, a bake made now.
std::unique_ptr<ImGuiPainter::FontBake> takeFontBake();

}  // namespace curbside
