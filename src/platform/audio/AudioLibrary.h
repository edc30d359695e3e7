#pragma once
// The game's clips by name. The built-in sounds are synthesised, so there are
// no sound files to ship or lose; each one only when its samples are first
// read (see AudioClip).
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace curbside {

class AudioLibrary {
public:
    // Names of the built-in clips.
    static constexpr const char* kEngine = "engine";  ///< loopable hum; set the source's pitch from engine speed
    static constexpr const char* kClick = "click";    ///< button click
    static constexpr const char* kSensor = "sensor";  ///< parking-sensor beep
    static constexpr const char* kCrash = "crash";
    static constexpr const char* kSplash = "splash";
    static constexpr const char* kCoin = "coin";
    static constexpr const char* kFuel = "fuel";             ///< fuel gained
    static constexpr const char* kBalloon = "balloon";       ///< balloon gained
    static constexpr const char* kComplete = "complete";     ///< level-complete jingle
    static constexpr const char* kFailed = "failed";         ///< level-failed sting
    static constexpr const char* kMusic = "music";           ///< the levels' music, over two minutes before it repeats
    static constexpr const char* kMenuMusic = "menu_music";  ///< the menu's, calmer, as long

    /// The clip under `name`, or null (with a warning) when there is none.
    static AudioClipPtr get(std::string_view name);
    static bool has(std::string_view name);
    /// Adds or replaces a clip.
    static void add(std::string name, AudioClipPtr clip);
    /// Loads a WAV file under `name`; false (and logged) when it cannot be read.
    static bool loadWav(std::string name, const std::string& path);
    /// Names of every clip held, sorted.
    static std::vector<std::string> names();
    /// Names of the built-in clips, in the order above.
    static const std::vector<std::string>& builtInNames();
    /// Puts the built-in clips in the library (each synthesises on first read).
    static void loadBuiltIns();
};

}  // namespace curbside
