/*
 * Stores the palette choice as 1 or 0 under one preference key and maps each meaning to a colour.
 * The colour functions take the choice as `safe` and never read the preference themselves.
 */
#include "content/Palette.h"

#include "game/progress/PrefKeys.h"
#include "platform/prefs/Prefs.h"

namespace curbside::content {

bool Palette::colourSafe() { return Prefs::getInt(PrefKeys::Palette) == 1; }
void Palette::setColourSafe(bool on) { Prefs::setInt(PrefKeys::Palette, on ? 1 : 0); }

Color Palette::fuel(FuelBand band, bool safe) {
    switch (band) {
    case FuelBand::Full: return safe ? Color::rgb8(0, 114, 178) : Color::green();
    case FuelBand::Low: return safe ? Color::rgb8(230, 159, 0) : Color::yellow();
    case FuelBand::Critical: return safe ? Color::rgb8(213, 94, 0) : Color::red();
    }
    // Reached only by a value outside the three bands.
    return Color::white();
}

Color Palette::pickUpMarker(bool safe) { return safe ? Color::rgb8(86, 180, 233) : Color::rgb8(40, 230, 90); }
Color Palette::trafficMarker(bool safe) { return safe ? Color::rgb8(230, 159, 0) : Color::rgb8(230, 60, 50); }

}  // namespace curbside::content
