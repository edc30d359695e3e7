#pragma once
// Runs one level of the gameplay scene: spawns the chosen vehicle, keeps the
// level clock and the fuel gauge, watches the flags the parking zones, the
// passenger, the finish point and the water raise, and plays out failure and
// completion. The on-screen buttons of the level call its commands.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "game/level/LevelClock.h"
#include "platform/core/Routine.h"

namespace curbside {

class AudioSource;
class Camera;
class Image;
class Text;

/// Why a level failed, for the failure panel and the run report.
enum class LevelFailure {
    None,
    OutOfTime,    ///< the clock (the fuel) ran out
    Water,        ///< a water volume was entered
    OffTheWorld,  ///< the car left the town's ground and fell
};

class G_manager : public Behaviour {
public:
    // --- class-wide ----------------------------------------------------------
    /// The live level run manager; the last one created wins.
    static inline Ref<G_manager> instance;
    static G_manager* Instance() { return instance.get(); }
    /// The player's vehicle, spawned before the first frame.
    static inline Ref<GameObject> car;
    /// Completions since the application started; survives scene reloads.
    static inline int levelCount = 0;

    // --- flags other behaviours write ---------------------------------------
    bool isAnimation = false;     ///< a parking gauge is full: boarding or alighting under way
    bool isDropOnce = false;      ///< the passenger is aboard: the next full parking is the drop-off
    bool isDropAnim = false;      ///< the passenger is getting out
    bool iscallonce = false;      ///< the completion bookkeeping has not run yet
    bool isComplete = false;      ///< completion request
    bool isLevelFailed = false;   ///< failure request (water)
    bool islevel_failed = false;  ///< the level has failed; completion is refused

    int coins = 0;       ///< shown in d_coins every frame
    float set_time = 0;  ///< remaining time (s); the scene value counts only with no active layout
    Ref<Text> timer;     ///< clock text
    Ref<Text> d_coins;   ///< coin text
    Ref<GameObject> levelfailed_panel;
    Ref<GameObject> levelpause_panel;
    Ref<GameObject> levelcomplete_panel;
    Ref<GameObject> gamePlay;  ///< in-play display, hidden whenever a panel shows
    Ref<GameObject> rateUsPanel;
    Ref<GameObject> levelCompleteSound;   ///< activated to play the completion sound
    Ref<GameObject> levelFailSound;       ///< activated to play the failure sound
    std::vector<Template> cars;           ///< vehicle templates by stored vehicle index
    std::vector<Ref<GameObject>> levels;  ///< the ten layout roots, index = level number - 1
    std::vector<float> limits;  ///< each layout's time limit (s), same index; the scene sets it from its level table
    Ref<GameObject> InstantiatePoint;  ///< spawn point, found by tag
    Ref<GameObject> vhc_cam;           ///< carries the VehicleCamera
    Ref<GameObject> loading_bar;       ///< shown while the menu loads
    bool isdone = false;               ///< the drop-off fade has been started
    bool isTimeFinish = false;         ///< the time-out failure has not run yet
    bool isCompleteOnce = false;       ///< completion has not been started yet
    Ref<Camera> miniMap;               ///< carries a disabled followCar
    int minutes = 0;                   ///< last values written to the clock text
    int seconds = 0;
    Ref<AudioSource> BtnSound;                  ///< button click
    bool isadshow = false;                      ///< the end-of-run interstitial may still be shown
    Ref<GameObject> controlsPanel;              ///< steering-mode chooser
    float drag = 0;                             ///< the vehicle's drag from before parking
    Ref<Image> fuelFillImg;                     ///< fuel gauge
    float yellow = 0;                           ///< gauge turns yellow at or below this many seconds
    float red = 0;                              ///< and red at or below this many
    Ref<GameObject> getFuelBtn;                 ///< rewarded refill button, shown from the yellow band
    float maxFuel = 0;                          ///< the level's time limit (s), restored by the refill
    bool plainRefillUsed = false;               ///< the edition without advertising: its one refill a run is taken
    bool isgame = false;                        ///< the clock runs
    LevelFailure failure = LevelFailure::None;  ///< why the level failed; the first reason stands

    // Store pages (configuration).
    std::string rateLink;
    std::string adLink3;
    std::string adLink4;

    void awake() override;
    void start() override;
    void update() override;

    /// The level clock, for the HUD and everything else that shows or follows it.
    LevelClock clock() const { return {set_time, maxFuel, yellow, red, isgame}; }

    // --- run by delayed or repeating calls and by the per-frame step ---------
    void TimeCalculation();
    void destroyvehicle();
    void StopSound();
    void levelcompleted();
    void Dropdone();
    void LevelFailed();
    void Levelcomplete();
    void L_unlock();
    Routine fadingeffect();
    Routine stopcar();

    // --- in-level commands (buttons) ----------------------------------------
    void ControlSelection(int btn);
    void Control_options(int option);
    void Pause();
    /// The pause panel without an advertisement or a click: for a pause the
    /// player did not ask for (the window lost, a browser tab hidden).
    void PauseWithoutAd();
    void Resume();
    void Restart();
    void Mainmenu();
    void Nextclick();
    void rateus();
    void RateUs();
    void DisappearRateus();
    void Notnow();
    void AdLink3();
    void AdLink4();
    void ShowRewardedAd();
    void StartSound();

    // --- reward receivers, registered with the ad wrappers' reward sink ----
    /// A rewarded advertisement was watched to its reward: full time again.
    void OnWatchRewardedAd();
    /// A rewarded advertisement closed without the reward: the clock goes on
    /// from where it stood, no refill.
    void OnRewardedAdClosed();

    // --- called by what fails a level (water, the edge of the world) --------
    /// Raises the failure request with its reason; a reason already given stands.
    void requestFailure(LevelFailure why);
    /// The reason as the run report names it ("time", "water", "off_world"; "" for none).
    static const char* failureName(LevelFailure why);

private:
    /// Writes `set_time` to the clock text, as minutes and seconds.
    void writeClock();
    /// Freezes the player's vehicle where it stands.
    void freezeCar();
    /// The level number stored for this run (1 to 10), for the run report.
    static int storedLevel();
};

}  // namespace curbside
