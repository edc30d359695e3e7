#include "game/audio/MyAudioSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "game/progress/PrefKeys.h"
#include "AudioFixture.h"
#include "support/TempDir.h"

namespace curbside::test {
namespace {

using MyAudioSettingsTest = AudioFixture;

void createSettings(Engine& engine) { engine.createObject("AudioSettings")->addComponent<MyAudioSettings>(); }

TEST_F(MyAudioSettingsTest, CreationLoadsStoredFlagsAndKeepsTheCurrentOnesForAbsentKeys) {
    struct Case {
        const char* what;
        std::optional<int> sfx, bg;  // stored values, if any
        int flagsBefore;             // both flags before creation
        int wantEffects, wantBackground;
    };
    const Case cases[] = {
        {"empty store keeps the defaults", {}, {}, 1, 1, 1},
        {"effects off", 0, {}, 1, 0, 1},
        {"music off", {}, 0, 1, 1, 0},
        {"both off", 0, 0, 1, 0, 0},
        {"absent key leaves an earlier load alone", {}, 1, 0, 0, 1},
        {"stored on overrides an off flag", 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::setStore(nullptr);
        if (c.sfx) Prefs::setInt(PrefKeys::SFX, *c.sfx);
        if (c.bg) Prefs::setInt(PrefKeys::BackgroundSound, *c.bg);
        MyAudioSettings::soundEffects = c.flagsBefore;
        MyAudioSettings::background = c.flagsBefore;
        createSettings(engine);
        EXPECT_EQ(MyAudioSettings::soundEffects, c.wantEffects);
        EXPECT_EQ(MyAudioSettings::background, c.wantBackground);
    }
}

TEST_F(MyAudioSettingsTest, CreationUnmutesTheListenerToTheEffectsSettingOnly) {
    Prefs::setInt(PrefKeys::Sound, 1);  // the menu's "off"
    Prefs::setInt(PrefKeys::Music, 1);
    AudioListener::volume = 0;
    createSettings(engine);
    EXPECT_EQ(AudioListener::volume, 1.0f);  // effects on (nothing stored)
    // The menu's switches are not this pair: they neither steer the flags nor get written.
    EXPECT_EQ(MyAudioSettings::soundEffects, 1);
    EXPECT_EQ(MyAudioSettings::background, 1);
    EXPECT_EQ(Prefs::getInt(PrefKeys::Sound), 1);
    EXPECT_EQ(Prefs::getInt(PrefKeys::Music), 1);

    // Effects stored off: loading never unmutes past it.
    Prefs::setInt(PrefKeys::SFX, 0);
    AudioListener::volume = 1;
    createSettings(engine);
    EXPECT_EQ(AudioListener::volume, 0.0f);
}

TEST_F(MyAudioSettingsTest, TogglesStoreTheFlippedFlagAndLeaveTheFlagItselfAlone) {
    struct Case {
        const char* what;
        int* flag;
        int (*toggle)();
        std::string_view key;
    };
    const Case cases[] = {
        {"effects", &MyAudioSettings::soundEffects, &MyAudioSettings::ToggleSaveSoundEffectsSettings, PrefKeys::SFX},
        {"music", &MyAudioSettings::background, &MyAudioSettings::ToggleSaveBackgroundSoundSettings,
         PrefKeys::BackgroundSound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::setStore(nullptr);
        *c.flag = 1;
        EXPECT_EQ(c.toggle(), 0);
        EXPECT_EQ(Prefs::getInt(c.key), 0);
        EXPECT_EQ(*c.flag, 1);
        // No refresh in between: the second press computes from the same flag.
        EXPECT_EQ(c.toggle(), 0);
        EXPECT_EQ(Prefs::getInt(c.key), 0);

        *c.flag = 0;
        EXPECT_EQ(c.toggle(), 1);
        EXPECT_EQ(Prefs::getInt(c.key), 1);
        EXPECT_EQ(*c.flag, 0);

        // The next load brings the stored value into the flag.
        *c.flag = 1;
        Prefs::setInt(c.key, 0);
        createSettings(engine);
        EXPECT_EQ(*c.flag, 0);
        EXPECT_EQ(c.toggle(), 1);

        EXPECT_FALSE(Prefs::hasKey(PrefKeys::Sound));
        EXPECT_FALSE(Prefs::hasKey(PrefKeys::Music));
    }
}

TEST_F(MyAudioSettingsTest, AToggledSettingIsThereAfterARestart) {
    const testing::TempFolder dir;  // its own: two suites at once on one machine never share it
    const auto file = dir / "prefs.sqlite3";
    Prefs::setStore(std::make_unique<PrefStore>(file));
    MyAudioSettings::ToggleSaveSoundEffectsSettings();
    MyAudioSettings::ToggleSaveBackgroundSoundSettings();

    Prefs::setStore(std::make_unique<PrefStore>(file));  // the next run opens the same file
    MyAudioSettings::soundEffects = 1;
    MyAudioSettings::background = 1;
    createSettings(engine);
    EXPECT_EQ(MyAudioSettings::soundEffects, 0);
    EXPECT_EQ(MyAudioSettings::background, 0);
    Prefs::setStore(nullptr);
}

}  // namespace
}  // namespace curbside::test
