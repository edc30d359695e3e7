#pragma once
// Sits on each arrow button beside the level list: steps the list's scroll
// bar, and on its first frame scrolls the list to the newest open level.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Scrollbar;
class Button;

class ScrollbarIncrementer : public Behaviour {
public:
    /// The last one created.
    static inline Ref<ScrollbarIncrementer> instance;

    Ref<Scrollbar> Target;       ///< the level list's scroll bar, value 0..1
    Ref<Button> TheOtherButton;  ///< the arrow of the opposite direction
    float Step = 0.118f;         ///< change of the value per press
    bool isCallOnce = false;

    void awake() override;
    void start() override;
    void update() override;

    void Increment();
    void Decrement();

    /// Where the list goes for "LockLevel" = k; false: leave it where it is.
    static bool positionFor(int k, float& value);

private:
    void step(float delta, float end);
};

}  // namespace curbside
