#pragma once
// The sound player's own on/off settings for effects and background music,
// kept class-wide so every scene sees the same pair. They are stored under
// "SFX" and "BackgroundSound" (1 = on, 0 = off). The player sees one pair of
// switches: the menu's "Sound" and "Music" (0 = on) write these keys too.
#include "platform/core/Component.h"

namespace curbside {

class MyAudioSettings : public Behaviour {
public:
    /// 1 = background music plays; any other value = paused.
    static inline int background = 1;
    /// 1 = effects play; any other value = silent.
    static inline int soundEffects = 1;

    /// Loads the stored flags with the output muted, so nothing blips at the
    /// old setting while they change.
    void awake() override;

    /// What the listener is unmuted to after loading: 1 with effects on, else 0.
    static float listenerVolume();

    /// Stores the flipped effects flag, flushes and returns what is stored.
    /// The flag itself changes only at the next load or refresh.
    static int ToggleSaveSoundEffectsSettings();
    /// Same for the background-music flag.
    static int ToggleSaveBackgroundSoundSettings();
};

}  // namespace curbside
