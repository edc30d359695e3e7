#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/host/EventPump.h"
#include "platform/host/Screen.h"
#include "platform/host/UserSettings.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSelectable.h"

namespace curbside {

struct UiSystem::Node {
    GameObject* obj = nullptr;
    UiPixelRect px;                             // the object's rectangle
    UiPixelRect clip;                           // what its clipping ancestors leave visible
    float scale = 1;                            // pixels per canvas unit, the object's own scale included
    uint32_t firstWidget = 0, widgetCount = 0;  // its widgets in widgets_, in component order
};

// Local canvas units to canvas units: v * s + t on each axis.
struct UiSystem::Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    UiBox apply(const UiBox& b) const {
        float x0 = b.xMin * sx + tx, x1 = b.xMax * sx + tx;
        float y0 = b.yMin * sy + ty, y1 = b.yMax * sy + ty;
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
};

namespace {

float defaultScale(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    return std::min(w / 1920.0f, h / 1080.0f);
}

// A press that moves this far (canvas units) inside a list scrolls it instead.
constexpr float kScrollSlop = 14;

}  // namespace

UiSystem::UiSystem(Engine& engine, bool headless, EventPump* events, RenderSystem* renderer)
    : engine_(engine),
      headless_(headless),
      events_(events),
      renderer_(renderer),
      alive_(std::make_shared<UiSystem*>(this)) {
    std::weak_ptr<UiSystem*> token = alive_;
    if (events_)
        events_->subscribe([token](const SDL_Event& e) {
            if (auto t = token.lock(); t && *t) (*t)->handleEvent(e);
        });
    if (!headless_ && renderer_ && !renderer_->headless() && renderer_->glContext()) {
        painter_ = std::make_unique<ImGuiPainter>(renderer_->glContext());
        renderer_->addOverlay(
            [token] {
                if (auto t = token.lock(); t && *t) (*t)->drawOverlay();
            },
            0);
    }
}

UiSystem::~UiSystem() {
    *alive_ = nullptr;
    painter_.reset();
}

// --- layout -------------------------------------------------------------------

float UiSystem::scaleFactor() const { return defaultScale(Screen::width(), Screen::height()); }

bool UiSystem::layoutStale() const {
    if (layoutStamp_ != GameObject::layoutStamp() || screenW_ != Screen::width() || screenH_ != Screen::height() ||
        !(safeArea_ == Screen::safeArea()) || !GameObject::layoutMoved().empty())
        return true;
    return fieldsChanged();
}

bool UiSystem::fieldsChanged() const {
    // Their fields are set directly by game code: compare with what the last layout used.
    for (const UiRect* r : UiRect::all())
        if (!(r->inputs() == r->laidOutInputs_)) return true;
    for (const Canvas* c : Canvas::all())
        if (!(c->inputs() == c->laidOutInputs_)) return true;
    return false;
}

void UiSystem::layoutAll() {
    nodes_.clear();
    widgets_.clear();
    laidOut_.clear();
    GameObject::clearLayoutMoved();
    ++layoutCount_;
    ++fullLayouts_;
    notifyPending_ = true;
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    safeArea_ = Screen::safeArea();
    for (UiRect* r : UiRect::all()) r->laidOutInputs_ = r->inputs();
    for (Canvas* c : Canvas::all()) c->laidOutInputs_ = c->inputs();
    if (screenW_ <= 0 || screenH_ <= 0) {
        layoutStamp_ = GameObject::layoutStamp();
        return;
    }

    // The roots: objects of the live scenes without a parent that hold a canvas
    // or a rectangle, active scene first, each in creation order, then by sort order.
    struct Root {
        GameObject* obj;
        Canvas* canvas;
        int sceneRank;
    };
    std::vector<Root> roots;
    auto rankOf = [&](const GameObject* o) {
        return o->scene() == engine_.activeScene() ? 0 : o->scene() == engine_.persistentScene() ? 1 : -1;
    };
    auto consider = [&](Component* c) {
        GameObject* o = &c->gameObject();
        if (o->transform().parent() || o->destroyPending()) return;
        const int rank = rankOf(o);
        if (rank < 0) return;
        // An object with both a canvas and a rectangle is one root.
        for (const Root& r : roots)
            if (r.obj == o) return;
        roots.push_back({o, o->getComponent<Canvas>(), rank});
    };
    for (Canvas* c : Canvas::all()) consider(c);
    for (UiRect* r : UiRect::all()) consider(r);
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        const int sa = a.canvas ? a.canvas->sortOrder : 0, sb = b.canvas ? b.canvas->sortOrder : 0;
        if (sa != sb) return sa < sb;
        if (a.sceneRank != b.sceneRank) return a.sceneRank < b.sceneRank;
        return a.obj->sceneOrder() < b.obj->sceneOrder();
    });

    const UiPixelRect screen{0, 0, float(screenW_), float(screenH_)};
    for (const Root& r : roots) {
        const float cs = r.canvas ? r.canvas->scaleFactorFor(screenW_, screenH_) : defaultScale(screenW_, screenH_);
        // Inside the safe area (y grows upwards here); all of the screen on the desktop.
        const Screen::Insets& in = safeArea_;
        const UiBox box{in.left / cs, in.bottom / cs, std::max(in.left, screenW_ - in.right) / cs,
                        std::max(in.bottom, screenH_ - in.top) / cs};
        const bool visible = !r.canvas || r.canvas->enabled();
        visit(r.obj, box, Affine{}, screen, cs, visible, true, nullptr);
    }
    // Taken last: the walk itself marks the objects it saw.
    layoutStamp_ = GameObject::layoutStamp();
}

