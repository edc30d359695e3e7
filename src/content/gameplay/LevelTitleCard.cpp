/*
 * Builds the card for the level chosen in the preferences and takes it off the screen again.
 * addLevelTitleCard() makes the plate and the two texts and hands them to the component; from then
 * on update() counts real time, starts the fade at a press or a timeout, lowers the alpha frame by
 * frame and at last switches the object off.
 */
#include "content/gameplay/LevelTitleCard.h"

#include <algorithm>

#include "content/Strings.h"
#include "content/UiBuild.h"
#include "content/gameplay/Districts.h"
#include "content/gameplay/LevelData.h"
#include "game/progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside::content {

using namespace ui;

void LevelTitleCard::setAlpha(float a) {
    // 0.85 is the plate's alpha as built, so the fade begins without a jump.
    if (Image* p = plate.get()) p->color.a = 0.85f * a;
    for (Text* t : {title.get(), challenge.get()})
        if (t) t->color.a = a;
}

void LevelTitleCard::update() {
    if (done_) return;
    const float dt = Engine::current().unscaledDeltaTime();
    shown_ += dt;
    // Any key, tap or click sends it off; it never takes the press itself.
    const bool skip = Input::anyKeyDown() || Input::pointerDown() ||
        std::any_of(Input::touches().begin(), Input::touches().end(),
                    [](const Touch& t) { return t.phase == TouchPhase::Began; });
    // The fade's start is set once, so a second press does not begin it again.
    if (fadeFrom_ < 0 && (skip || shown_ >= showSeconds)) fadeFrom_ = shown_;
    if (fadeFrom_ < 0) return;
    // With a fade of 0.4 s begun at 4.0, a time of 4.2 gives 0.5. The lower bound avoids dividing
    // by zero.
    const float a = 1.0f - (shown_ - fadeFrom_) / std::max(fadeSeconds, 1e-3f);
    if (a <= 0) {
        done_ = true;
        gameObject().setActive(false);
        return;
    }
    setAlpha(a);
}

void addLevelTitleCard(GameObject* canvas) {
    const int number = Prefs::getInt(PrefKeys::LevelLoad);
    // This also ensures that the optional read below holds a level.
    if (!levelAvailable(number)) return;
    const LevelSpec& l = *levelCatalogue().levels[static_cast<size_t>(number - 1)].level;
    const District* d = findDistrict(l.district);
    // Low in the middle, between the pedals and under the steering chooser.
    GameObject* card = placed("LevelTitleCard", canvas, {0.5f, 0}, {0, 60}, {900, 150});
    Image* plate = addImage(card, Color(0.05f, 0.07f, 0.14f, 0.85f), ImageShape::RoundedRect, 26);
    plate->raycastTarget = false;
    Text* title = label("LevelTitleText", card, {0.5f, 1}, {0, -14}, {860, 60},
                        trFill("LevelCardTitle", {std::to_string(number), d ? d->name : l.district}), 46, kGold);
    Text* challenge = label("LevelChallengeText", card, {0.5f, 0}, {0, 18}, {860, 50}, l.challenge, 34);
    auto* c = card->addComponent<LevelTitleCard>();
    c->plate = plate;
    c->title = title;
    c->challenge = challenge;
}

}  // namespace curbside::content
