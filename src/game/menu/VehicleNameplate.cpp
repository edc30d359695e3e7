/*
 * Copies the name at the menu's current vehicle index into the label; an index outside the list
 * keeps the old text.
 */
#include "game/menu/VehicleNameplate.h"

#include "game/menu/Menumanager.h"
#include "platform/ui/Text.h"

namespace curbside {

void VehicleNameplate::refresh() {
    Menumanager* m = menu.get();
    Text* t = label.get();
    if (!m || !t) return;
    const int i = m->vehicleCounter;
    if (i >= 0 && static_cast<size_t>(i) < names.size()) t->text = names[static_cast<size_t>(i)];
}

}  // namespace curbside
