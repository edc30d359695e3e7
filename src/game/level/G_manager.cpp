#include "game/level/G_manager.h"

#include <cstdlib>
#include <string>

#include "game/ads/AdManager.h"
#include "game/ads/AdNetworkA.h"
#include "game/ads/AdNetworkC.h"
#include "game/ads/RewardSink.h"
#include "game/audio/MyAudioSettings.h"
#include "game/audio/PlaySound.h"
#include "game/level/Character_Animation.h"
#include "game/level/LevelStars.h"
#include "game/menu/Menumanager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Progress.h"
#include "game/camera/followCar.h"
#include "platform/ads_sdk/AdTypes.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/host/RunReport.h"
#include "platform/host/Url.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/BrowserPage.h"
#endif

namespace curbside {

namespace {

bool bothSwitchesOff() { return Prefs::getInt(PrefKeys::Sound) != 0 && Prefs::getInt(PrefKeys::Music) != 0; }
// The two listener-volume rules the level's commands use. With music on, the
// quiet rule silences the scene and the loud rule makes it audible again.
float quietRule() { return bothSwitchesOff() ? 1.0f : 0.0f; }
float loudRule() { return bothSwitchesOff() ? 0.0f : 1.0f; }

AdManager& ads() { return *ensureAdManager(); }

void setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void playClick(const Ref<AudioSource>& s) {
    // Through the scene's sound player, so the click obeys its effects switch and is counted.
    if (PlaySound* p = PlaySound::Instance()) p->PlayButtonSound();
    else if (AudioSource* a = s.get()) a->play();
}

VehicleCamera* cameraOn(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g ? g->getComponent<VehicleCamera>() : nullptr;
}

// Returns null when there is no car or it has no controller, so each caller tests the result.
VehicleController* controllerOfCar() {
    GameObject* c = G_manager::car.get();
    return c ? c->getComponent<VehicleController>() : nullptr;
}

// Two digits at least, sign in front: how the clock has always shown a time
// that has run below zero ("-01").
std::string twoDigits(int v) {
    std::string digits = std::to_string(std::abs(v));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// The wrappers' reward sink: a showing's end goes to whichever run manager is
// live when it comes (none after the level has gone).
void rewardLiveRun() {
    if (G_manager* gm = G_manager::Instance()) gm->OnWatchRewardedAd();
}
void closeLiveRun() {
    if (G_manager* gm = G_manager::Instance()) gm->OnRewardedAdClosed();
}

// The steering modes and the number each of the level's two choosers gives
// them: the steering chooser that starts the level, and the pause panel's
// options. The two number them differently; a number in neither changes nothing.
struct SteeringMode {
    int chooserButton;  ///< ControlSelection's button
    int pauseOption;    ///< Control_options' option
    bool wheel;         ///< VehicleSettings::steerByWheel
    bool tilt;          ///< VehicleSettings::steerByAccelerometer
};
constexpr SteeringMode kSteeringModes[] = {
    {1, 3, true, false},   // the on-screen steering wheel
    {2, 2, false, true},   // tilting the device
    {3, 1, false, false},  // on-screen left and right buttons
};

void applySteering(int SteeringMode::*numbering, int number) {
    for (const SteeringMode& m : kSteeringModes) {
        if (m.*numbering != number) continue;
        VehicleSettings::steerByWheel = m.wheel;
        VehicleSettings::steerByAccelerometer = m.tilt;
        return;
    }
}

}  // namespace

int G_manager::storedLevel() { return Prefs::getInt(PrefKeys::LevelLoad); }

void G_manager::awake() {
    instance = this;
    setRewardSink({rewardLiveRun, closeLiveRun});
}

void G_manager::start() {
    // The run report names the level being played, even if the run ends
    // mid-level; an outcome of a level played before it in this run is not its own.
    RunReport::setLevel(storedLevel());
    RunReport::setOutcome("");
    isadshow = true;
    isTimeFinish = true;
    isCompleteOnce = true;

    ads().NetworkA_Hide_Banner();

    if (G_manager* gm = Instance()) {
        gm->isAnimation = false;
        gm->isDropOnce = false;
        gm->isDropAnim = false;
    }
    iscallonce = true;

    Prefs::setInt(PrefKeys::Score, 0);

    InstantiatePoint = findWithTag("Inst_point");
    int v = Prefs::getInt(PrefKeys::SelectedVehicle);
    if (v < 0 || v >= static_cast<int>(cars.size())) {
        // A saved index the scene has no vehicle for: drive the free one rather than crash.
        Log::warning("SelectedVehicle " + std::to_string(v) + " has no vehicle; spawning vehicle 0");
        v = 0;
    }
    if (v < static_cast<int>(cars.size()) && cars[v]) {
        Vec3 pos;
        Quat rot;
        if (GameObject* p = InstantiatePoint.get()) {
            pos = p->transform().position();
            rot = p->transform().rotation();
        }
        car = instantiate(cars[v], pos, rot);
    } else {
        car = nullptr;
    }

    if (VehicleCamera* cam = cameraOn(vhc_cam)) {
        if (GameObject* c = car.get()) cam->target = &c->transform();
        cam->setEnabled(true);
    }
    if (Camera* mm = miniMap.get())
        if (followCar* f = mm->getComponent<followCar>()) f->setEnabled(true);

    // Music off silences the music alone: effects, engines and the town's
    // ambience go on under the sound switch, so the listener is never paused for it.
    const int music = Prefs::getInt(PrefKeys::Music);
    if (music == 1) {
        AudioListener::pause = false;
        MyAudioSettings::background = 0;
        if (PlaySound* p = PlaySound::Instance()) p->PauseBgMusic();
    } else if (music == 0) {
        AudioListener::pause = false;
    }

    // The limit is the active layout root's entry of the level table; first match wins.
    float limit = set_time;
    for (size_t i = 0; i < levels.size() && i < limits.size(); ++i) {
        GameObject* root = levels[i].get();
        if (root && root->activeInHierarchy()) {
            limit = limits[i];
            break;
        }
    }
    set_time = limit;

    maxFuel = limit;
    yellow = limit * 0.25f * 3;
    red = limit * 0.25f * 2;
    // While the steering chooser is up the clock stands still: it shows the
    // time the player will have, not a blank "00:00".
    writeClock();

    invokeRepeating(&G_manager::TimeCalculation, 0.0f, 1.0f, "TimeCalculation");
}

void G_manager::update() {
    G_manager* shared = Instance();
    if (shared && shared->isDropOnce && shared->isAnimation) {
        if (VehicleController* vc = controllerOfCar()) vc->setEnabled(false);
        if (Character_Animation* p = Character_Animation::Instance())
            if (Image* img = p->fadingImage.get()) img->setEnabled(true);
        if (!isdone) startRoutine(fadingeffect());
        isdone = true;
    }

    if (Text* t = d_coins.get()) t->text = std::to_string(coins);

    // Once completion has started the clock may run out behind the panel;
    // that must not turn a completed level into a failed one.
    if (set_time <= 0 && !isComplete && isTimeFinish && isCompleteOnce) {
        Log::info("TimeFinished");
        if (failure == LevelFailure::None) failure = LevelFailure::OutOfTime;
        LevelFailed();
        isTimeFinish = false;
    }

    if (isComplete && isCompleteOnce) {
        Levelcomplete();
        Log::info("LevelComplete");
        isCompleteOnce = false;
    }

    // A level already completed cannot fail any more (a car rolling into the
    // water behind the completion panel would put the failure panel over it).
    if (isLevelFailed && !isCompleteOnce && !islevel_failed) isLevelFailed = false;
    if (isLevelFailed) LevelFailed();
}

void G_manager::TimeCalculation() {
    if (!isgame) return;

    writeClock();
    set_time -= 1;

    Image* gauge = fuelFillImg.get();
    if (gauge) {
        // Even fall to empty on the tick that leaves 1 s; from there on it stays empty.
        float f = gauge->fillAmount();
        f = set_time > 0 ? f - f / set_time : 0.0f;
        gauge->setFillAmount(f);
    }

    const float t = set_time;
    if (t > yellow) {
        if (gauge) gauge->color = Color::green();
    } else if (t > red) {
        if (gauge) gauge->color = Color::yellow();
        setActive(getFuelBtn, kAdvertsBuilt || !plainRefillUsed);
    } else if (t > 0) {
        if (gauge) gauge->color = Color::red();
    }
}

void G_manager::writeClock() {
    const int w = static_cast<int>(set_time);  // truncates toward zero
    minutes = w / 60;
    seconds = w % 60;
    if (Text* t = timer.get()) t->text = twoDigits(minutes) + ":" + twoDigits(seconds);
}

void G_manager::LevelFailed() {
    if (VehicleCamera* cam = cameraOn(vhc_cam)) cam->setEnabled(false);
    isLevelFailed = false;
    islevel_failed = true;
    RunReport::setOutcome("failed");
    RunReport::setLevel(storedLevel());
    RunReport::setField("failure", "reason", std::string(failureName(failure)));
    invoke(&G_manager::destroyvehicle, 1.0f, "destroyvehicle");
}

void G_manager::requestFailure(LevelFailure why) {
    if (failure == LevelFailure::None) failure = why;
    isLevelFailed = true;
}

const char* G_manager::failureName(LevelFailure why) {
    switch (why) {
    case LevelFailure::OutOfTime: return "time";
    case LevelFailure::Water: return "water";
    case LevelFailure::OffTheWorld: return "off_world";
    case LevelFailure::None: break;
    }
    return "";
}

void G_manager::freezeCar() {
    if (GameObject* c = car.get())
        if (Rigidbody* rb = c->getComponent<Rigidbody>()) rb->constraints = RigidbodyConstraints::FreezeAll;
}

// Despite its name this keeps the car and freezes it in place. isadshow allows one advertisement
// even if a time-out and a failure request each schedule this call.
void G_manager::destroyvehicle() {
    if (isadshow) {
        ads().Intrestitial_NetworkC_First();
        isadshow = false;
    }
    setActive(levelFailSound, true);
    setActive(levelfailed_panel, true);
    freezeCar();
    setActive(gamePlay, false);
    // The three seconds let the failure sound be heard before the listener volume changes.
    invoke(&G_manager::StopSound, 3.0f, "StopSound");
}

void G_manager::StopSound() { AudioListener::volume = quietRule(); }

// The panel is due after 0.5 s and the freeze after 0.6 s, so the car may still be rolling when
// the panel opens.
void G_manager::Levelcomplete() {
    if (islevel_failed) return;
    if (VehicleCamera* cam = cameraOn(vhc_cam)) cam->setEnabled(false);
    startRoutine(stopcar());
    invoke(&G_manager::levelcompleted, 0.5f, "levelcompleted");
}

Routine G_manager::stopcar() {
    // The qualifier is needed because the member seconds, an int, hides the function of the same
    // name inside this class.
    co_await curbside::seconds(0.6f);
    freezeCar();
}

void G_manager::levelcompleted() {
    if (!iscallonce) return;
    if (isadshow) {
        ads().Intrestitial_NetworkC_First();
        isadshow = false;
    }
    // The unlock and the pay land together: a stop between them would leave
    // the level marked as done with the next one still locked, for good.
    Progress::completeLevel();
    LevelStars::record(set_time, maxFuel);
    setActive(levelCompleteSound, true);
    setActive(levelcomplete_panel, true);
    setActive(gamePlay, false);
    RunReport::setOutcome("complete");
    RunReport::setLevel(storedLevel());

    ++levelCount;
    // The edition without advertising opens no store pages, so it asks for no rating either.
    if (kAdvertsBuilt && levelCount % 2 == 0 && Prefs::getInt(PrefKeys::ratenow) != 1) {
        Log::info(std::to_string(levelCount));
        invoke(&G_manager::rateus, 0.5f, "rateus");
        setActive(levelcomplete_panel, false);
    }

    isComplete = false;
    iscallonce = false;
}

void G_manager::L_unlock() { Progress::unlockCompletedLevel(); }

// The passenger switched itself off when boarding, so the manager runs this fade for it. The
// passenger and its image are looked up on each pass and skipped if gone.
Routine G_manager::fadingeffect() {
    float a = 0;
    while (true) {
        if (Character_Animation* p = Character_Animation::Instance())
            if (Image* img = p->fadingImage.get()) img->color = Color::black(a);
        co_await nextFrame();
        a += Time::deltaTime() + 0.04f;
        if (a > 1) break;
    }
    invoke(&G_manager::Dropdone, 2.0f, "Dropdone");
}

void G_manager::Dropdone() {
    if (Character_Animation* p = Character_Animation::Instance()) {
        if (Image* img = p->fadingImage.get()) img->setEnabled(false);
        if (SkinnedMeshRenderer* body = p->skinnedMeshRenderer()) body->setEnabled(true);
        p->setEnabled(true);
    }
    if (G_manager* gm = Instance()) {
        // Set in the same call that enables the passenger. With isAnimation still set, an update
        // between the two would take the boarding branch.
        gm->isDropAnim = true;
        gm->isDropOnce = false;
    }
}

// --- in-level commands ----------------------------------------------------

void G_manager::ControlSelection(int btn) {
    playClick(BtnSound);
    applySteering(&SteeringMode::chooserButton, btn);
    if (VehicleController* vc = controllerOfCar()) vc->ToggleEngine();
    setActive(controlsPanel, false);
    isgame = true;
#ifdef __EMSCRIPTEN__
    if (VehicleSettings::steerByAccelerometer) web::tiltChosen();
#endif
}

void G_manager::Control_options(int option) {
    playClick(BtnSound);
    applySteering(&SteeringMode::pauseOption, option);
#ifdef __EMSCRIPTEN__
    if (VehicleSettings::steerByAccelerometer) web::tiltChosen();
#endif
}

void G_manager::Pause() {
    ads().NetworkA_Show_Intrestitial();
    playClick(BtnSound);
    PauseWithoutAd();
}

void G_manager::PauseWithoutAd() {
    AudioListener::volume = quietRule();
    // A ten-thousandth, not 0: while paused, scaled time still creeps on.
    Time::setTimeScale(0.0001f);
    setActive(levelpause_panel, true);
    setActive(gamePlay, false);
}

void G_manager::Resume() {
    AudioListener::volume = loudRule();
    Time::setTimeScale(1);
    setActive(levelpause_panel, false);
    setActive(gamePlay, true);
}

void G_manager::Restart() {
    ads().Intrestitial_NetworkA_First();
    playClick(BtnSound);
    AudioListener::volume = loudRule();
    // The time scale is global and not reset by start, so a value left by Pause would slow the
    // reloaded level.
    Time::setTimeScale(1);
    if (VehicleCamera* cam = cameraOn(vhc_cam)) cam->setEnabled(true);
    setActive(levelcomplete_panel, false);
    setActive(levelfailed_panel, false);
    setActive(levelpause_panel, false);
    Engine::current().loadScene(1);
}

void G_manager::Mainmenu() {
    ads().Intrestitial_NetworkB_First();
    playClick(BtnSound);
    AudioListener::volume = loudRule();
    // A static flag survives the scene change. Nextclick loads the same scene 0 but sets next
    // instead, which tells the two apart.
    Menumanager::main = true;
    setActive(loading_bar, true);
    Engine::current().loadSceneAsync(0);
}

void G_manager::Nextclick() {
    ads().Intrestitial_NetworkB_First();
    playClick(BtnSound);
    Time::setTimeScale(1);
    setActive(levelcomplete_panel, false);
    setActive(levelpause_panel, false);
    setActive(levelfailed_panel, false);
    Menumanager::next = true;
    setActive(loading_bar, true);
    Engine::current().loadSceneAsync(0);
}

void G_manager::rateus() { setActive(rateUsPanel, true); }

void G_manager::RateUs() {
    Url::open(rateLink);
    // When nothing is recorded, the rating panel stays open and Notnow is the way on.
    if (!Progress::recordRatedAfterLevel()) return;
    invoke(&G_manager::DisappearRateus, 1.0f, "DisappearRateus");
}

void G_manager::DisappearRateus() {
    setActive(rateUsPanel, false);
    setActive(levelcomplete_panel, true);
}

void G_manager::Notnow() {
    playClick(BtnSound);
    setActive(rateUsPanel, false);
    setActive(levelcomplete_panel, true);
}

void G_manager::AdLink3() { Url::open(adLink3); }
void G_manager::AdLink4() { Url::open(adLink4); }

void G_manager::ShowRewardedAd() {
    // Without advertising the refill is a plain one, once a level run.
    if (!kAdvertsBuilt) {
        if (plainRefillUsed) return;
        plainRefillUsed = true;
        OnWatchRewardedAd();
        return;
    }
    AdManager& facade = ads();
    AdNetworkA* a = AdNetworkA::Instance();
    AdNetworkC* c = AdNetworkC::Instance();
    const bool ready =
        (a && a->IsloadedRewardedAd()) || (a && a->isloadedRewardIntrestitial) || (c && c->isloadedRewardedVideoAd);
    if (!ready) return;
    facade.RewardIntrestitial_First();
    isgame = false;
}

void G_manager::OnWatchRewardedAd() {
    set_time = maxFuel;
    if (Image* gauge = fuelFillImg.get()) {
        gauge->color = Color::green();
        gauge->setFillAmount(1);
    }
    setActive(getFuelBtn, false);
    isgame = true;
    if (PlaySound* p = PlaySound::Instance()) p->PlayFuelGainSound();
}

void G_manager::OnRewardedAdClosed() {
    // Closed without the reward: no refill, but the clock must not stay frozen
    // for the rest of the level either.
    isgame = true;
}

void G_manager::StartSound() {
    // Bound to a button that, by design, does nothing.
}

}  // namespace curbside
