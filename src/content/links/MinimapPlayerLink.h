#pragma once
// Hands the minimap the player's vehicle every frame; the vehicle only exists
// once the level run manager has spawned it. The map is drawn over the whole
// UI, so it also shows only while the in-play display does (a panel over the
// level hides it), and it keeps the VIEW button just under it: the map's size
// follows the screen's shorter side, the button the canvas' scale, and at
// 4:3 a fixed place would put one over the other.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Canvas;
class GameObject;
class Minimap;
class UiRect;
}  // namespace curbside

namespace curbside::content {

class MinimapPlayerLink : public Behaviour {
public:
    Ref<Minimap> minimap;
    Ref<GameObject> shownWith;  ///< the in-play display
    Ref<UiRect> under;          ///< anchored to the top right corner; kept below the map
    Ref<Canvas> canvas;         ///< the one `under` is on
    float gap = 24;             ///< canvas units between the map and `under`

    void lateUpdate() override;

private:
    void placeUnder(const Minimap& m);
};

}  // namespace curbside::content
