#include "platform/ui/UiWidget.h"

#include "platform/core/GameObject.h"

namespace curbside {

bool UiWidget::live() const { return enabled() && !destroyPending() && gameObject().activeInHierarchy(); }

} // namespace curbside