bool UiSystem::layoutIfStale() {
    if (!layoutStale()) return false;
    if (!relayoutMoved()) layoutAll();
    return true;
}

bool UiSystem::relayoutMoved() {
    // Only when nothing but transforms of laid-out objects changed; the walk
    // below also checks the fields, which a move may come with.
    if (layoutStamp_ != GameObject::layoutStamp() || screenW_ != Screen::width() || screenH_ != Screen::height() ||
        !(safeArea_ == Screen::safeArea()) || fieldsChanged())
        return false;
    std::vector<UiRect*> moved;
    for (GameObject* o : GameObject::layoutMoved()) {
        UiRect* r = nullptr;
        for (auto& c : o->components())
            if (c->hasTrait(Component::kLayoutTrait)) r = dynamic_cast<UiRect*>(c.get());
        // Without a rectangle a transform has no say in the layout.
        if (!r) continue;
        if (!r->laidOut_ || r->context_.generation != fullLayouts_) return false;
        moved.push_back(r);
    }
    GameObject::clearLayoutMoved();
    ++layoutCount_;
    if (!notifyPending_) laidOut_.clear();  // else a whole layout's list is still to be told
    notifyPending_ = true;
    for (UiRect* r : moved) {
        const UiRect::LayoutContext ctx = r->context_;
        partialCursor_ = ctx.node;
        visit(&r->gameObject(), ctx.parent, Affine{ctx.sx, ctx.sy, ctx.tx, ctx.ty}, ctx.clip, ctx.canvasScale,
              ctx.visible, ctx.isRoot, ctx.list);
    }
    partialCursor_ = -1;
    return true;
}

