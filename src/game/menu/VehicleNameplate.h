#pragma once
// Shows the name of the vehicle on the garage's display stand.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Menumanager;
class Text;

class VehicleNameplate : public Behaviour {
public:
    Ref<Menumanager> menu;
    Ref<Text> label;
    std::vector<std::string> names;  ///< per vehicle index

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void refresh();
};

}  // namespace curbside
