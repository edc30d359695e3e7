#include "game/audio/MyAudioSettings.h"

#include "game/progress/PrefKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/prefs/Prefs.h"

namespace curbside {

void MyAudioSettings::awake() {
    AudioListener::volume = 0;
    if (Prefs::hasKey(PrefKeys::SFX)) soundEffects = Prefs::getInt(PrefKeys::SFX);
    if (Prefs::hasKey(PrefKeys::BackgroundSound)) background = Prefs::getInt(PrefKeys::BackgroundSound);
    AudioListener::volume = listenerVolume();
}

float MyAudioSettings::listenerVolume() {
    // The menu keeps these flags in step with its sound switch, so unmuting
    // to them never makes a game heard whose switch says OFF.
    return soundEffects == 1 ? 1.0f : 0.0f;
}

int MyAudioSettings::ToggleSaveSoundEffectsSettings() {
    Prefs::setInt(PrefKeys::SFX, 1 - soundEffects);
    Prefs::flush();
    return Prefs::getInt(PrefKeys::SFX);
}

int MyAudioSettings::ToggleSaveBackgroundSoundSettings() {
    Prefs::setInt(PrefKeys::BackgroundSound, 1 - background);
    Prefs::flush();
    return Prefs::getInt(PrefKeys::BackgroundSound);
}

}  // namespace curbside
