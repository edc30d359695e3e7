#pragma once
// Where a user-interface object sits inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (0,0 bottom-left,
// 1,1 top-right); `size` is added to the span between them, so with both
// anchors on one point it is simply the size, and with anchors 0..1 it is
// the amount by which the object is larger than its parent. `position` moves
// the pivot away from the anchor point; it is the transform's local x and y,
// so moving the transform moves the rectangle.
// All values are canvas units; the UI system turns them into pixels.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/ui/UiTypes.h"

namespace curbside {

class UiRect : public Component {
public:
    UiRect();
    ~UiRect() override;
    UiRect(const UiRect&) = delete;
    UiRect& operator=(const UiRect&) = delete;

    UiVec2 anchorMin{0.5f, 0.5f};
    UiVec2 anchorMax{0.5f, 0.5f};
    UiVec2 pivot{0.5f, 0.5f};  ///< point of the rectangle that `position` places (0..1 each way)
    UiVec2 size{100, 100};     ///< canvas units, added to the anchors' span
    /// Children are drawn and hit only inside this rectangle (masks, scrolling lists).
    bool clipChildren = false;

    UiVec2 position() const;
    void setPosition(UiVec2 p);

    void setAnchors(UiVec2 min, UiVec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    /// Anchors and pivot on one point of the parent; `pos` offsets from it.
    void place(UiVec2 anchor, UiVec2 pos, UiVec2 sz);
    /// Fills the parent, leaving the given margins (canvas units).
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The rectangle inside `parent` (both in canvas units), scale not applied.
    UiBox computeBox(const UiBox& parent) const;

    // --- results of the last layout ----------------------------------
    /// Screen pixels; empty until the UI system has laid the object out.
    const UiPixelRect& pixelRect() const { return pixelRect_; }
    /// Canvas units.
    const UiBox& box() const { return box_; }
    bool laidOut() const { return laidOut_; }

    /// Every UiRect that exists, in no particular order.
    static const std::vector<UiRect*>& all();

private:
    friend class UiSystem;
    // The fields above as the last layout used them: game code sets them
    // directly, so a change is noticed by comparing.
    struct Inputs {
        UiVec2 anchorMin, anchorMax, pivot, size;
        bool clipChildren = false;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const { return {anchorMin, anchorMax, pivot, size, clipChildren}; }
    Inputs laidOutInputs_;
    // Where the last layout met this object, so that a move redoes only its part.
    struct LayoutContext {
        UiBox parent;
        float sx = 1, sy = 1, tx = 0, ty = 0;
        UiPixelRect clip;
        float canvasScale = 1;
        bool visible = false, isRoot = false;
        class ScrollList* list = nullptr;
        int32_t node = 0;
        int64_t generation = -1;
    };
    LayoutContext context_;
    size_t registryIndex_ = 0;
    static InstanceList<UiRect, &UiRect::registryIndex_>& registry();
    UiPixelRect pixelRect_;
    UiBox box_;
    bool laidOut_ = false;
    // Size last reported to the object's behaviours, to notice changes.
    float notifiedW_ = -1, notifiedH_ = -1;
};

}  // namespace curbside
