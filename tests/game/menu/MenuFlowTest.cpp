// The menu flow: first start, lock covers and list position, routing back
// from a level, the start-up reward, the audio switches, dialogs and the
// level choice.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MenuSceneFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include <map>
#include <set>

namespace curbside::testing {
namespace {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Names the cover that lies over a locked level. The tests ask for levels 2 to 10 only, since
// level 1 is open from the start.
std::string coverName(int level) { return "Level" + std::to_string(level) + "Lock"; }

// The whole store is compared, order included, so any further key written during the first start
// fails here, even a harmless one.
TEST_F(MenuSceneTest, FreshInstallWritesOnlyTheFirstRunDefaults) {
    open();
    // Exactly the first-run defaults: the sound player's own pair waits for a
    // press of a switch, though its flags already follow the switches.
    EXPECT_EQ(Prefs::store().entries(), (Entries{{"FirstTime", 1}, {"Music", 0}, {"Sound", 0}}));
    // The sound player's flags count the other way from the menu's keys: 1 means on here, while
    // the stored Music and Sound use 0 for on.
    EXPECT_EQ(MyAudioSettings::soundEffects, 1);
    EXPECT_EQ(MyAudioSettings::background, 1);
    EXPECT_TRUE(shown("ClaimPanel"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("Loading"));
    EXPECT_FALSE(shown("PlaneSelection"));
    for (int level = 2; level <= 10; ++level) EXPECT_TRUE(obj(coverName(level))->activeSelf()) << level;
    EXPECT_TRUE(obj("SoundOn")->activeSelf());
    EXPECT_FALSE(obj("SoundOff")->activeSelf());
    EXPECT_TRUE(obj("MusicOn")->activeSelf());
    EXPECT_TRUE(obj("MenuMusic")->getComponent<AudioSource>()->enabled());

    // The list stays where the scene put it when only level 1 is open.
    levelScroll()->setValue(0.25f);
    // The position was moved to 0.25 after the menu opened, so a list that scrolls on the way to
    // the level selection would show up as another value.
    toLevelSelection();
    EXPECT_FLOAT_EQ(levelScroll()->value(), 0.25f);
    // A second start finds the mark and leaves the switches alone.
    Prefs::setInt(PrefKeys::Sound, 1);
    // Sound was just set to 1, which is off. If the first-run defaults were written again, it
    // would return to 0 and the SoundOn look would come back.
    open();
    EXPECT_EQ(Prefs::getInt(PrefKeys::Sound), 1);
    EXPECT_FALSE(obj("SoundOn")->activeSelf());
    EXPECT_TRUE(obj("SoundOff")->activeSelf());
}

// Time scale and listener pause are static and outlive a scene, so the menu has to reset both
// itself. Otherwise it would run almost frozen and silent after a level that left them like this.
TEST_F(MenuSceneTest, StartRestoresTimeScaleAndUnpausesTheListener) {
    Time::setTimeScale(0.0001f);
    AudioListener::pause = true;
    open();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause);
}

// One row of the lock table. A lock level of 3 takes the covers off levels 2, 3 and 4 and puts the
// list at 0.333, a step of about 0.111 for each completed level.
struct LockCase {
    int lockLevel;
    int coversHidden;  // covers of levels 2 .. coversHidden + 1 come off
    float scroll;      // list position after the level selection first shows (preset 0.5)
};

class LockLevels : public MenuSceneTest, public ::testing::WithParamInterface<LockCase> {};

// FirstTime is preset so that the start counts as a later one. The list is set to 0.5 only after
// the menu is open, which shows that the position is applied on the way to the level selection and
// not at the start.
TEST_P(LockLevels, CoversAndListPositionFollowTheHighestCompletedLevel) {
    const LockCase c = GetParam();
    Prefs::setInt(PrefKeys::FirstTime, 1);
    Prefs::setInt(PrefKeys::LockLevel, c.lockLevel);
    open();
    // With three covers hidden the limit is 4: level 4 gives 4 > 4, so its cover is off, and level
    // 5 gives 5 > 4, so its cover stays.
    for (int level = 2; level <= 10; ++level)
        EXPECT_EQ(obj(coverName(level))->activeSelf(), level > c.coversHidden + 1) << "level " << level;

    levelScroll()->setValue(0.5f);
    toLevelSelection();
    EXPECT_NEAR(levelScroll()->value(), c.scroll, 1e-6);

    // Open levels take a click; covered ones do not, whatever route the click takes.
    for (int level = 2; level <= 10; ++level) {
        auto* b = obj("Level" + std::to_string(level) + "Button")->getComponent<Button>();
        EXPECT_EQ(b->interactable, level <= c.coversHidden + 1) << "level " << level;
    }
}

// The rows with 0, 10, 57 and -4 lie outside 1 to 9 and leave the list at its preset 0.5. The
// covers are limited separately: 10 and 57 still take off nine, -4 takes off none.
INSTANTIATE_TEST_SUITE_P(Table, LockLevels,
                         ::testing::Values(LockCase{0, 0, 0.5f},  // only level 1: list untouched
                                           LockCase{1, 1, 0.111f}, LockCase{3, 3, 0.333f},  // levels 1 to 4 open
                                           LockCase{9, 9, 1.0f},
                                           LockCase{10, 9, 0.5f},  // never past the ninth cover; list untouched
                                           LockCase{57, 9, 0.5f}, LockCase{-4, 0, 0.5f}));

// The store holds no lock level here, so level 2 is still closed. The missing LevelLoad key shows
// that the refused click did not get as far as choosing a level.
TEST_F(MenuSceneTest, LockedLevelCannotBeClickedEvenByName) {
    open();
    toLevelSelection();
    EXPECT_FALSE(click("Level2Button"));
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::LevelLoad));
}

