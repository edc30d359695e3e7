// Laying out the canvases: a walk of every root's tree of rectangles into
// the nodes drawing and hit-testing read, redone whole when anything the
// layout reads changed, or only for the rectangles whose transforms moved.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/host/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystemImpl.h"

namespace curbside {

namespace {

float defaultScale(int w, int h) {
    if (w <= 0 || h <= 0) return 1;
    return std::min(w / 1920.0f, h / 1080.0f);
}

}  // namespace

void UiSystem::updateLayout() { impl_->updateLayout(); }
int64_t UiSystem::layoutCount() const { return impl_->layoutCount_; }
int64_t UiSystem::fullLayoutCount() const { return impl_->fullLayouts_; }
bool UiSystem::layoutUpToDate() { return impl_->layoutUpToDate(); }
float UiSystem::scaleFactor() const { return impl_->scaleFactor(); }

float UiSystem::Impl::scaleFactor() const { return defaultScale(Screen::width(), Screen::height()); }

bool UiSystem::Impl::layoutStale() const {
    if (layoutStamp_ != GameObject::layoutStamp() || screenW_ != Screen::width() || screenH_ != Screen::height() ||
        !(safeArea_ == Screen::safeArea()) || !GameObject::layoutMoved().empty())
        return true;
    return fieldsChanged();
}

bool UiSystem::Impl::fieldsChanged() const {
    // Their fields are set directly by game code: compare with what the last layout used.
    for (const UiRect* r : UiRect::all())
        if (!(r->inputs() == r->laidOutInputs_)) return true;
    for (const Canvas* c : Canvas::all())
        if (!(c->inputs() == c->laidOutInputs_)) return true;
    return false;
}

void UiSystem::Impl::layoutAll() {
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

bool UiSystem::Impl::layoutIfStale() {
    if (!layoutStale()) return false;
    if (!relayoutMoved()) layoutAll();
    return true;
}

bool UiSystem::Impl::relayoutMoved() {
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

void UiSystem::Impl::visit(GameObject* obj, const UiBox& parentLocal, const Affine& m, const UiPixelRect& clip,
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
    if (rect) keepContext(rect, parentLocal, m, clip, canvasScale, visible, isRoot, parentList, partial);
    UiBox local = parentLocal;
    Affine mine = m;
    if (rect && !isRoot) {
        local = rect->computeBox(parentLocal);
        // The content slides so that the list's value picks which part shows.
        if (parentList && parentList->content.get() == rect) slideContent(parentList, parentLocal, local);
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
    keepNode(obj, px, clip, canvasScale * std::fabs(mine.sy), firstWidget, widgetCount, visible, partial);

    const bool clips = (rect && rect->clipChildren) || list;
    const UiPixelRect childClip = clips ? clip.intersect(px) : clip;
    for (Transform* child : obj->transform().children())
        visit(&child->gameObject(), local, mine, childClip, canvasScale, visible, false, list);
}

void UiSystem::Impl::keepContext(UiRect* rect, const UiBox& parentLocal, const Affine& m, const UiPixelRect& clip,
                                 float canvasScale, bool visible, bool isRoot, ScrollList* parentList, bool partial) {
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

void UiSystem::Impl::slideContent(ScrollList* parentList, const UiBox& parentLocal, UiBox& local) {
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

void UiSystem::Impl::keepNode(GameObject* obj, const UiPixelRect& px, const UiPixelRect& clip, float scale,
                              size_t firstWidget, uint32_t widgetCount, bool visible, bool partial) {
    if (partial) {
        if (visible) {
            Node& n = nodes_[static_cast<size_t>(partialCursor_++)];
            n.px = px;
            n.clip = clip;
            n.scale = scale;
        }
    } else if (visible) {
        nodes_.push_back({obj, px, clip, scale, static_cast<uint32_t>(firstWidget), widgetCount});
    } else {
        widgets_.resize(firstWidget);
    }
}

void UiSystem::Impl::updateLayout() {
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

bool UiSystem::Impl::layoutUpToDate() {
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

}  // namespace curbside