void UiSystem::visit(GameObject* obj, const UiBox& parentLocal, const Affine& m, const UiPixelRect& clip,
                     float canvasScale, bool visible, bool isRoot, ScrollList* parentList) {
    obj->setLayoutNode();
    const bool partial = partialCursor_ >= 0;  // redoing a moved part: the nodes are there already
    UiRect* rect = nullptr;
    ScrollList* list = nullptr;
    const size_t firstWidget = widgets_.size();
    for (auto& c : obj->components()) {
        if (!rect && c->hasTrait(Component::kLayoutTrait)) rect = dynamic_cast<UiRect*>(c.get());
        if (c->hasTrait(Component::kWidgetTrait)) {
            auto* w = static_cast<UiWidget*>(c.get());
            if (!partial) widgets_.push_back(w);
            if (!list) list = w->asScrollList();
        }
    }
    const uint32_t widgetCount = static_cast<uint32_t>(widgets_.size() - firstWidget);
    if (rect) {
        // What a redo of this part alone needs.
        UiRect::LayoutContext& ctx = rect->context_;
        ctx.parent = parentLocal;
        ctx.sx = m.sx;
        ctx.sy = m.sy;
        ctx.tx = m.tx;
        ctx.ty = m.ty;
        ctx.clip = clip;
        ctx.canvasScale = canvasScale;
        ctx.visible = visible;
        ctx.isRoot = isRoot;
        ctx.list = parentList;
        ctx.node = partial ? partialCursor_ : static_cast<int32_t>(nodes_.size());
        ctx.generation = fullLayouts_;
    }
    UiBox local = parentLocal;
    Affine mine = m;
    if (rect && !isRoot) {
        local = rect->computeBox(parentLocal);
        if (parentList && parentList->content.get() == rect) {
            // The content slides so that the list's value picks which part shows.
            if (parentList->vertical) {
                const float over = std::max(0.0f, local.height() - parentLocal.height());
                const float shift = parentLocal.yMax + parentList->value() * over - local.yMax;
                local.yMin += shift;
                local.yMax += shift;
                parentList->overflow_ = over;
                parentList->viewLength_ = parentLocal.height();
                if (Scrollbar* sb = parentList->scrollbar.get())
                    sb->setSize(local.height() > 0 ? parentLocal.height() / local.height() : 1);
            } else {
                const float over = std::max(0.0f, local.width() - parentLocal.width());
                const float shift = parentLocal.xMin - parentList->value() * over - local.xMin;
                local.xMin += shift;
                local.xMax += shift;
                parentList->overflow_ = over;
                parentList->viewLength_ = parentLocal.width();
                if (Scrollbar* sb = parentList->scrollbar.get())
                    sb->setSize(local.width() > 0 ? parentLocal.width() / local.width() : 1);
            }
        }
        const Vec3 k = obj->transform().localScale();
        if (k.x != 1 || k.y != 1) {
            // Scale about the pivot; children scale with their parent.
            const float px = local.xMin + local.width() * rect->pivot.x;
            const float py = local.yMin + local.height() * rect->pivot.y;
            mine.tx = px * (1 - k.x) * m.sx + m.tx;
            mine.ty = py * (1 - k.y) * m.sy + m.ty;
            mine.sx = m.sx * k.x;
            mine.sy = m.sy * k.y;
        }
    }
    const UiBox world = mine.apply(local);
    const UiPixelRect px{world.xMin * canvasScale, screenH_ - world.yMax * canvasScale, world.width() * canvasScale,
                         world.height() * canvasScale};
    if (rect) {
        rect->box_ = world;
        rect->pixelRect_ = px;
        rect->laidOut_ = true;
        laidOut_.push_back(rect);
    }
    visible = visible && obj->activeSelf() && !obj->destroyPending();
    if (partial) {
        if (visible) {
            Node& n = nodes_[static_cast<size_t>(partialCursor_++)];
            n.px = px;
            n.clip = clip;
            n.scale = canvasScale * std::fabs(mine.sy);
        }
    } else if (visible) {
        nodes_.push_back(
            {obj, px, clip, canvasScale * std::fabs(mine.sy), static_cast<uint32_t>(firstWidget), widgetCount});
    } else {
        widgets_.resize(firstWidget);
    }

    const bool clips = (rect && rect->clipChildren) || list;
    const UiPixelRect childClip = clips ? clip.intersect(px) : clip;
    for (Transform* child : obj->transform().children())
        visit(&child->gameObject(), local, mine, childClip, canvasScale, visible, false, list);
}

void UiSystem::updateLayout() {
    // Sizes are told after any layout since the last look, whoever asked for it.
    layoutIfStale();
    if (!notifyPending_) return;
    notifyPending_ = false;
    std::vector<Ref<UiRect>> changed;
    for (UiRect* r : laidOut_) {
        if (!r->gameObject().activeInHierarchy()) continue;
        const float w = r->pixelRect_.w, h = r->pixelRect_.h;
        const bool first = r->notifiedW_ < 0;
        const bool differs = std::fabs(w - r->notifiedW_) > 0.01f || std::fabs(h - r->notifiedH_) > 0.01f;
        if (!first && !differs) continue;
        r->notifiedW_ = w;
        r->notifiedH_ = h;
        if (!first) changed.emplace_back(r);
    }
    // Handlers may rebuild the UI; only the list taken above is told.
    for (auto& ref : changed) {
        UiRect* r = ref.get();
        if (!r) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : r->gameObject().components())
            if (c->hasTrait(Component::kBehaviourTrait)) behaviours.emplace_back(static_cast<Behaviour*>(c.get()));
        for (auto& b : behaviours)
            if (b && b->isActiveAndEnabled()) b->onLayoutChanged();
    }
}

