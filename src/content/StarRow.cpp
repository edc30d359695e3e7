/*
 * Builds a row of three star labels and colours them from LevelStars, either a level's best or the
 * last run. The row keeps no result of its own: refresh() reads it again on every enable and
 * update, so a new result shows without anyone telling the row.
 */
#include "content/StarRow.h"

#include <cmath>
#include <cstdio>

#include "content/Strings.h"
#include "content/UiBuild.h"
#include "game/level/LevelStars.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace curbside::content {

namespace {
constexpr Color kUnlit = Color(0.32f, 0.35f, 0.42f, 1.0f);
}  // namespace

std::string StarRow::describe(int stars, float timeLeft, int bumps, int best) {
    // Rounded to whole seconds before the split, so 64.6 becomes 65 and reads "1:05". Negative
    // time counts as 0.
    const int t = static_cast<int>(std::lround(std::max(0.0f, timeLeft)));
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", t / 60, t % 60);
    std::string s = std::string(clock) + " " + tr("StarsTimeLeft") + ", ";
    s += bumps == 0 ? tr("StarsNoBumps") : trCount("StarsBumpCount", bumps);
    // The best is named only when it beats this run.
    if (best > stars) s += " - " + tr("StarsBest") + " " + trCount("StarsStarCount", best);
    return s;
}

void StarRow::refresh() {
    int lit = 0;
    if (level > 0) {
        lit = LevelStars::best(level);
    } else {
        const LevelStars::Result& r = LevelStars::last();
        lit = r.stars;
        // A level of 0 in the result means no run to describe, so the caption is cleared.
        if (Text* t = caption.get()) t->text = r.level > 0 ? describe(r.stars, r.timeLeft, r.bumps, r.best) : "";
    }
    for (int i = 0; i < 3; ++i)
        if (Text* star = stars[static_cast<size_t>(i)].get()) star->color = i < lit ? ui::kGold : kUnlit;
}

StarRow* buildStarRow(GameObject* parent, const std::string& name, UiVec2 anchor, UiVec2 pos, float size, float pitch,
                      int level) {
    // Wide enough for the outer stars, whose centres lie one `pitch` either side of the middle.
    GameObject* row = ui::placed(name, parent, anchor, pos, {pitch * 2 + size, size});
    auto* r = row->addComponent<StarRow>();
    r->level = level;
    for (int i = 0; i < 3; ++i)
        r->stars[static_cast<size_t>(i)] = ui::label(name + std::to_string(i), row, {0.5f, 0.5f}, {(i - 1) * pitch, 0},
                                                     {size * 1.3f, size * 1.3f}, "\u2605", size * 1.25f, kUnlit);
    // `caption` is not set yet, so this first pass only colours the stars.
    r->refresh();
    return r;
}

}  // namespace curbside::content
