#pragma once
// Polls the platform's window and input events once per frame and hands each
// to every subscriber (window, input devices, UI), in subscription order.
// Only platform code subscribes; the event type is SDL's.
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

union SDL_Event;

namespace curbside {

class EventPump : public EngineSystem {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    /// `pollSdl` false in headless runs: there is no video subsystem to poll.
    explicit EventPump(bool pollSdl) : pollSdl_(pollSdl) {}

    int subscribe(Listener fn);
    void unsubscribe(int id);
    void beginFrame() override;
    /// Delivers an event as if the platform had sent it (tests, scripted input).
    void inject(const SDL_Event& e);

    bool quitEventSeen() const { return quitSeen_; }

private:
    bool pollSdl_;
    bool quitSeen_ = false;
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace curbside
