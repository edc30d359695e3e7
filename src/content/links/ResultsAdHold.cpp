#include "content/links/ResultsAdHold.h"

#include "game/level/Character_Animation.h"
#include "game/level/G_manager.h"
#include "platform/ads_sdk/AdService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace curbside::content {

namespace {

bool up(const Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

// The passenger has reached the end of the walk away from the car (or is not
// getting out at all: a failure, or an end without a drop-off).
bool walkedOff(const G_manager& gm) {
    if (!gm.isDropAnim) return true;
    const Character_Animation* p = Character_Animation::Instance();
    if (!p) return true;
    const std::vector<Vec3>& path = p->walkPath();
    if (path.empty()) return false;  // not set off yet
    return path.size() == 1 && Vec3::distance(p->transform().position(), path.back()) < 0.02f;
}

}  // namespace

void ResultsAdHold::hold(bool on) {
    if (on == holding_) return;
    holding_ = on;
    if (AdService* s = AdService::find()) s->holdShowings(on);
}

void ResultsAdHold::lateUpdate() {
    G_manager* gm = G_manager::Instance();
    if (!gm || !gm->started() || over_) return;
    // Completion has begun once the run manager has taken the request; failure once it has failed.
    const bool ended = (gm->isComplete || !gm->isCompleteOnce) || gm->islevel_failed;
    if (!ended) return;
    const double dt = Time::unscaledDeltaTime();
    endedFor_ += dt;
    if (up(gm->levelcomplete_panel) || up(gm->rateUsPanel) || up(gm->levelfailed_panel)) panelUpFor_ += dt;
    const bool seen = walkedOff(*gm) && panelUpFor_ + 1e-6 >= panelSeconds;
    if (seen || endedFor_ >= longestHold) {
        over_ = true;
        if (holding_)
            Log::info(seen ? "results seen: advertisements may show"
                           : "results hold timed out: advertisements may show");
        hold(false);
        return;
    }
    hold(true);
}

void ResultsAdHold::onDisable() { hold(false); }

}  // namespace curbside::content
