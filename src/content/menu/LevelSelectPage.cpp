#include "content/menu/MenuPages.h"

#include <string>

#include "content/StarRow.h"
#include "content/Strings.h"
#include "content/gameplay/LevelData.h"
#include "content/links/LevelSelectBanner.h"
#include "game/menu/LevelButtonLock.h"
#include "game/menu/ScrollbarIncrementer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace curbside::content::menupages {

namespace {

// A padlock drawn from plain shapes, centred in `parent`.
void padlock(GameObject* parent, float scale) {
    auto part = [&](const char* n, UiVec2 pos, UiVec2 size, ImageShape s, float radius) {
        Image* i =
            addImage(placed(n, parent, {0.5f, 0.5f}, {pos.x * scale, pos.y * scale}, {size.x * scale, size.y * scale}),
                     kGold, s, radius * scale);
        i->raycastTarget = false;
        return i;
    };
    part("ShackleLeft", {-32, 44}, {16, 70}, ImageShape::Rect, 0);
    part("ShackleRight", {32, 44}, {16, 70}, ImageShape::Rect, 0);
    part("ShackleTop", {0, 80}, {80, 16}, ImageShape::RoundedRect, 8);
    Image* body = part("LockBody", {0, -10}, {120, 100}, ImageShape::RoundedRect, 18);
    body->gradient = true;
    Image* hole = part("KeyHole", {0, -10}, {22, 40}, ImageShape::RoundedRect, 10);
    hole->color = Color(0.15f, 0.1f, 0.05f, 1);
}

constexpr float kLevelPitch = 360, kLevelButton = 320, kLevelMargin = 20;

// Level `i + 1`'s button with its best stars and, past level 1, the cover
// that locks it (handed to the menu, which lifts it).
void levelButton(const MenuUi& ui, GameObject* content, int i) {
    const std::string n = std::to_string(i + 1);
    Button* b = button("Level" + n + "Button", content, {0, 0.5f}, {kLevelMargin + kLevelPitch * i, 0},
                       {kLevelButton, kLevelButton}, "", kOrange, ui.opInt(&Menumanager::levelselection, i),
                       "levelselection(" + std::to_string(i) + ")");
    b->cornerRadius = 44;
    GameObject* bo = &b->gameObject();
    label("Level" + n + "Caption", bo, {0.5f, 1}, {0, -30}, {280, 60}, tr("LevelCaption"), 44);
    label("Level" + n + "Number", bo, {0.5f, 0.5f}, {0, -20}, {280, 170}, n, 150);
    buildStarRow(bo, "Level" + n + "Stars", {0.5f, 0}, {0, 36}, 50, 64, i + 1);
    // A level whose file was refused stays covered whatever is unlocked: the
    // menu never lifts this cover, so the button never takes a tap or a key.
    const bool available = levelAvailable(i + 1);
    if (i == 0 && available) return;
    // Level 1 is always open; the others carry a cover until the one before is done.
    GameObject* cover = placed("Level" + n + (available ? "Lock" : "Unavailable"), content, {0, 0.5f},
                               {kLevelMargin + kLevelPitch * i, 0}, {kLevelButton, kLevelButton - 7});
    Image* ci = addImage(cover, Color(0.12f, 0.13f, 0.18f, 1.0f), ImageShape::RoundedRect, 44);
    ci->outlineWidth = 4;
    ci->outlineColor = Color(1, 1, 1, 0.2f);
    padlock(cover, 1.0f);
    label("Level" + n + "LockText", cover, {0.5f, 0}, {0, 22}, {280, 56},
          available ? tr("LevelLockText") + " " + n : tr("LevelUnavailable"), 40, Color(1, 1, 1, 0.7f));
    auto* guard = bo->addComponent<LevelButtonLock>();
    guard->cover = cover;
    guard->button = b;
    b->interactable = false;
    if (available) ui.m->LockLevels.emplace_back(cover);
    // The menu's lock list goes by level number: an unavailable level keeps
    // its place in it with a bare node the menu may show and hide at will.
    else if (i > 0) ui.m->LockLevels.emplace_back(placed("Level" + n + "Lock", content, {0, 0.5f}, {0, 0}, {0, 0}));
}

// The scrolling row of level buttons.
ScrollList* levelList(const MenuUi& ui, GameObject* levels) {
    GameObject* view = uiNode("LevelList", levels);
    UiRect* vr = view->getComponent<UiRect>();
    vr->setAnchors({0, 0.5f}, {1, 0.5f});
    vr->size = {-440, 400};
    vr->setPosition({0, 30});
    ScrollList* list = view->addComponent<ScrollList>();

    GameObject* content = uiNode("LevelListContent", view);
    UiRect* cr = content->getComponent<UiRect>();
    cr->setAnchors({0, 0}, {0, 1});
    cr->pivot = {0, 0.5f};
    cr->size = {kLevelMargin * 2 + kLevelPitch * (kLevelCount - 1) + kLevelButton, 0};
    list->content = cr;
    for (int i = 0; i < kLevelCount; ++i) levelButton(ui, content, i);
    return list;
}

// The scroll bar under the row and the arrows either side that step it.
void levelScrolling(GameObject* levels, ScrollList* list) {
    GameObject* bar = uiNode("LevelScrollbar", levels);
    UiRect* br = bar->getComponent<UiRect>();
    br->setAnchors({0, 0.5f}, {1, 0.5f});
    br->size = {-440, 36};
    br->setPosition({0, -230});
    Scrollbar* scroll = bar->addComponent<Scrollbar>();
    list->scrollbar = scroll;

    Button* left = button("LevelScrollLeftButton", levels, {0, 0.5f}, {40, 30}, {150, 220}, "<", kBlue, {}, "", 120);
    Button* right = button("LevelScrollRightButton", levels, {1, 0.5f}, {-40, 30}, {150, 220}, ">", kBlue, {}, "", 120);
    left->removeAllListeners();
    right->removeAllListeners();
    auto* dec = left->gameObject().addComponent<ScrollbarIncrementer>();
    dec->Target = scroll;
    dec->TheOtherButton = right;
    auto* inc = right->gameObject().addComponent<ScrollbarIncrementer>();
    inc->Target = scroll;
    inc->TheOtherButton = left;
    Ref<ScrollbarIncrementer> decRef(dec), incRef(inc);
    left->addListener(
        [decRef] {
            if (auto* s = decRef.get()) s->Decrement();
        },
        "Decrement");
    right->addListener(
        [incRef] {
            if (auto* s = incRef.get()) s->Increment();
        },
        "Increment");
}

}  // namespace

void buildLevelSelect(const MenuUi& ui) {
    GameObject* levels = page("LevelSelection", ui.canvas, Color(0.03f, 0.06f, 0.14f, 0.72f));
    label("LevelTitle", levels, {0.5f, 1}, {0, -kBelowBanner}, {1000, 120}, tr("LevelTitle"), 96, kGold);
    button("LevelBackButton", levels, {0, 1}, {40, -40}, {230, 110}, tr("LevelBackButton"), kRed,
           ui.op(&Menumanager::BackLevel), "BackLevel", 46);
    levelScrolling(levels, levelList(ui, levels));
    label("LevelHint", levels, {0.5f, 0}, {0, 60}, {1400, 70}, tr("LevelHint"), 44, Color(1, 1, 1, 0.85f));
    levels->addComponent<LevelSelectBanner>()->menu = ui.m;
    levels->setActive(false);
    ui.m->levelSelection = levels;
}

}  // namespace curbside::content::menupages
