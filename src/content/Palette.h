#pragma once
// The colours that carry meaning (the fuel gauge's bands, the map's markers)
// in two palettes: the game's own green / yellow / red, and one that reads
// under the common colour-blindnesses (blue / orange / vermillion, after
// Okabe and Ito). The player picks it in settings; it is saved.
#include "platform/math/Math.h"

namespace curbside::content {

enum class FuelBand { Full, Low, Critical };

class Palette {
public:
    /// The saved choice.
    static bool colourSafe();
    static void setColourSafe(bool on);

    static Color fuel(FuelBand band, bool safe);
    static Color pickUpMarker(bool safe);
    static Color trafficMarker(bool safe);
};

}  // namespace curbside::content