// --- frame ----------------------------------------------------------------------

void UiSystem::beginFrame() {
    updateLayout();
    for (auto& [id, p] : pointers_) {
        if (UiWidget* w = p.owner.get(); w && !w->live()) {
            w->pointerCancel();
            p.owner = nullptr;
        }
        // A panel may have opened or closed under a resting mouse.
        p.overUi = hitNodes(p.x, p.y) != nullptr;
    }
    if (UiSelectable* f = focus_.get()) {
        const Node* n = nodeOf(&f->gameObject());
        if (!f->usable() || !n || !reachable(f, n->px.intersect(n->clip))) {
            // A panel opened over it or it went away: the panel's default
            // control where one is in reach, else the nearest (after a bought
            // car's BUY button goes, the button beside it).
            auto controls = navigableControls();
            UiSelectable* next = nullptr;
            for (auto& [s, r] : controls)
                if (s->defaultFocus) next = s;
            setFocus(next ? next : nearestControl(controls, focusRect_));
        } else {
            focusRect_ = n->px.intersect(n->clip);
        }
    }
}

void UiSystem::lateFrame() { updateLayout(); }

void UiSystem::sceneLoaded(int) {
    for (auto& [id, p] : pointers_) {
        p.owner = nullptr;
        p.list = nullptr;
    }
    focus_ = nullptr;
    layoutAll();
}

bool UiSystem::layoutUpToDate() {
    if (layoutStale()) return true;  // known to be out of date: laid out again before any use
    std::vector<Node> kept = nodes_;
    std::vector<UiWidget*> keptWidgets = widgets_;
    const int64_t count = layoutCount_, full = fullLayouts_;
    layoutAll();
    // A check, not a layout the game asked for; the kept contexts stay valid, being the same.
    layoutCount_ = count;
    fullLayouts_ = full;
    for (UiRect* r : laidOut_) r->context_.generation = full;
    if (kept.size() != nodes_.size() || keptWidgets != widgets_) return false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const Node &a = kept[i], &b = nodes_[i];
        if (a.obj != b.obj || !(a.px == b.px) || !(a.clip == b.clip) || a.scale != b.scale ||
            a.firstWidget != b.firstWidget || a.widgetCount != b.widgetCount)
            return false;
    }
    return true;
}

// --- hit-testing --------------------------------------------------------------

UiWidget* UiSystem::hitNodes(float x, float y) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->px.contains(x, y) || !it->clip.contains(x, y)) continue;
        for (uint32_t k = it->widgetCount; k-- > 0;)
            if (UiWidget* w = widgets_[it->firstWidget + k]; w->live() && w->blocksPointer()) return w;
    }
    return nullptr;
}

UiWidget* UiSystem::hitTest(float x, float y) {
    layoutIfStale();
    return hitNodes(x, y);
}

bool UiSystem::pointerOverUi(float x, float y) { return hitTest(x, y) != nullptr; }

UiWidget* UiSystem::pressTarget(UiWidget* hit) const {
    if (hit->wantsPress()) return hit;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->hasTrait(Component::kWidgetTrait))
                if (auto* w = static_cast<UiWidget*>(c.get()); w->live() && w->wantsPress()) return w;
    return nullptr;
}

const UiSystem::Node* UiSystem::nodeOf(const GameObject* obj) const {
    for (const Node& n : nodes_)
        if (n.obj == obj) return &n;
    return nullptr;
}

