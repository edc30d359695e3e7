#include "game/menu/Menumanager.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "game/GameFacts.h"
#include "game/ads/AdManager.h"
#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Progress.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/host/Url.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {

// Fill amounts of the garage's stat bars, per vehicle.
struct VehicleStats {
    float speed, handling, acceleration;
};
// Indexed by vehicle number. If kVehicleCount grows without a new row here, the added vehicle gets
// zeros and shows empty bars.
constexpr std::array<VehicleStats, kVehicleCount> kStats{{
    {0.5f, 0.6f, 0.4f},
    {0.65f, 0.55f, 0.7f},
    {0.75f, 0.8f, 0.75f},
    {0.85f, 0.8f, 0.85f},
}};

// Scene references are the scene's job; a missing one just does nothing
// rather than take the game down.
void setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
void setEntry(const std::vector<Ref<GameObject>>& list, size_t i, bool on) {
    // An index past the end is ignored, so a scene may supply a shorter list.
    if (i < list.size()) setActive(list[i], on);
}

}  // namespace

void Menumanager::click() {
    // Through the sound player, so the click obeys its effects switch and is counted.
    if (PlaySound* p = soundPlayer.get()) p->PlayButtonSound();
    else if (AudioSource* s = BtnSound.get()) s->play();
}

// Called whenever the garage or main menu is brought back, since cash or ownership may have
// changed in the meantime.
void Menumanager::refreshGarage() {
    updateVehicleStats(vehicleCounter);
    updateCashOptions(vehicleCounter);
}

// ------------------------------------------------------------- menu flow

void Menumanager::start() {
    isnext = true;
    ismenu = true;
    showSelectedVehicle();
    if (Prefs::getInt(PrefKeys::claimcar) == 1) setActive(Claim_panel, false);
    // The level may have paused every sound on its way out.
    AudioListener::pause = false;
    if (Prefs::hasKey(PrefKeys::FirstTime)) {
        if (Prefs::getInt(PrefKeys::Music) == OFF) {
            if (AudioSource* m = musicSource.get()) m->setEnabled(false);
            setEntry(musicOnOff, 1, true);
            setEntry(musicOnOff, 0, false);
        }
        if (Prefs::getInt(PrefKeys::Sound) == OFF) {
            setEntry(soundOnOff, 1, true);
            setEntry(soundOnOff, 0, false);
        }
    } else {
        Progress::writeFirstRunDefaults();
    }
    // What is heard follows the stored switch, not whatever volume the last
    // scene left: a switch showing OFF must mean silence after a restart.
    AudioListener::volume = Prefs::getInt(PrefKeys::Sound) == OFF ? 0.0f : 1.0f;
    keepSoundPlayerInStep();
    UnLockingLevels();
    // Leaving a level from its pause panel leaves time nearly stopped.
    Time::setTimeScale(1);
    setActive(Loading, false);
}

void Menumanager::showSelectedVehicle() {
    // The garage opens on the car the player drives, not always on the first;
    // a stored car that is no longer theirs leaves the free one on display.
    const int chosen = Prefs::getInt(PrefKeys::SelectedVehicle);
    if (chosen <= 0 || chosen >= kVehicleCount || chosen == vehicleCounter || !Progress::ownsVehicle(chosen)) return;
    setEntry(planes, static_cast<size_t>(vehicleCounter), false);
    vehicleCounter = chosen;
    setEntry(planes, static_cast<size_t>(chosen), true);
}

void Menumanager::keepSoundPlayerInStep() {
    // The player sees one pair of switches. The sound player's own keys run
    // the other way round (1 = on) and follow them, so the sound player in
    // either scene never plays what a switch here shows as OFF. They are
    // written with a press of a switch, not here: a fresh install holds only
    // the first-run keys. A save whose pairs disagree (an older build's) is
    // put right.
    const int effects = Prefs::getInt(PrefKeys::Sound) == OFF ? 0 : 1;
    const int music = Prefs::getInt(PrefKeys::Music) == OFF ? 0 : 1;
    const bool saved = Prefs::hasKey(PrefKeys::SFX) || Prefs::hasKey(PrefKeys::BackgroundSound);
    if (saved && (Prefs::getInt(PrefKeys::SFX) != effects || Prefs::getInt(PrefKeys::BackgroundSound) != music)) {
        const auto batch = Prefs::batch();
        Prefs::setInt(PrefKeys::SFX, effects);
        Prefs::setInt(PrefKeys::BackgroundSound, music);
    }
    MyAudioSettings::soundEffects = effects;
    MyAudioSettings::background = music;
    if (PlaySound* p = soundPlayer.get()) p->UpdateValuesFromPrefs();
}

void Menumanager::UnLockingLevels() {
    // All covers go on first, so the result depends only on the stored progress and the method can
    // be called again at any time.
    for (size_t i = 0; i < 9; ++i) setEntry(LockLevels, i, true);
    // The number of covers to lift, capped at the nine there are. A stored 3 lifts entries 0 to 2,
    // opening levels 2 to 4; zero or less lifts none.
    int open = std::min(Prefs::getInt(PrefKeys::LockLevel), 9);
    for (int i = 0; i < open; ++i) setEntry(LockLevels, static_cast<size_t>(i), false);
}

