#pragma once
// The garage's shop row as a buyer reads it: the price row says "OWNED" for a
// vehicle the player already has (the free one included), without the coin
// that only belongs beside a price, and the buy button
// first asks to confirm, naming the vehicle and the price, before the menu's
// own purchase runs; a vehicle the cash does not reach gets the
// not-enough-cash message at once instead of the question.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
class Menumanager;
class Text;
}  // namespace curbside

namespace curbside::content {

class GarageShop : public Behaviour {
public:
    Ref<Menumanager> menu;
    Ref<Text> priceText;
    Ref<GameObject> priceCoin;  ///< shown beside a price only
    Ref<GameObject> confirm;    ///< the "buy it?" dialog
    Ref<Text> confirmText;
    std::vector<std::string> names;  ///< vehicle names in garage order

    /// The buy button: opens the question for the vehicle on display.
    void ask();

    void lateUpdate() override;
};

}  // namespace curbside::content
