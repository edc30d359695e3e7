// The UI system's set-up and frame: what it hooks into the event pump and the
// renderer, the engine's frame calls, drawing the laid-out widgets, and the
// scripted clicks and listings of the controls.
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include "platform/core/GameObject.h"
#include "platform/host/EventPump.h"
#include "platform/host/UserSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystemImpl.h"

namespace curbside {

UiSystem::Impl::Impl(Engine& engine, bool headless, EventPump* events, RenderSystem* renderer)
    : engine_(engine),
      headless_(headless),
      events_(events),
      renderer_(renderer),
      alive_(std::make_shared<Impl*>(this)) {
    std::weak_ptr<Impl*> token = alive_;
    if (events_)
        events_->subscribe([token](const SDL_Event& e) {
            // Two checks are needed: lock() fails once the token is gone, while a null inside it
            // covers the stretch of the destructor when the token still exists.
            if (auto t = token.lock(); t && *t) (*t)->handleEvent(e);
        });
    // Without a live GL context no painter is made and no overlay is registered, so painter_ stays
    // null and painter() returns null.
    if (!headless_ && renderer_ && !renderer_->headless() && renderer_->glContext()) {
        painter_ = std::make_unique<ImGuiPainter>(renderer_->glContext());
        renderer_->addOverlay(
            [token] {
                if (auto t = token.lock(); t && *t) (*t)->drawOverlay();
            },
            0);
    }
}

// The token is nulled before the painter goes, so a callback arriving from here on does nothing.
UiSystem::Impl::~Impl() {
    *alive_ = nullptr;
    painter_.reset();
}

UiSystem::UiSystem(Engine& engine, bool headless, EventPump* events, RenderSystem* renderer)
    : impl_(std::make_unique<Impl>(engine, headless, events, renderer)) {}

UiSystem::~UiSystem() = default;

bool UiSystem::headless() const { return impl_->headless_; }
ImGuiPainter* UiSystem::painter() { return impl_->painter_.get(); }

// --- frame ----------------------------------------------------------------------

void UiSystem::beginFrame() { impl_->beginFrame(); }
void UiSystem::lateFrame() { impl_->updateLayout(); }
void UiSystem::sceneLoaded(int) { impl_->sceneLoaded(); }

// The order matters: pointers and focus are both judged against the rectangles that the layout
// step has just brought up to date.
void UiSystem::Impl::beginFrame() {
    updateLayout();
    refreshPointers();
    keepFocusInReach();
}

// Drops references into the old scene without calling any widget's cancel hook. Each pointer keeps
// its down and onUi flags, so a finger held across the load is not mistaken for a new press.
void UiSystem::Impl::sceneLoaded() {
    for (auto& [id, p] : pointers_) {
        p.owner = nullptr;
        p.list = nullptr;
    }
    focus_ = nullptr;
    layoutAll();
}

// --- drawing --------------------------------------------------------------------

void UiSystem::Impl::drawOverlay() {
    if (!painter_) return;
    layoutIfStale();
    // When the painter declines the frame, nothing is drawn and endFrame() is not called.
    if (!painter_->beginFrame(screenW_, screenH_, engine_.unscaledDeltaTime())) return;
    painter_->setTextScale(UserSettings::current().textScale());
    for (const Node& n : nodes_) {
        if (n.clip.w <= 0 || n.clip.h <= 0) continue;
        painter_->setScale(n.scale);
        painter_->pushClip(n.clip);
        // A node owns a slice of the flat widgets_ list: firstWidget 4 with widgetCount 2 draws
        // entries 4 and 5.
        for (uint32_t k = 0; k < n.widgetCount; ++k)
            if (UiWidget* w = widgets_[n.firstWidget + k]; w->live()) w->draw(*painter_, n.px);
        painter_->popClip();
    }
    painter_->endFrame();
}

// --- scripted use -----------------------------------------------------------------

bool UiSystem::clickByName(std::string_view name) {
    // Names may repeat: an object that is inactive or has no usable button is passed over and the
    // search goes on. It returns right after the click, so the loops don't continue over lists the
    // handler may have changed.
    for (GameObject* o : impl_->engine_.allObjects()) {
        if (o->name != name || o->destroyPending() || !o->activeInHierarchy()) continue;
        for (Button* b : o->getComponents<Button>())
            if (b->enabled() && b->interactable) {
                b->click();
                return true;
            }
    }
    return false;
}

// Inactive and disabled buttons are listed too, with their flags telling so; just objects about to
// be destroyed are left out. A button with two labels gives two entries that differ in label
// alone, and one with none gives a single entry with an empty label.
std::vector<UiControlInfo> UiSystem::listControls() const {
    std::vector<UiControlInfo> out;
    for (GameObject* o : impl_->engine_.allObjects()) {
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

}  // namespace curbside
