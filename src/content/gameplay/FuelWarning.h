#pragma once
// Low fuel that reads without colour: in the red band, the last, a "LOW" tag
// blinks on the gauge beside a "!" badge, so that band differs by shape and
// motion as well as by hue (the yellow band brings the "+ FUEL" offer and no
// tag: three quarters of the time is not low). It also paints the
// gauge in the colour-blind-safe palette when the player chose it (the level
// keeps setting its own colours; this runs after it, before drawing).
#include "content/Palette.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside::content {

class FuelWarning : public Behaviour {
public:
    Ref<Image> fill;           ///< the gauge's fill
    Ref<GameObject> lowTag;    ///< "LOW", blinking in the red band
    Ref<GameObject> badge;     ///< "!" shown in the red band
    float blinkPeriod = 0.8f;  ///< real seconds of one on-off cycle in the red band

    /// The band for `secondsLeft` with the level's thresholds (as the level colours it).
    static FuelBand band(float secondsLeft, float yellowAt, float redAt);
    FuelBand shownBand() const { return band_; }

    void lateUpdate() override;

private:
    FuelBand band_ = FuelBand::Full;
    float blink_ = 0;
};

}  // namespace curbside::content