UiPointerEvent UiSystem::eventFor(const Pointer& p, int id, UiWidget* w) const {
    UiPointerEvent e;
    e.pointerId = id;
    e.x = p.x;
    e.y = p.y;
    e.pressX = p.pressX;
    e.pressY = p.pressY;
    if (const Node* n = w ? nodeOf(&w->gameObject()) : nullptr) {
        e.rect = n->px;
        e.scale = n->scale;
    } else {
        e.scale = scaleFactor();
    }
    return e;
}

// --- pointers -----------------------------------------------------------------

void UiSystem::injectPointer(float x, float y, bool down, int pointerId) {
    auto it = pointers_.find(pointerId);
    const bool wasDown = it != pointers_.end() && it->second.down;
    if (down && !wasDown) {
        press(pointerId, x, y);
    } else if (down) {
        drag(pointerId, x, y);
    } else if (wasDown) {
        release(pointerId, x, y);
    } else {
        Pointer& p = pointers_[pointerId];
        p.x = x;
        p.y = y;
        layoutIfStale();
        p.overUi = hitNodes(x, y) != nullptr;
    }
}

void UiSystem::press(int id, float x, float y) {
    layoutIfStale();
    Pointer& p = pointers_[id];
    p.down = true;
    p.x = p.pressX = x;
    p.y = p.pressY = y;
    p.owner = nullptr;
    p.list = nullptr;
    if (showFocus_) {
        showFocus_ = false;
        refreshFocusFlags();
    }
    UiWidget* hit = hitNodes(x, y);
    p.overUi = p.onUi = hit != nullptr;
    UiWidget* owner = hit ? pressTarget(hit) : nullptr;
    if (!owner) return;
    p.owner = owner;
    if (!dynamic_cast<ScrollList*>(owner))
        for (const Transform* t = owner->transform().parent(); t; t = t->parent())
            if (auto* l = t->gameObject().getComponent<ScrollList>(); l && l->live()) {
                p.list = l;
                break;
            }
    owner->pointerDown(eventFor(p, id, owner));
}

void UiSystem::drag(int id, float x, float y) {
    layoutIfStale();
    Pointer& p = pointers_[id];
    p.x = x;
    p.y = y;
    p.overUi = hitNodes(x, y) != nullptr;
    UiWidget* owner = p.owner.get();
    if (!owner) return;
    if (!owner->live()) {
        owner->pointerCancel();
        p.owner = nullptr;
        return;
    }
    if (ScrollList* list = p.list.get(); list && list->live() && list->overflow() > 0) {
        const float slop = std::max(4.0f, kScrollSlop * scaleFactor());
        const float dx = x - p.pressX, dy = y - p.pressY;
        const float along = list->vertical ? std::fabs(dy) : std::fabs(dx);
        if (along > slop) {
            owner->pointerCancel();
            p.owner = list;
            p.list = nullptr;
            UiPointerEvent e = eventFor(p, id, list);
            list->pointerDown(e);
            list->pointerDrag(e);
            return;
        }
    }
    owner->pointerDrag(eventFor(p, id, owner));
}

void UiSystem::release(int id, float x, float y) {
    layoutIfStale();
    Pointer& p = pointers_[id];
    p.x = x;
    p.y = y;
    p.down = false;
    p.onUi = false;
    Ref<UiWidget> ownerRef = p.owner;
    p.owner = nullptr;
    p.list = nullptr;
    UiWidget* hit = hitNodes(x, y);
    p.overUi = hit != nullptr;
    const UiPointerEvent e = eventFor(p, id, ownerRef.get());
    if (id != 0) pointers_.erase(id);  // a lifted finger is gone; the mouse stays where it is

    UiWidget* owner = ownerRef.get();
    if (!owner) return;
    if (!owner->live()) {
        owner->pointerCancel();
        return;
    }
    // Only a release over the same control counts: a panel that opened over
    // it in the meantime, or a finger slid off, cancels the click.
    const bool inside = hit && pressTarget(hit) == owner;
    owner->pointerUp(e, inside);
}

void UiSystem::injectScroll(float x, float y, float notches) {
    layoutIfStale();
    UiWidget* hit = hitNodes(x, y);
    if (!hit) return;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (auto* l = t->gameObject().getComponent<ScrollList>(); l && l->live()) {
            l->scrollBy(notches * l->wheelStep);
            return;
        }
}

