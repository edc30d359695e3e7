#pragma once
// Quickens the level's music once the fuel gauge is in its last (red) band:
// the music plays faster and a little higher and louder until the level
// ends or a refill takes the gauge out of the band again.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class AudioSource;
}  // namespace curbside

namespace curbside::content {

class MusicPace : public Behaviour {
public:
    Ref<AudioSource> music;
    float hurriedPitch = 1.12f;  ///< playback rate in the last band: about 12 % faster, two semitones up
    float louder = 1.25f;        ///< volume factor in the last band
    float change = 0.1f;         ///< pitch change per second, so the shift is heard as a build-up

    /// True while the level's clock runs in the gauge's last band.
    static bool inLastBand();

    void start() override;
    void update() override;

private:
    float baseVolume_ = 1;
};

}  // namespace curbside::content
