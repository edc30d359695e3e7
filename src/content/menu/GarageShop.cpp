#include "content/menu/GarageShop.h"

#include "content/Strings.h"
#include "game/menu/Menumanager.h"
#include "game/progress/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace curbside::content {

void GarageShop::ask() {
    Menumanager* m = menu.get();
    GameObject* c = confirm.get();
    if (!m || !c) return;
    const size_t v = static_cast<size_t>(m->vehicleCounter);
    const std::string name = v < names.size() ? names[v] : tr("BuyThisVehicle");
    const std::string price = v < m->vehiclePrices.size() ? m->vehiclePrices[v] : "";
    if (Text* t = confirmText.get()) t->text = trFill("BuyQuestion", {name, price});
    c->setActive(true);
}

void GarageShop::lateUpdate() {
    Menumanager* m = menu.get();
    Text* t = priceText.get();
    if (!m || !t) return;
    const int v = m->vehicleCounter;
    const bool owned = v == 0 || Prefs::getInt(PrefKeys::vehicleOwned(v)) == 1;
    if (owned) t->text = tr("PriceOwned");
}

} // namespace curbside::content
