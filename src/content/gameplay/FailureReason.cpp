/*
 * Turns the failure recorded by the level manager into a heading and a line of text, looked up by
 * key again on each update.
 */
#include "content/gameplay/FailureReason.h"

#include "content/Strings.h"
#include "game/level/G_manager.h"
#include "platform/ui/Text.h"

namespace curbside::content {

namespace {

struct Wording {
    const char* title;
    const char* text;
};

Wording wording(LevelFailure why) {
    switch (why) {
    case LevelFailure::OutOfTime: return {"FailedTimeTitle", "FailedTimeText"};
    case LevelFailure::Water: return {"FailedWaterTitle", "FailedWaterText"};
    case LevelFailure::OffTheWorld: return {"FailedOffWorldTitle", "FailedOffWorldText"};
    case LevelFailure::None: break;
    }
    // Both None and a missing manager, which update passes on as None, end up here with the
    // general wording.
    return {"FailedTitle", "FailedText"};
}

}  // namespace

void FailureReason::onEnable() { update(); }

void FailureReason::update() {
    G_manager* gm = G_manager::Instance();
    const Wording w = wording(gm ? gm->failure : LevelFailure::None);
    if (Text* t = title.get()) t->text = tr(w.title);
    if (Text* t = text.get()) t->text = tr(w.text);
}

}  // namespace curbside::content
