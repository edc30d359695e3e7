/*
 * Turns the measured figures of the vehicle on display into three short texts. refresh() runs on
 * enabling and on each update, compares the menu's vehicle index with the last one shown, and
 * formats anew when it has changed.
 */
#include "content/menu/VehicleFigures.h"

#include <cmath>
#include <cstdio>

#include "content/Strings.h"
#include "content/gameplay/HandlingFigures.h"
#include "game/menu/Menumanager.h"
#include "platform/ui/Text.h"

namespace curbside::content {

namespace {

std::string oneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

}  // namespace

std::string VehicleFigures::speedText(const HandlingFigures& f) {
    // From m/s to whole km/h, rounded to nearest: 25.1 m/s gives 90.36, shown as 90.
    return trFill("FigureTopSpeed", {std::to_string(static_cast<int>(std::lround(f.topSpeed * 3.6f)))});
}

std::string VehicleFigures::handlingText(const HandlingFigures& f) {
    return trFill("FigureTurningCircle", {oneDecimal(f.turningCircle)});
}

std::string VehicleFigures::accelerationText(const HandlingFigures& f) {
    return trFill("FigureZeroTo50", {oneDecimal(f.zeroTo50)});
}

void VehicleFigures::refresh() {
    const Menumanager* m = menu.get();
    // shown_ starts at -1, so the first valid index gets through; one outside 0 to 3 leaves the
    // texts as they are.
    if (!m || m->vehicleCounter == shown_ || m->vehicleCounter < 0 || m->vehicleCounter > 3) return;
    shown_ = m->vehicleCounter;
    const HandlingFigures& f = keptHandlingFigures(shown_);
    if (Text* t = speed.get()) t->text = speedText(f);
    if (Text* t = handling.get()) t->text = handlingText(f);
    if (Text* t = acceleration.get()) t->text = accelerationText(f);
}

}  // namespace curbside::content
