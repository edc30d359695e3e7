#pragma once
// What a desktop player sets in the game's settings and expects to find again: display, text size,
// volumes and the look of the on-screen controls. Kept in $XDG_CONFIG_HOME/curbside/settings.json (the
// game's progress stays in the save); a missing or broken file means the defaults, and a field the file
// leaves out keeps its default. The command line wins over the file for the run it starts.
#include <filesystem>
#include <string>

namespace curbside {

/// The game's folder of the player's own settings: $XDG_CONFIG_HOME/curbside (an absolute one), else
/// ~/.config/curbside; empty when neither variable is set.
std::filesystem::path configFolder();

enum class QualityChoice { Auto, Low, High };
/// Whether the on-screen pedals and steering show: always (as on a phone), in the keyboard and gamepad
/// mode only on a screen with touch and from the first touch on, or never.
enum class OnScreenControls { Shown, OnTouch, Hidden };

struct UserSettings {
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;  ///< 0: the command line's or the default size
    bool vsync = true;
    QualityChoice quality = QualityChoice::Auto;
    int textSize = 1;         ///< a step of kTextScales
    int musicVolume = 100;    ///< percent
    int effectsVolume = 100;  ///< percent
    OnScreenControls onScreenControls = OnScreenControls::Shown;

    /// Text sizes a player can pick, as a share of the designed size.
    static constexpr float kTextScales[] = {0.85f, 1.0f, 1.15f, 1.3f};
    static constexpr int kTextSteps = 4;
    float textScale() const { return kTextScales[textSize]; }

    /// The settings of this run (the file's, once load() has read it).
    static UserSettings& current();
    /// $XDG_CONFIG_HOME/curbside/settings.json (else ~/.config/...); empty when neither is set.
    static std::filesystem::path file();
    /// Reads file() into current(); a bad file is named in the log and leaves the defaults.
    static void load();
    /// Writes current() to file() (beside it and renamed in); false, with a log line, when it cannot.
    static bool save();
    /// The JSON text of `s`, and `s` read from JSON text (unknown or bad fields keep `s`'s value).
    static std::string toJson(const UserSettings& s);
    static bool fromJson(const std::string& text, UserSettings& s, std::string& error);
};

}  // namespace curbside
