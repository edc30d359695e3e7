#pragma once
// The garage's real figures beside its three bars: top speed, turning circle
// and 0-50 km/h time of the vehicle on display, as measured from its tuning
// (HandlingFigures.h), in the string table's words.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Menumanager;
class Text;
}  // namespace curbside

namespace curbside::content {

struct HandlingFigures;

class VehicleFigures : public Behaviour {
public:
    Ref<Menumanager> menu;
    Ref<Text> speed;         ///< beside the speed bar
    Ref<Text> handling;      ///< beside the handling bar
    Ref<Text> acceleration;  ///< beside the acceleration bar

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void refresh();

    /// The three texts for `f`, in the order of the bars.
    static std::string speedText(const HandlingFigures& f);
    static std::string handlingText(const HandlingFigures& f);
    static std::string accelerationText(const HandlingFigures& f);

private:
    int shown_ = -1;
};

}  // namespace curbside::content