bool UiSystem::pointerOverUi() const {
    for (auto& [id, p] : pointers_)
        if (p.overUi || (p.down && p.onUi)) return true;
    return false;
}

bool UiSystem::wantsPointer() const {
    for (auto& [id, p] : pointers_)
        if (p.down && p.onUi) return true;
    return pointerOverUi();
}

bool UiSystem::pointerCaptured(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down && it->second.onUi;
}

// --- focus --------------------------------------------------------------------

UiSelectable* UiSystem::focused() const { return focus_.get(); }

void UiSystem::setFocus(UiSelectable* s) {
    if (UiSelectable* old = focus_.get()) old->focused_ = false;
    focus_ = s;
    if (s)
        if (const Node* n = nodeOf(&s->gameObject())) focusRect_ = n->px.intersect(n->clip);
    refreshFocusFlags();
}

void UiSystem::refreshFocusFlags() {
    if (UiSelectable* f = focus_.get()) f->focused_ = showFocus_;
}

std::vector<std::pair<UiSelectable*, UiPixelRect>> UiSystem::navigableControls() const {
    std::vector<std::pair<UiSelectable*, UiPixelRect>> out;
    for (const Node& n : nodes_) {
        const UiPixelRect seen = n.px.intersect(n.clip);
        if (seen.w <= 0 || seen.h <= 0) continue;
        for (uint32_t k = 0; k < n.widgetCount; ++k)
            if (auto* s = dynamic_cast<UiSelectable*>(widgets_[n.firstWidget + k]);
                s && s->navigable && s->usable() && reachable(s, seen))
                out.emplace_back(s, seen);
    }
    return out;
}

bool UiSystem::reachable(const UiSelectable* s, const UiPixelRect& seen) const {
    // What a tap on the middle of its visible part would hit: itself or one of
    // its own parts, not a panel's backdrop drawn over it.
    const UiWidget* hit = hitNodes(seen.centerX(), seen.centerY());
    if (!hit) return false;
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (&t->gameObject() == &s->gameObject()) return true;
    return false;
}

UiSelectable* UiSystem::nearestControl(const std::vector<std::pair<UiSelectable*, UiPixelRect>>& controls,
                                       const UiPixelRect& near) const {
    UiSelectable* best = nullptr;
    float bestD = 0;
    for (auto& [s, r] : controls) {
        const float dx = r.centerX() - near.centerX(), dy = r.centerY() - near.centerY();
        const float d = dx * dx + dy * dy;
        if (!best || d < bestD) {
            best = s;
            bestD = d;
        }
    }
    return best;
}

UiSelectable* UiSystem::startingControl(const std::vector<std::pair<UiSelectable*, UiPixelRect>>& controls) const {
    if (controls.empty()) return nullptr;
    for (auto& [s, r] : controls)
        if (s->defaultFocus) return s;
    auto first = std::min_element(controls.begin(), controls.end(), [](auto& a, auto& b) {
        if (std::fabs(a.second.y - b.second.y) > 1) return a.second.y < b.second.y;
        return a.second.x < b.second.x;
    });
    return first->first;
}

