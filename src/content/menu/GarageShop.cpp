#include "content/menu/GarageShop.h"

#include "content/Strings.h"
#include "game/menu/Menumanager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Progress.h"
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
    // A car the cash does not reach: say so at once rather than ask first
    // and refuse after (the menu's own purchase shows the message).
    int cost = 0;
    if (Menumanager::parsePrice(price, cost) && Prefs::getInt(PrefKeys::Cash) < cost) {
        m->buyVehicle();
        return;
    }
    if (Text* t = confirmText.get()) t->text = trFill("BuyQuestion", {name, price});
    c->setActive(true);
}

void GarageShop::lateUpdate() {
    Menumanager* m = menu.get();
    if (!m) return;
    const int v = m->vehicleCounter;
    // As the buy button counts it: any non-zero flag is owned.
    const bool owned = v == 0 || Progress::ownsVehicle(v);
    if (Text* t = priceText.get(); t && owned) t->text = tr("PriceOwned");
    // Equal values mean a mismatch, such as an owned vehicle with its coin still showing.
    if (GameObject* c = priceCoin.get(); c && c->activeSelf() == owned) c->setActive(!owned);
}

}  // namespace curbside::content