// Menumanager::next is static, so a level can set it before the menu's scene loads. The start
// reads it, opens the garage in place of the main menu and clears it.
TEST_F(MenuSceneTest, ReturningWithNextOpensTheGarageOncePerLoad) {
    Prefs::setInt(PrefKeys::Cash, 321);
    Menumanager::next = true;
    open();
    EXPECT_TRUE(shown("PlaneSelection"));
    EXPECT_TRUE(shown("PlaneModel"));
    EXPECT_FALSE(shown("MainMenu"));
    EXPECT_FALSE(Menumanager::next);
    // The garage is reached without the play button here, so this route has to fill in the cash
    // text as well.
    EXPECT_EQ(obj("CashText")->getComponent<Text>()->text, "321");

    // Setting the flag again within the same load routes nowhere.
    ASSERT_TRUE(click("GarageBackButton"));
    Menumanager::next = true;
    frames(3);
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("PlaneSelection"));
    // The flag set too late is neither acted on nor dropped: it stays true and waits for the next
    // load.
    EXPECT_TRUE(Menumanager::next);
    // The next load consumes it.
    open();
    EXPECT_TRUE(shown("PlaneSelection"));
    EXPECT_FALSE(Menumanager::next);
}

// The main menu also shows on a start without any flag, so the cleared flag is the real sign that
// the request was taken.
TEST_F(MenuSceneTest, ReturningWithMainOpensTheMainMenuOncePerLoad) {
    Menumanager::main = true;
    open();
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("PlaneSelection"));
    EXPECT_FALSE(shown("LevelSelection"));
    EXPECT_FALSE(Menumanager::main);

    // The garage is opened first so that a second routing would be visible: if the flag were read
    // again, the main menu would replace it.
    ASSERT_TRUE(click("PlayButton"));
    Menumanager::main = true;
    frames(3);
    EXPECT_TRUE(shown("PlaneSelection"));
    EXPECT_TRUE(Menumanager::main);
}

