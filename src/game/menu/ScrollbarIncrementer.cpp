/*
 * Moves the level list's scroll bar, once from saved progress and afterwards by button presses.
 * start() arms a flag, the first update() spends it on placing the bar, and both press handlers go
 * through step().
 */
#include "game/menu/ScrollbarIncrementer.h"

#include <algorithm>
#include <array>

#include "game/progress/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"

namespace curbside {

namespace {
// With ten buttons in the list, these bring the newest open level (k + 1) into view.
constexpr std::array<float, 9> kPositions{0.111f, 0.222f, 0.333f, 0.444f, 0.555f, 0.666f, 0.777f, 0.888f, 1.0f};
}  // namespace

void ScrollbarIncrementer::awake() { instance = this; }

void ScrollbarIncrementer::start() { isCallOnce = true; }

bool ScrollbarIncrementer::positionFor(int k, float& value) {
    if (k < 1 || k > 9) return false;
    // Level numbers start at 1 and the table at 0: k = 3 reads entry 2, 0.333.
    value = kPositions[static_cast<size_t>(k - 1)];
    return true;
}

void ScrollbarIncrementer::update() {
    if (!isCallOnce) return;
    float v = 0;
    // A LockLevel outside 1 to 9 leaves the bar untouched.
    if (Scrollbar* bar = Target.get())
        if (positionFor(Prefs::getInt(PrefKeys::LockLevel), v)) bar->setValue(std::clamp(v, 0.0f, 1.0f));
    isCallOnce = false;
}

void ScrollbarIncrementer::step(float delta, float end) {
    Scrollbar* bar = Target.get();
    Button* other = TheOtherButton.get();
    if (!bar || !other) {
        Log::error("Setup ScrollbarIncrementer first!");
        return;
    }
    bar->setValue(std::clamp(bar->value() + delta, 0.0f, 1.0f));
    // The clamp passes on exactly 0 or 1 at an end, which this exact comparison relies on: 0.9 +
    // 0.118 is held at 1.
    if (Button* own = getComponent<Button>()) own->interactable = bar->value() != end;
    other->interactable = true;
}

void ScrollbarIncrementer::Increment() { step(Step, 1.0f); }
void ScrollbarIncrementer::Decrement() { step(-Step, 0.0f); }

}  // namespace curbside
