/*
 * Makes UI objects in two layers. The node functions create rectangles by passing straight on to
 * the engine, and the widget functions hang an Image, Text or Button on an object and return that
 * component, so a caller can go on setting it up. Labels, buttons and dialogs combine the two
 * layers.
 */
#include "content/UiBuild.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiNodes.h"

namespace curbside::content::ui {

// The curbside:: qualifier is needed: a bare uiNode would find this very function first and call
// itself without end.
GameObject* uiNode(const std::string& name, GameObject* parent) { return curbside::uiNode(name, parent); }

GameObject* placed(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size) {
    return placedUiNode(name, parent, anchor, pos, size);
}

GameObject* stretched(const std::string& name, GameObject* parent, float l, float b, float r, float t) {
    return stretchedUiNode(name, parent, l, b, r, t);
}

Image* addImage(GameObject* o, Color c, ImageShape shape, float radius) {
    Image* i = o->addComponent<Image>();
    i->color = c;
    i->shape = shape;
    i->cornerRadius = radius;
    return i;
}

Text* addText(GameObject* o, const std::string& s, float size, Color c, TextAlign align) {
    Text* t = o->addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    return t;
}

Text* label(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size, const std::string& s,
            float fontSize, Color c, TextAlign align) {
    return addText(placed(name, parent, anchor, pos, size), s, fontSize, c, align);
}

Button* button(const std::string& name, GameObject* parent, UiVec2 anchor, UiVec2 pos, UiVec2 size,
               const std::string& caption, Color color, std::function<void()> fn, const std::string& op,
               float captionSize) {
    Button* b = placed(name, parent, anchor, pos, size)->addComponent<Button>();
    b->color = color;
    b->caption = caption;
    b->captionSize = captionSize;
    b->addListener(std::move(fn), op);
    return b;
}

// The result is the backdrop, with the panel as its child, while the dialog's contents belong in
// the panel. box is written every time, so it must point at a variable.
GameObject* dialog(const std::string& name, GameObject* canvas, UiVec2 size, GameObject** box) {
    GameObject* root = stretched(name, canvas);
    // A plain rectangle, since addImage's default rounding would leave the screen's corners
    // undimmed.
    addImage(root, kDim, ImageShape::Rect, 0);
    GameObject* panel = placed(name + "Box", root, {0.5f, 0.5f}, {0, 0}, size);
    Image* bg = addImage(panel, kPanel, ImageShape::RoundedRect, 40);
    bg->shadow = true;
    bg->outlineWidth = 4;
    bg->outlineColor = Color(1, 1, 1, 0.25f);
    *box = panel;
    return root;
}

}  // namespace curbside::content::ui