void UiSystem::navigate(UiNavDirection dir) {
    layoutIfStale();
    const bool wasShown = showFocus_;
    showFocus_ = true;
    UiSelectable* cur = focus_.get();
    if (cur && !cur->usable()) cur = nullptr;
    // The first key press only shows where the focus is.
    if (cur && wasShown && cur->navigate(dir)) return refreshFocusFlags();
    auto controls = navigableControls();
    if (controls.empty()) return setFocus(nullptr);
    const UiPixelRect* from = nullptr;
    for (auto& [s, r] : controls)
        if (s == cur) from = &r;
    if (!from) return setFocus(startingControl(controls));  // nothing focused yet
    if (!wasShown) return refreshFocusFlags();
    const UiPixelRect a = *from;
    UiSelectable* best = nullptr;
    float bestScore = 0;
    for (auto& [s, r] : controls) {
        if (s == cur) continue;
        // ahead: centre to centre that way; gaps: edge to edge, 0 where they overlap.
        float ahead = 0, gapAlong = 0, gapAcross = 0;
        const float gapX = std::max({0.0f, r.x - (a.x + a.w), a.x - (r.x + r.w)});
        const float gapY = std::max({0.0f, r.y - (a.y + a.h), a.y - (r.y + r.h)});
        switch (dir) {
        case UiNavDirection::Up:
            ahead = a.centerY() - r.centerY();
            gapAlong = gapY;
            gapAcross = gapX;
            break;
        case UiNavDirection::Down:
            ahead = r.centerY() - a.centerY();
            gapAlong = gapY;
            gapAcross = gapX;
            break;
        case UiNavDirection::Left:
            ahead = a.centerX() - r.centerX();
            gapAlong = gapX;
            gapAcross = gapY;
            break;
        case UiNavDirection::Right:
            ahead = r.centerX() - a.centerX();
            gapAlong = gapX;
            gapAcross = gapY;
            break;
        }
        if (ahead <= 1) continue;
        // Nearest edge first, sideways distance counting double; anything
        // more sideways than ahead (outside a 45-degree cone from the edges)
        // only when nothing lies inside it, so Right on "<" finds ">" across
        // the screen rather than a button just above, and Up from a small
        // button finds the wide one over it.
        const bool inCone = gapAcross <= gapAlong;
        const float score = gapAlong + 2 * gapAcross + 0.01f * ahead + (inCone ? 0 : 1e6f);
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best) setFocus(best);
    else refreshFocusFlags();
}

const InputBindings& UiSystem::bindings() const {
    static const InputBindings defaults;
    const InputSystem* input = engine_.system<InputSystem>();
    return input ? input->bindings() : defaults;
}

void UiSystem::stickMoved(int axis, float value) {
    // Past half-way counts as a push; it must come back near the centre
    // before it pushes again, so a held stick does not race down a list.
    constexpr float kPush = 0.5f, kRelease = 0.25f;
    bool& pushed = stickPushed_[axis == SDL_CONTROLLER_AXIS_LEFTY ? 1 : 0];
    if (pushed) {
        if (std::fabs(value) < kRelease) pushed = false;
        return;
    }
    if (std::fabs(value) < kPush) return;
    pushed = true;
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) navigate(value > 0 ? UiNavDirection::Down : UiNavDirection::Up);
    else navigate(value > 0 ? UiNavDirection::Right : UiNavDirection::Left);
}

void UiSystem::submit() {
    UiSelectable* f = focus_.get();
    if (f && showFocus_ && f->usable()) f->submit();
}

// --- scripted use -----------------------------------------------------------------

bool UiSystem::clickByName(std::string_view name) {
    for (GameObject* o : engine_.allObjects()) {
        if (o->name != name || o->destroyPending() || !o->activeInHierarchy()) continue;
        for (Button* b : o->getComponents<Button>())
            if (b->enabled() && b->interactable) {
                b->click();
                return true;
            }
    }
    return false;
}

std::vector<UiControlInfo> UiSystem::listControls() const {
    std::vector<UiControlInfo> out;
    for (GameObject* o : engine_.allObjects()) {
        if (o->destroyPending()) continue;
        for (Button* b : o->getComponents<Button>()) {
            UiControlInfo info;
            info.name = o->name;
            info.active = o->activeInHierarchy() && b->enabled();
            info.interactable = b->interactable;
            if (const UiRect* r = o->getComponent<UiRect>()) info.rect = r->pixelRect();
            auto labels = b->listenerLabels();
            if (labels.empty()) out.push_back(info);
            for (auto& l : labels) {
                info.label = l;
                out.push_back(info);
            }
        }
    }
    return out;
}

// --- platform events ----------------------------------------------------------------

namespace {

// Window coordinates to drawable pixels (they differ on high-density screens).
void toPixels(Uint32 windowId, float& x, float& y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0 && Screen::width() > 0) {
        x *= float(Screen::width()) / ww;
        y *= float(Screen::height()) / wh;
    }
}

}  // namespace

