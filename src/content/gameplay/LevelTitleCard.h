#pragma once
// The card at a level's start that says where it is played and what it asks:
// "LEVEL 4 · Harbour Yards" over the level file's challenge, across the top
// of the screen's foot, under the steering chooser. It takes no taps (a tap
// on the chooser goes through) and goes at the first key, tap or click, or
// after a few seconds of real time, fading out.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class GameObject;
class Image;
class Text;
}  // namespace curbside

namespace curbside::content {

class LevelTitleCard : public Behaviour {
public:
    Ref<Image> plate;
    Ref<Text> title, challenge;
    float showSeconds = 4.0f;  ///< real seconds before it fades by itself
    float fadeSeconds = 0.4f;

    /// Gone (skipped or faded out).
    bool done() const { return done_; }

    void update() override;

private:
    void setAlpha(float a);
    float shown_ = 0;
    float fadeFrom_ = -1;  // when the fade began; -1 before
    bool done_ = false;
};

/// Puts the active level's card on `canvas` ("LevelTitleCard"); nothing when
/// the chosen level is not one the files describe.
void addLevelTitleCard(GameObject* canvas);

}  // namespace curbside::content