void Menumanager::update() {
    // Back only leads to the quit question from the main menu itself; while another panel has
    // replaced it, the key does nothing here.
    if (Input::backPressed() && mainmenu && mainmenu->activeInHierarchy()) {
        setActive(mainmenu, false);
        setActive(QuitOptions, true);
    }
    // Needs both the request and the armed flag. The request is static and outlives the scene, so
    // it is cleared once served, or the next menu load would open the garage again.
    if (next && isnext) {
        setActive(planeSelection, true);
        setActive(planemodel, true);
        setActive(mainmenu, false);
        setActive(levelSelection, false);
        refreshGarage();
        next = false;
        isnext = false;
    }
    // Comes after the garage route, so if both requests are set the main menu is what stays on
    // screen.
    if (main && ismenu) {
        setActive(planeSelection, false);
        setActive(planemodel, false);
        setActive(mainmenu, true);
        setActive(levelSelection, false);
        refreshGarage();
        main = false;
        ismenu = false;
    }
    // Empty until a level has been chosen; from then on the bar is brought up to date each frame.
    if (loadOp_) {
        if (Image* bar = loadingBar.get()) bar->setFillAmount(loadOp_->progress);
    }
}

void Menumanager::Play() {
    click();
    setActive(mainmenu, false);
    setActive(planeSelection, true);
    setActive(planemodel, true);
    refreshGarage();
}

void Menumanager::Setting() {
    click();
    setActive(mainmenu, false);
    setActive(SettingsPanel, true);
}

void Menumanager::BackSettings() {
    click();
    setActive(SettingsPanel, false);
    setActive(mainmenu, true);
}

void Menumanager::switchSoundStatus() {
    click();
    if (Prefs::getInt(PrefKeys::Sound) != ON) {
        AudioListener::volume = 1;
        Progress::setSoundSwitch(PrefKeys::Sound, ON);
        setEntry(soundOnOff, 1, false);
        setEntry(soundOnOff, 0, true);
    } else {
        AudioListener::volume = 0;
        Progress::setSoundSwitch(PrefKeys::Sound, OFF);
        setEntry(soundOnOff, 1, true);
        setEntry(soundOnOff, 0, false);
    }
    keepSoundPlayerInStep();
    if (PlaySound* p = soundPlayer.get()) p->PlaneSoundCheck();
}

void Menumanager::switchMusicStatus() {
    click();
    if (Prefs::getInt(PrefKeys::Music) != ON) {
        Progress::setSoundSwitch(PrefKeys::Music, ON);
        setEntry(musicOnOff, 1, false);
        setEntry(musicOnOff, 0, true);
        if (AudioSource* m = musicSource.get()) m->setEnabled(true);
    } else {
        Progress::setSoundSwitch(PrefKeys::Music, OFF);
        setEntry(musicOnOff, 1, true);
        setEntry(musicOnOff, 0, false);
        if (AudioSource* m = musicSource.get()) m->setEnabled(false);
    }
    keepSoundPlayerInStep();
    if (PlaySound* p = soundPlayer.get()) p->BgMusicCheck();
}

void Menumanager::Exit() {
    click();
    setActive(QuitOptions, true);
    setActive(mainmenu, false);
}

void Menumanager::Yes() {
    click();
    Engine::current().requestQuit();
}

void Menumanager::No() {
    click();
    setActive(QuitOptions, false);
    setActive(mainmenu, true);
}

void Menumanager::levelselection(int levels) {
    click();
    // The facade lives for the whole run; without one there is simply no advert.
    if (AdManager* ads = AdManager::Instance()) ads->NetworkA_Show_Intrestitial();
    setActive(Loading, true);
    // The buttons count from 0 and the stored level from 1, so button 4 stores 5. A number out of
    // range keeps the earlier choice, and the load still goes ahead.
    if (levels >= 0 && levels <= 9) Prefs::setInt(PrefKeys::LevelLoad, levels + 1);
    setActive(levelSelection, false);
    // Kept as a member so that update() can read the progress in later frames.
    loadOp_ = Engine::current().loadSceneAsync(1);
}

void Menumanager::BackLevel() {
    click();
    setActive(mainmenu, true);
    setActive(levelSelection, false);
    refreshGarage();
}

void Menumanager::claim_car() {
    click();
    if (Progress::claimStartReward()) setActive(claimsound, true);
    // The panel closes after a second whether or not the reward was granted; only the sound
    // depends on the claim.
    invoke(&Menumanager::Disappear_claimpanel, 1.0f, "Disappear_claimpanel");
}

void Menumanager::Disappear_claimpanel() { setActive(Claim_panel, false); }

void Menumanager::Rateus() {
    click();
    OpenUrl(rateLink);
    // Recorded as soon as the page has been requested, whatever the player does there.
    Progress::recordRatedFromMenu();
}

void Menumanager::MoreApps() {
    click();
    OpenUrl(moreAppsLink);
}

