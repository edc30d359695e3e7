/*
 * Each helper creates a GameObject, parented through the transform of `parent` or left a root when
 * that is null, and gives it a UiRect. The placed and stretched forms build on the plain one, then
 * set up its rectangle.
 */
#include "platform/ui/UiNodes.h"

#include "platform/core/Engine.h"

namespace curbside {

GameObject* uiNode(const std::string& name, GameObject* parent) {
    GameObject* o = createObject(name, parent ? &parent->transform() : nullptr);
    o->addComponent<UiRect>();
    return o;
}

GameObject* placedUiNode(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size) {
    GameObject* o = uiNode(name, parent);
    o->getComponent<UiRect>()->place(anchor, pos, size);
    return o;
}

GameObject* stretchedUiNode(const std::string& name, GameObject* parent, float l, float b, float r, float t) {
    GameObject* o = uiNode(name, parent);
    o->getComponent<UiRect>()->stretch(l, b, r, t);
    return o;
}

}  // namespace curbside
