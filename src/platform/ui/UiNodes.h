#pragma once
// The three ways every screen starts an object with a rectangle; shared by the
// game's screens and the platform's own overlays so they lay out alike.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

namespace curbside {

/// An object with a rectangle under `parent` (null: a root).
GameObject* uiNode(const std::string& name, GameObject* parent);
/// A rectangle of `size` at `pos` from `anchor` of its parent.
GameObject* placedUiNode(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size);
/// A rectangle filling its parent, less the given insets.
GameObject* stretchedUiNode(const std::string& name, GameObject* parent, float l = 0, float b = 0, float r = 0,
                            float t = 0);

}  // namespace curbside
