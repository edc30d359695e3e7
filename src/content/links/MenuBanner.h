#pragma once
// Asks for network A's banner at the top of the menu each time the menu
// starts; a level hides it again as it starts.
#include "platform/core/Component.h"

namespace curbside::content {

class MenuBanner : public Behaviour {
public:
    void start() override;
};

}  // namespace curbside::content