void UiSystem::handleEvent(const SDL_Event& e) {
    const bool key = e.type == SDL_KEYDOWN && !e.key.repeat, button = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (capture_ && (key || button)) {
        auto taken = std::move(capture_);
        capture_ = nullptr;
        const int code = button ? int(e.cbutton.button) : int(e.key.keysym.scancode);
        if (InputSystem* input = engine_.system<InputSystem>()) input->swallowNextPress(button, code);
        taken(button, code);
        return;
    }
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        float x = float(e.button.x), y = float(e.button.y);
        toPixels(e.button.windowID, x, y);
        injectPointer(x, y, e.type == SDL_MOUSEBUTTONDOWN, 0);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        float x = float(e.motion.x), y = float(e.motion.y);
        toPixels(e.motion.windowID, x, y);
        auto it = pointers_.find(0);
        injectPointer(x, y, it != pointers_.end() && it->second.down, 0);
        break;
    }
    case SDL_MOUSEWHEEL: {
        auto it = pointers_.find(0);
        if (it == pointers_.end()) break;
        float notches = float(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Wheel up shows the start of a list.
        injectScroll(it->second.x, it->second.y, -notches - float(e.wheel.x));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int id = 0;
        auto f = fingerIds_.find(int64_t(e.tfinger.fingerId));
        if (f != fingerIds_.end()) {
            id = f->second;
        } else {
            if (e.type != SDL_FINGERDOWN) break;
            // The lowest free number, so ids stay small however many taps there were.
            id = 1;
            for (bool taken = true; taken;) {
                taken = false;
                for (auto& [fid, used] : fingerIds_)
                    if (used == id) taken = true;
                if (taken) ++id;
            }
            fingerIds_[int64_t(e.tfinger.fingerId)] = id;
        }
        const float x = e.tfinger.x * Screen::width(), y = e.tfinger.y * Screen::height();
        injectPointer(x, y, e.type != SDL_FINGERUP, id);
        if (e.type == SDL_FINGERUP) fingerIds_.erase(int64_t(e.tfinger.fingerId));
        break;
    }
    case SDL_KEYDOWN: {
        if (!keyboardNavigation_) break;
        // By position on the keyboard, as the driving keys are, and as remapped.
        const InputBindings& b = bindings();
        const int sc = static_cast<int>(e.key.keysym.scancode);
        if (b.keyDoes("MenuUp", sc)) navigate(UiNavDirection::Up);
        else if (b.keyDoes("MenuDown", sc)) navigate(UiNavDirection::Down);
        else if (b.keyDoes("MenuLeft", sc)) navigate(UiNavDirection::Left);
        else if (b.keyDoes("MenuRight", sc)) navigate(UiNavDirection::Right);
        else if (b.keyDoes("MenuSelect", sc) && !e.key.repeat) submit();
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
        if (!keyboardNavigation_) break;
        const InputBindings& b = bindings();
        const int button = e.cbutton.button;
        if (b.padDoes("MenuUp", button)) navigate(UiNavDirection::Up);
        else if (b.padDoes("MenuDown", button)) navigate(UiNavDirection::Down);
        else if (b.padDoes("MenuLeft", button)) navigate(UiNavDirection::Left);
        else if (b.padDoes("MenuRight", button)) navigate(UiNavDirection::Right);
        else if (b.padDoes("MenuSelect", button)) submit();
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (!keyboardNavigation_) break;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            stickMoved(e.caxis.axis, e.caxis.value / 32767.0f);
        break;
    default: break;
    }
}

// --- drawing --------------------------------------------------------------------

void UiSystem::drawOverlay() {
    if (!painter_) return;
    layoutIfStale();
    if (!painter_->beginFrame(screenW_, screenH_, engine_.unscaledDeltaTime())) return;
    painter_->setTextScale(UserSettings::current().textScale());
    for (const Node& n : nodes_) {
        if (n.clip.w <= 0 || n.clip.h <= 0) continue;
        painter_->setScale(n.scale);
        painter_->pushClip(n.clip);
        for (uint32_t k = 0; k < n.widgetCount; ++k)
            if (UiWidget* w = widgets_[n.firstWidget + k]; w->live()) w->draw(*painter_, n.px);
        painter_->popClip();
    }
    painter_->endFrame();
}

}  // namespace curbside