// The claim sets the cash and does not add to it: 777 becomes 100, not 877.
TEST_F(MenuSceneTest, ClaimSetsCashTo100OnceAndHidesThePanelAfterOneSecond) {
    Prefs::setInt(PrefKeys::Cash, 777);
    open();
    ASSERT_TRUE(click("ClaimButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 100);
    EXPECT_EQ(Prefs::getInt(PrefKeys::claimcar), 1);
    EXPECT_EQ(Prefs::getInt(PrefKeys::get_claim), 1);
    EXPECT_TRUE(obj("ClaimSound")->activeSelf());
    // The checks at 0.9 and 1.1 seconds enclose the one-second delay, with a tenth of a second to
    // spare on either side.
    seconds(0.9f);
    EXPECT_TRUE(shown("ClaimPanel"));
    seconds(0.2f);
    EXPECT_FALSE(shown("ClaimPanel"));

    // A later menu start keeps the panel hidden; a claim there changes no cash.
    Prefs::setInt(PrefKeys::Cash, 500);
    open();
    EXPECT_FALSE(shown("ClaimPanel"));
    // The panel no longer opens by itself, so it is shown by hand and the operation is called
    // directly. This repeated claim leaves the 500 and the sound alone, yet it still has to close
    // the panel after its second, or the panel would stay over the menu.
    obj("ClaimPanel")->setActive(true);
    menu()->claim_car();
    EXPECT_EQ(Prefs::getInt(PrefKeys::Cash), 500);
    EXPECT_FALSE(obj("ClaimSound")->activeSelf());
    EXPECT_TRUE(shown("ClaimPanel"));
    seconds(1.05f);
    EXPECT_FALSE(shown("ClaimPanel"));
}

// A fresh start leaves sound on, so the first press turns it off and the second turns it on again.
// The switch acts through the listener's volume, 0 or 1, and each press has to change key, looks
// and volume together.
TEST_F(MenuSceneTest, SoundSwitchFlipsKeyLooksAndListenerVolume) {
    open();
    ASSERT_TRUE(click("SettingsButton"));
    EXPECT_TRUE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("MainMenu"));

    ASSERT_TRUE(click("SoundSwitchButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Sound), Menumanager::OFF);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
    EXPECT_FALSE(shown("SoundOn"));
    EXPECT_TRUE(shown("SoundOff"));

    ASSERT_TRUE(click("SoundSwitchButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Sound), Menumanager::ON);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
    EXPECT_TRUE(shown("SoundOn"));
    EXPECT_FALSE(shown("SoundOff"));

    ASSERT_TRUE(click("SettingsBackButton"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("SettingsPanel"));
}

// With no key stored the count reads 8, and only a press writes the setting. Each press moves it
// by one: two down give 6, one up gives 7.
TEST_F(MenuSceneTest, TrafficButtonsStepTheSavedSettingWithinItsRange) {
    open();
    ASSERT_TRUE(click("SettingsButton"));
    auto count = [&] { return obj("TrafficCount")->getComponent<Text>()->text; };
    EXPECT_EQ(count(), "8");
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::TrafficCars)) << "opening the settings saves nothing";

    ASSERT_TRUE(click("TrafficFewerButton"));
    ASSERT_TRUE(click("TrafficFewerButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::TrafficCars), 6);
    EXPECT_EQ(count(), "6");
    ASSERT_TRUE(click("TrafficMoreButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::TrafficCars), 7);
    EXPECT_EQ(count(), "7");

    // The next visit to the menu shows what was saved.
    open();
    // The count is read before the settings are opened, so the text has to be filled in when the
    // menu starts and not when the panel shows.
    EXPECT_EQ(count(), "7");
    ASSERT_TRUE(click("SettingsButton"));
    // Both loops press more often than the range allows: ten steps down from 7 stop at 0, twenty
    // up from 0 stop at 16. The buttons go on taking clicks at the limits, and the surplus presses
    // change nothing.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(click("TrafficFewerButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::TrafficCars), 0);
    EXPECT_EQ(count(), "0");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(click("TrafficMoreButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::TrafficCars), 16);
    EXPECT_EQ(count(), "16");
}

// This switch acts on the music source itself and not on the listener. Switching back on has to
// start the music again as well as enable the source, so the two are checked separately.
TEST_F(MenuSceneTest, MusicSwitchFlipsKeyLooksAndTheMusicSource) {
    open();
    auto* music = obj("MenuMusic")->getComponent<AudioSource>();
    seconds(0.4f);  // the sound player starts it
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(click("SettingsButton"));

    ASSERT_TRUE(click("MusicSwitchButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Music), Menumanager::OFF);
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(shown("MusicOff"));
    EXPECT_FALSE(shown("MusicOn"));

    ASSERT_TRUE(click("MusicSwitchButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::Music), Menumanager::ON);
    EXPECT_TRUE(music->enabled());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(shown("MusicOn"));
    EXPECT_FALSE(shown("MusicOff"));
}

// What is heard depends on the Sound key alone, whatever volume the last scene left behind, while
// the Music key decides only whether the source is enabled. In the third row the listener comes in
// at 0 and has to be back at 1.
TEST_F(MenuSceneTest, StoredSwitchesAtStartDecideWhatIsHeard) {
    struct Row {
        int sound, music;
        float leftVolume;  // what the last scene left the listener at
        float heard;
    };
    const Row rows[] = {
        {Menumanager::OFF, Menumanager::OFF, 1.0f, 0.0f},  // a restart with sound off stays silent
        {Menumanager::OFF, Menumanager::ON, 0.4f, 0.0f},
        {Menumanager::ON, Menumanager::OFF, 0.0f, 1.0f},  // a level's pause left it muted
        {Menumanager::ON, Menumanager::ON, 1.0f, 1.0f},
    };
    for (const Row& r : rows) {
        // The trace gives the sound key and then the music key. With on stored as 0, a failure
        // marked "01" is the row with sound on and music off.
        SCOPED_TRACE(std::to_string(r.sound) + std::to_string(r.music));
        Prefs::setInt(PrefKeys::FirstTime, 1);
        Prefs::setInt(PrefKeys::Music, r.music);
        Prefs::setInt(PrefKeys::Sound, r.sound);
        AudioListener::pause = true;  // as the level leaves it
        AudioListener::volume = r.leftVolume;
        open();
        frames(2);
        EXPECT_FALSE(AudioListener::pause);
        EXPECT_FLOAT_EQ(AudioListener::volume, r.heard);
        auto* music = obj("MenuMusic")->getComponent<AudioSource>();
        EXPECT_EQ(music->enabled(), r.music == Menumanager::ON);
        EXPECT_EQ(obj("MusicOff")->activeSelf(), r.music == Menumanager::OFF);
        EXPECT_EQ(obj("MusicOn")->activeSelf(), r.music == Menumanager::ON);
        EXPECT_EQ(obj("SoundOff")->activeSelf(), r.sound == Menumanager::OFF);
        EXPECT_EQ(obj("SoundOn")->activeSelf(), r.sound == Menumanager::ON);
    }
}

// The same key has two meanings, chosen by the screen on top: over the settings or the garage it
// goes back, and on the main menu it opens the dialog. Opening the dialog must not ask the engine
// to quit yet.
TEST_F(MenuSceneTest, BackKeyOpensTheExitDialogOnlyFromTheMainMenu) {
    // Elsewhere it closes the screen on top (MenuBackKeyTest) and never asks to quit.
    open();
    ASSERT_TRUE(click("SettingsButton"));
    input->pressBack();
    frames(1);
    EXPECT_FALSE(shown("QuitOptions"));
    EXPECT_TRUE(shown("MainMenu"));

    ASSERT_TRUE(click("PlayButton"));
    input->pressBack();
    frames(1);
    EXPECT_FALSE(shown("QuitOptions"));
    EXPECT_FALSE(shown("PlaneSelection"));

    frames(1);
    input->pressBack();
    frames(1);
    EXPECT_TRUE(shown("QuitOptions"));
    EXPECT_FALSE(shown("MainMenu"));
    EXPECT_FALSE(engine->quitRequested());
}

// The taps go through the pointer and not through click() by name, because only a real position
// shows which of two overlapping panels receives it.
TEST_F(MenuSceneTest, BackKeyWhileTheRewardWaitsOpensADialogThePlayerCanAnswer) {
    // First start: the reward panel covers the main menu, which is still the active panel.
    open();
    ASSERT_TRUE(shown("ClaimPanel"));
    input->pressBack();
    frames(1);
    ASSERT_TRUE(shown("QuitOptions"));
    // The dialog has only just been shown, so the layout is brought up to date before positions
    // are read from its rectangles.
    ui->updateLayout();
    // Gives the middle of a control in pixels. The width check catches a rectangle that has no
    // size yet, whose centre would be a meaningless point to tap.
    auto centre = [&](const std::string& name) {
        const UiPixelRect& r = obj(name)->getComponent<UiRect>()->pixelRect();
        EXPECT_GT(r.w, 0.0f) << name;
        return std::pair{r.centerX(), r.centerY()};
    };
    // A tap is a press and a release at the same point.
    auto tap = [&](std::pair<float, float> at) {
        ui->injectPointer(at.first, at.second, true);
        ui->injectPointer(at.first, at.second, false);
    };
    // The dialog lies over the reward panel: a tap on its buttons reaches them.
    const auto no = centre("QuitNoButton");
    EXPECT_EQ(ui->hitTest(no.first, no.second), obj("QuitNoButton")->getComponent<Button>());
    const auto yes = centre("QuitYesButton");
    EXPECT_EQ(ui->hitTest(yes.first, yes.second), obj("QuitYesButton")->getComponent<Button>());

    // The answer must not reach the reward panel underneath: the panel is still there afterwards,
    // and the missing claimcar key shows that nothing was claimed.
    tap(no);
    EXPECT_FALSE(shown("QuitOptions"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_TRUE(shown("ClaimPanel"));
    EXPECT_FALSE(Prefs::hasKey(PrefKeys::claimcar));
    EXPECT_FALSE(engine->quitRequested());

    // The reward still waits, so the back key opens the dialog a second time. The centre measured
    // earlier is used again, as the window's size has not changed.
    input->pressBack();
    frames(1);
    ui->updateLayout();
    tap(yes);
    EXPECT_TRUE(engine->quitRequested());
}

// Two pairs of keys describe the same switches with opposite values: Sound and Music store 0 for
// on, SFX and BackgroundSound store 1. They are saved here in contradiction, and the start has to
// rewrite the second pair from the first: Sound on gives SFX 1, Music off gives BackgroundSound 0.
TEST_F(MenuSceneTest, OnePairOfSwitchesDrivesTheSoundPlayerToo) {
    // Saved apart by an older build: the switches the player sees win.
    Prefs::setInt(PrefKeys::FirstTime, 1);
    Prefs::setInt(PrefKeys::Sound, Menumanager::ON);
    Prefs::setInt(PrefKeys::Music, Menumanager::OFF);
    Prefs::setInt(PrefKeys::SFX, 0);
    Prefs::setInt(PrefKeys::BackgroundSound, 1);
    open();
    EXPECT_EQ(Prefs::getInt(PrefKeys::SFX), 1);
    EXPECT_EQ(Prefs::getInt(PrefKeys::BackgroundSound), 0);
    auto* music = obj("MenuMusic")->getComponent<AudioSource>();
    // The sound player starts the music a moment after the menu opens, so silence proves something
    // only once that moment has passed.
    seconds(0.4f);
    EXPECT_FALSE(music->isPlaying()) << "music is off";
    EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f) << "sound is on";

    ASSERT_TRUE(click("SettingsButton"));
    struct Step {
        const char* press;
        int sound, music;  // the menu's keys after it (0 = on)
        bool musicPlays;
        float heard;
    };
    // Each step starts from the state the one before it left. From sound on and music off, the
    // four presses go through all four combinations and end where they began.
    const Step steps[] = {
        {"MusicSwitchButton", Menumanager::ON, Menumanager::ON, true, 1.0f},
        {"SoundSwitchButton", Menumanager::OFF, Menumanager::ON, true, 0.0f},
        {"MusicSwitchButton", Menumanager::OFF, Menumanager::OFF, false, 0.0f},
        {"SoundSwitchButton", Menumanager::ON, Menumanager::OFF, false, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        ASSERT_TRUE(click(s.press));
        frames(1);
        EXPECT_EQ(Prefs::getInt(PrefKeys::Sound), s.sound);
        EXPECT_EQ(Prefs::getInt(PrefKeys::Music), s.music);
        EXPECT_EQ(Prefs::getInt(PrefKeys::SFX), s.sound == Menumanager::ON ? 1 : 0);
        EXPECT_EQ(Prefs::getInt(PrefKeys::BackgroundSound), s.music == Menumanager::ON ? 1 : 0);
        EXPECT_EQ(MyAudioSettings::soundEffects, s.sound == Menumanager::ON ? 1 : 0);
        EXPECT_EQ(MyAudioSettings::background, s.music == Menumanager::ON ? 1 : 0);
        // Turning the sound off does not stop the music source. After the second step it is still
        // playing, at a listener volume of 0, so turning the sound on again needs no restart.
        EXPECT_EQ(music->isPlaying(), s.musicPlays);
        EXPECT_FLOAT_EQ(AudioListener::volume, s.heard);
    }

    // With sound off, the sound player's own start does not unmute the menu.
    ASSERT_TRUE(click("SoundSwitchButton"));
    // The steps ended with sound on, so the press above turned it off. Half a second lets the
    // sound player's delayed start go by, and that start must leave the volume at 0.
    open();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
}

// No leads back to the main menu with nothing requested, and the dialog can be opened again after
// that. Only Yes sets the engine's quit request.
TEST_F(MenuSceneTest, ExitDialogCancelsOrQuits) {
    open();
    ASSERT_TRUE(click("ExitButton"));
    EXPECT_TRUE(shown("QuitOptions"));
    ASSERT_TRUE(click("QuitNoButton"));
    EXPECT_FALSE(shown("QuitOptions"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(engine->quitRequested());
    ASSERT_TRUE(click("ExitButton"));
    ASSERT_TRUE(click("QuitYesButton"));
    EXPECT_TRUE(engine->quitRequested());
}

// The argument counts levels from 0 and the stored value from 1, so argument 2 stores 3. An
// argument outside 0 to 9 stores nothing, and the preset 7 shows this because no valid row in the
// table results in 7.
struct LevelChoice {
    int argument;
    int stored;  // "LevelLoad" afterwards (preset 7)
};

class LevelSelection : public MenuSceneTest, public ::testing::WithParamInterface<LevelChoice> {};

// The operation is called directly, so the covers over locked levels play no part. The advert, the
// loading screen and the scene load are expected in every row, including those whose argument is
// out of range and leaves the stored level as it was.
TEST_P(LevelSelection, StoresTheLevelAsksForAnAdvertAndLoadsTheGameplayScene) {
    const LevelChoice c = GetParam();
    Prefs::setInt(PrefKeys::LevelLoad, 7);
    open();
    toLevelSelection();
    AdManager* ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    // The advert count may already be above zero from opening the menu, so only the difference
    // made by this call is checked.
    const int before = ads->count("NetworkA_Show_Intrestitial");

    menu()->levelselection(c.argument);
    EXPECT_EQ(Prefs::getInt(PrefKeys::LevelLoad), c.stored);
    EXPECT_EQ(ads->count("NetworkA_Show_Intrestitial"), before + 1);
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("LevelSelection"));
    ASSERT_NE(menu()->loadOperation(), nullptr);

    // The bar follows the load while the menu is still up, then scene 1 takes over.
    auto op = menu()->loadOperation();
    auto* bar = obj("LoadingBar")->getComponent<Image>();
    frames(2);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    // The bar shows the progress as of the menu's last update, one stage behind at most.
    EXPECT_GT(bar->fillAmount(), 0.0f);
    EXPECT_LT(bar->fillAmount(), 1.0f);
    // The bar may lag behind the load, but it must not run ahead of it.
    EXPECT_LE(bar->fillAmount(), op->progress);
    // These frames let the load finish and scene 1 replace the menu. The operation was fetched
    // while the menu was still there, because isDone is read after the change of scene.
    frames(5);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine->activeSceneIndex(), 1);
    EXPECT_NE(engine->find("GameplayStage2"), nullptr);
}

// 0 and 9 are the ends of the accepted range and store 1 and 10, while -1 and 10 lie just outside
// it.
INSTANTIATE_TEST_SUITE_P(Table, LevelSelection,
                         ::testing::Values(LevelChoice{0, 1}, LevelChoice{2, 3}, LevelChoice{9, 10}, LevelChoice{-1, 7},
                                           LevelChoice{10, 7}));

// The button passes 0, and what is stored is level 1. Level 1 needs no completed level, so this
// works on a fresh store.
TEST_F(MenuSceneTest, FirstLevelButtonChoosesLevelOne) {
    open();
    toLevelSelection();
    ASSERT_TRUE(click("Level1Button"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::LevelLoad), 1);
    EXPECT_TRUE(shown("Loading"));
}

// The level selection is reached through the garage, but its back button skips the garage and goes
// straight to the main menu.
TEST_F(MenuSceneTest, BackFromLevelSelectionShowsTheMainMenu) {
    open();
    toLevelSelection();
    ASSERT_TRUE(click("LevelBackButton"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("LevelSelection"));
}

// NoDisplay is changed to 5 between the presses so that a second write of 1 would be seen. The
// firsttime key here is a different constant from the FirstTime that marks the first start.
TEST_F(MenuSceneTest, RateUsOpensTheStorePageAndMarksItOnce) {
    open();
    const size_t opened = Url::opened().size();
    ASSERT_TRUE(click("RateButton"));
    ASSERT_EQ(Url::opened().size(), opened + 1);
    EXPECT_EQ(Url::opened().back(), menu()->rateLink);
    EXPECT_EQ(Prefs::getInt(PrefKeys::firsttime), 1);
    EXPECT_EQ(Prefs::getInt(PrefKeys::NoDisplay), 1);
    Prefs::setInt(PrefKeys::NoDisplay, 5);
    ASSERT_TRUE(click("RateButton"));
    EXPECT_EQ(Prefs::getInt(PrefKeys::NoDisplay), 5);
}

// The expected links are read from the running menu, so a change in the configuration does not
// break this test.
TEST_F(MenuSceneTest, StoreLinksOpenTheirPagesAndRefuseOtherSchemes) {
    open();
    Menumanager* m = menu();
    const std::vector<std::pair<std::string, std::string>> buttons = {{"MoreAppsButton", m->moreAppsLink},
                                                                      {"ShareButton", m->shareLink},
                                                                      {"AdLink1Button", m->adLink1},
                                                                      {"AdLink2Button", m->adLink2}};
    for (const auto& [name, link] : buttons) {
        // The developer's page is inside the cross-promotion panel that "More games" opens.
        if (name == "MoreAppsButton") ASSERT_TRUE(click("MoreGamesButton"));
        ASSERT_TRUE(click(name)) << name;
        ASSERT_FALSE(Url::opened().empty());
        EXPECT_EQ(Url::opened().back(), link) << name;
    }
    // A refused link must leave no entry in the list of opened pages, so its length is compared
    // across all the bad strings. One of them has an accepted scheme but contains a space, and
    // another is empty.
    const size_t opened = Url::opened().size();
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.test/a b", "$(reboot)", ""})
        m->OpenUrl(bad);
    EXPECT_EQ(Url::opened().size(), opened);
}

// The labels include the arguments, so a button bound to the right operation with the wrong number
// fails too. Level buttons pass one less than their name says: Level10Button calls
// levelselection(9).
TEST_F(MenuSceneTest, EveryButtonIsBoundToANamedOperation) {
    open();
    std::map<std::string, std::string> labels;
    // The test-drive yard's on-screen pedals and arrows are held, not clicked.
    const std::set<std::string> held = {"Gas", "Brake", "Handbrake", "CameraButton", "Left", "Right"};
    for (const UiControlInfo& c : ui->listControls()) {
        if (held.count(c.name)) continue;
        EXPECT_FALSE(c.label.empty()) << c.name;
        labels[c.name] = c.label;
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"PlayButton", "Play"},
        {"SettingsButton", "Setting"},
        {"SettingsBackButton", "BackSettings"},
        {"SoundSwitchButton", "switchSoundStatus"},
        {"MusicSwitchButton", "switchMusicStatus"},
        {"ExitButton", "Exit"},
        {"QuitYesButton", "Yes"},
        {"QuitNoButton", "No"},
        {"ClaimButton", "claim_car"},
        {"RateButton", "Rateus"},
        {"MoreAppsButton", "MoreApps"},
        {"ShareButton", "Share"},
        {"AdLink1Button", "AdLink1"},
        {"AdLink2Button", "AdLink2"},
        {"GaragePrevButton", "planeselection(0)"},
        {"GarageNextButton", "planeselection(1)"},
        {"GarageSelectButton", "planeselection(2)"},
        {"GarageBackButton", "planeselection(3)"},
        {"BuyButton", "confirmPurchase"},    // asks first...
        {"ConfirmBuyButton", "buyVehicle"},  // ...and buys on yes
        {"TestDriveButton", "openTestDrive"},
        {"YardBackButton", "closeTestDrive"},
        {"LevelBackButton", "BackLevel"},
        {"LevelScrollLeftButton", "Decrement"},
        {"LevelScrollRightButton", "Increment"},
        {"Level1Button", "levelselection(0)"},
        {"Level3Button", "levelselection(2)"},
        {"Level10Button", "levelselection(9)"},
    };
    // Looking up a name that was not listed gives an empty label, so a missing button is reported
    // as a mismatch under its name.
    for (const auto& [name, label] : expected) EXPECT_EQ(labels[name], label) << name;
}

}  // namespace
}  // namespace curbside::testing
