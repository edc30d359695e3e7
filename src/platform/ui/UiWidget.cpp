/*
 * Flags the layout as changed whenever a widget is created or destroyed, and works out whether one
 * is live.
 */
#include "platform/ui/UiWidget.h"

#include "platform/core/GameObject.h"

namespace curbside {

UiWidget::UiWidget() {
    traits_ |= kWidgetTrait;
    GameObject::markLayoutChanged();
}

UiWidget::~UiWidget() { GameObject::markLayoutChanged(); }

bool UiWidget::live() const { return enabled() && !destroyPending() && gameObject().activeInHierarchy(); }

}  // namespace curbside
