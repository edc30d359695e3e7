#pragma once
// The menu scene's driver. One half runs the panel flow: first-run defaults,
// the sound and music switches, the start-up reward, lock covers, the level
// choice and the routing back from a level. The other half is the garage:
// browsing, buying and choosing the vehicle to drive.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace curbside {

class AudioSource;
class Image;
class PlaySound;
class Text;

class Menumanager : public Behaviour {
public:
    /// Values of the "Sound" and "Music" switches.
    static constexpr int ON = 0;
    static constexpr int OFF = 1;

    /// Set by the level's commands just before the menu loads; the menu
    /// consumes them on its first frame (garage or main menu).
    static inline bool next = false;
    static inline bool main = false;

    // --- menu flow: scene references --------------------------------------
    Ref<AudioSource> musicSource;  ///< the menu's background music
    Ref<PlaySound> soundPlayer;    ///< the scene's sound player, kept in step with the switches
    Ref<AudioSource> BtnSound;     ///< the button click
    Ref<GameObject> mainmenu;
    Ref<GameObject> SettingsPanel;
    Ref<GameObject> QuitOptions;
    Ref<GameObject> Claim_panel;
    Ref<GameObject> claimsound;  ///< sound object, activated on a claim
    Ref<GameObject> Loading;
    Ref<GameObject> planeSelection;  ///< the garage's controls
    Ref<GameObject> planemodel;      ///< the garage's display stand
    Ref<GameObject> levelSelection;
    std::vector<Ref<GameObject>> LockLevels;  ///< nine covers: entry i covers level i + 2
    std::vector<Ref<GameObject>> soundOnOff;  ///< 0: on look, 1: off look
    std::vector<Ref<GameObject>> musicOnOff;  ///< 0: on look, 1: off look
    Ref<Image> loadingBar;                    ///< fill follows the gameplay scene's load

    // Store pages (configuration).
    std::string rateLink;
    std::string shareLink;
    std::string moreAppsLink;
    std::string adLink1;
    std::string adLink2;

    // --- menu flow: state ---------------------------------------------------
    bool isnext = false;
    bool ismenu = false;

    // --- garage: scene references and values -----------------------------
    std::vector<Ref<GameObject>> planes;     ///< display models of vehicles 0 to 3
    std::vector<std::string> vehiclePrices;  ///< prices as text, plain decimal integers
    Ref<GameObject> buyButton;
    Ref<GameObject> displayMessageText;  ///< not enough cash
    Ref<GameObject> displayCashText;     ///< vehicle not owned
    Ref<Image> Speed;
    Ref<Image> Handling;
    Ref<Image> Acceleration;
    Ref<Text> vehiclePricePlaceHolder;
    Ref<Text> cashPlaceHolder;
    std::string selectVehicleMessage;

    // --- garage: state -------------------------------------------------------
    int vehicleCounter = 0;  ///< at start, the stored "SelectedVehicle" when the player owns it

    void start() override;
    void update() override;

    // --- menu flow operations -----------------------------------------------
    void Play();
    void Setting();
    void BackSettings();
    void switchSoundStatus();
    void switchMusicStatus();
    void Exit();
    void Yes();
    void No();
    void levelselection(int levels);
    void BackLevel();
    void claim_car();
    void Disappear_claimpanel();
    void Rateus();
    void MoreApps();
    void Share();
    void AdLink1();
    void AdLink2();
    void OpenUrl(const std::string& url);
    void UnLockingLevels();

    // --- garage operations -----------------------------------------------------
    void planeselection(int option);
    void buyVehicle();
    void updateVehicleStats(int veh);
    void updateCashOptions(int veh);
    void EndMessage();
    void disappearMessage();
    void LessCashMsg();

    /// The gameplay scene's load once a level has been chosen (null before).
    const std::shared_ptr<AsyncSceneLoad>& loadOperation() const { return loadOp_; }

    /// A price as the garage reads it: a plain decimal integer, or nothing.
    static bool parsePrice(const std::string& text, int& out);

private:
    void click();
    void keepSoundPlayerInStep();
    void refreshGarage();
    void showSelectedVehicle();
    std::shared_ptr<AsyncSceneLoad> loadOp_;
};

}  // namespace curbside
