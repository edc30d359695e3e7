// The screens around a drive, clicked through as a person would: the menu to
// the level, the steering chooser, and a session's results between levels.
#include <string>

#include "bot/Autopilot.h"
#include "bot/AutopilotImpl.h"
#include "game/level/G_manager.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/RunReport.h"
#include "platform/ui/UiSystem.h"

namespace curbside::bot {

void Autopilot::levelEnded(G_manager& gm) {
    endedRun_ = &gm;
    const std::string outcome = RunReport::outcome();
    const bool failed = outcome == "failed";
    Log::info("autopilot: level " + outcome + " after " + std::to_string(static_cast<int>(simTime())) + " s");
    if (failed) ++failures_, ++retries_;
    else ++completed_, retries_ = 0, nextLevel_ = RunReport::level() + 1;
    if (sessionLevels > 0) {
        RunReport::setField("session", "levels", sessionLevels);
        RunReport::setField("session", "completed", completed_);
        RunReport::setField("session", "failed_runs", failures_);
    }
    const bool goOn = sessionLevels > 0 && completed_ < sessionLevels && retries_ <= retriesPerLevel;
    if (goOn) {
        phase_ = Phase::Results;
        resultsSince_ = -1;
        return;
    }
    if (sessionLevels > 0) Log::info("autopilot: session over, " + std::to_string(completed_) + " levels completed");
    // A failure shows its panel a second later than a completion does.
    endAt_ = realTime() + quitDelay + (failed ? 1.0 : 0.0);
    phase_ = Phase::Finishing;
}

void Autopilot::stepResults() {
    Engine& engine = Engine::current();
    if (engine.activeSceneIndex() == 0) {
        phase_ = Phase::Menu;
        return;
    }
    UiSystem* ui = engine.system<UiSystem>();
    if (!ui) return;
    // An advertisement on screen is watched first (one held back for the results is not seen yet).
    if (AdService* ads = AdService::find(); ads && ads->showing() && !ads->showingWaits()) return;
    bool panel = false;
    for (const UiControlInfo& c : ui->listControls())
        if (c.active && c.interactable &&
            (c.name == "RateNo" || c.name == "NextButton" || c.name == "FailRestartButton"))
            panel = true;
    if (!panel) return;
    if (resultsSince_ < 0) resultsSince_ = realTime();
    if (realTime() - resultsSince_ < readResultsSeconds || realTime() - lastMenuClick_ < 0.5) return;
    // The rating prompt first ("not now"), then on: Next after a completion, retry after a failure.
    for (const char* name : {"RateNo", "NextButton", "FailRestartButton"}) {
        if (ui->clickByName(name)) {
            lastMenuClick_ = realTime();
            Log::info(std::string("autopilot: ") + name);
            return;
        }
    }
}

void Autopilot::stepMenu() {
    // One click at a time, as a person would, giving each screen time to open.
    if (!playMenu || realTime() - lastMenuClick_ < 0.5) return;
    UiSystem* ui = Engine::current().system<UiSystem>();
    if (!ui) return;
    if (AdService* ads = AdService::find(); ads && ads->showing()) return;
    const std::string level = "Level" + std::to_string(nextLevel_) + "Button";
    for (const char* name : {level.c_str(), "GarageSelectButton", "ClaimButton", "PlayButton"}) {
        if (ui->clickByName(name)) {
            lastMenuClick_ = realTime();
            return;
        }
    }
}

void Autopilot::stepChooseSteering(G_manager& gm) {
    if (gm.isgame) {
        phase_ = Phase::WaitEngine;
        attachToCar();
        return;
    }
    if (UiSystem* ui = Engine::current().system<UiSystem>()) {
        // The chooser's buttons say which mode they pick; we want the on-screen buttons.
        for (const UiControlInfo& c : ui->listControls())
            if (c.active && c.interactable && c.label == "ControlSelection(3)" && ui->clickByName(c.name)) return;
    }
    if (realTime() - phaseSince_ > 3.0) {
        // No chooser on screen: make the same choice its button would.
        Log::warning("autopilot: no steering chooser found, choosing buttons directly");
        gm.ControlSelection(3);
    }
}

}  // namespace curbside::bot
