#pragma once
// Three stars (the font's star sign) that light up for a level's result: on the completion panel
// the run just finished (with a line saying what earned them), on a level
// button the best kept for that level. Refreshed whenever it is shown.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"
#include "platform/ui/UiRect.h"

namespace curbside {
class Text;
}  // namespace curbside

namespace curbside::content {

class StarRow : public Behaviour {
public:
    std::array<Ref<Text>, 3> stars;
    Ref<Text> caption;  ///< what the stars were for (completion panel only)
    int level = 0;      ///< 1 to 10: that level's best; 0: the run just completed

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void refresh();

    /// The caption for a completed run, e.g. "1:05 LEFT, NO BUMPS - BEST 3 STARS".
    static std::string describe(int stars, float timeLeft, int bumps, int best);
};

/// Three stars `size` across, `pitch` apart, centred at `pos` under `parent`.
StarRow* buildStarRow(GameObject* parent, const std::string& name, UiVec2 anchor, UiVec2 pos, float size, float pitch,
                      int level);

}  // namespace curbside::content