// A phone's browser offers its share sheet; elsewhere the page opens.
void Menumanager::Share() { Url::share(shareLink); }
void Menumanager::AdLink1() { OpenUrl(adLink1); }
void Menumanager::AdLink2() { OpenUrl(adLink2); }

// Only web and store-page addresses are opened, never through a shell.
void Menumanager::OpenUrl(const std::string& url) { Url::open(url); }

// ----------------------------------------------------------------- garage

bool Menumanager::parsePrice(const std::string& text, int& out) {
    if (text.empty()) return false;
    // from_chars would accept a leading minus sign, so anything but digits is refused first:
    // "15000" passes, "-5" and "15,000" do not.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches digits that do not fit an int. The caller's value is written only on success.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

void Menumanager::planeselection(int option) {
    click();
    // Options 0 and 1 step back and forward, 2 chooses the vehicle on show and 3 returns to the
    // main menu; other values only make the click.
    if (option == 0 || option == 1) {
        setActive(displayMessageText, false);
        setActive(planemodel, true);
        int old = vehicleCounter;
        constexpr int last = kVehicleCount - 1;
        // Wraps at both ends: back from vehicle 0 goes to the last one, and forward from the last
        // goes to 0.
        int now = option == 0 ? (old == 0 ? last : old - 1) : (old == last ? 0 : old + 1);
        vehicleCounter = now;
        setEntry(planes, static_cast<size_t>(old), false);
        setEntry(planes, static_cast<size_t>(now), true);
        updateVehicleStats(now);
        updateCashOptions(now);
    } else if (option == 2) {
        if (Progress::ownsVehicle(vehicleCounter)) {
            setActive(planeSelection, false);
            setActive(planemodel, false);
            setActive(levelSelection, true);
            Prefs::setInt(PrefKeys::SelectedVehicle, vehicleCounter);
            // Leaves before the not-owned message further down.
            return;
        }
        // Vehicle 0 leads on to level selection even when no ownership is recorded for it.
        if (vehicleCounter == 0) {
            setActive(levelSelection, true);
            setActive(planeSelection, false);
            setActive(planemodel, false);
            Prefs::setInt(PrefKeys::SelectedVehicle, 0);
        }
        setActive(displayMessageText, false);
        setActive(displayCashText, true);
        invoke(&Menumanager::EndMessage, 3.0f, "EndMessage");
    } else if (option == 3) {
        setActive(displayMessageText, false);
        setActive(planeSelection, false);
        setActive(planemodel, false);
        setActive(mainmenu, true);
        refreshGarage();
    }
}

void Menumanager::buyVehicle() {
    click();
    int price = 0;
    // The index is tested first, so the price list is never read out of range. A price that cannot
    // be parsed ends the purchase without a message.
    if (vehicleCounter < 0 || static_cast<size_t>(vehicleCounter) >= vehiclePrices.size() ||
        !parsePrice(vehiclePrices[static_cast<size_t>(vehicleCounter)], price))
        return;
    // The flag and the charge land together: a stop between them must not
    // leave a free vehicle or a charge for nothing.
    if (!Progress::buyVehicle(vehicleCounter, price)) {
        // The two messages replace each other; this one hides itself after three seconds.
        setActive(displayCashText, false);
        setActive(displayMessageText, true);
        invoke(&Menumanager::disappearMessage, 3.0f, "disappearMessage");
        return;
    }
    // Redrawn after the purchase, so the new cash balance shows and the buy button goes away.
    updateCashOptions(vehicleCounter);
    updateVehicleStats(vehicleCounter);
}

void Menumanager::updateCashOptions(int veh) {
    if (Text* t = vehiclePricePlaceHolder.get())
        if (veh >= 0 && static_cast<size_t>(veh) < vehiclePrices.size())
            t->text = vehiclePrices[static_cast<size_t>(veh)];
    if (Text* t = cashPlaceHolder.get()) t->text = std::to_string(Prefs::getInt(PrefKeys::Cash));
    if (Progress::ownsVehicle(veh)) setActive(buyButton, false);
    else setActive(buyButton, vehicleCounter != 0);
}

void Menumanager::updateVehicleStats(int veh) {
    // Keeps the table lookup in range; for an unknown vehicle the bars stay as they were.
    if (veh < 0 || veh >= kVehicleCount) return;
    const VehicleStats& s = kStats[static_cast<size_t>(veh)];
    if (Image* i = Speed.get()) i->setFillAmount(s.speed);
    if (Image* i = Handling.get()) i->setFillAmount(s.handling);
    if (Image* i = Acceleration.get()) i->setFillAmount(s.acceleration);
}

void Menumanager::EndMessage() { setActive(displayCashText, false); }

void Menumanager::disappearMessage() { setActive(displayMessageText, false); }

void Menumanager::LessCashMsg() {
    // Hidden before the wording changes; the new text appears when the message is next shown.
    setActive(displayMessageText, false);
    if (GameObject* g = displayMessageText.get())
        if (Text* t = g->getComponentInChildren<Text>(true)) t->text = selectVehicleMessage;
}

}  // namespace curbside
