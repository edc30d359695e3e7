/*
 * Drains SDL's queue once a frame and sends each event through inject(), the same path scripted
 * events take. A quit is recorded and passed to the engine, if one exists, before listeners see
 * it.
 */
#include "platform/host/EventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace curbside {

int EventPump::subscribe(Listener fn) {
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void EventPump::unsubscribe(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; }),
                     listeners_.end());
}

void EventPump::inject(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        quitSeen_ = true;
        if (Engine::hasCurrent()) Engine::current().requestQuit();
    }
    // Changes made during delivery therefore count from the next event on.
    auto copy = listeners_;  // a listener may subscribe others
    for (auto& [id, fn] : copy) fn(e);
}

void EventPump::beginFrame() {
    if (!pollSdl_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) inject(e);
}

}  // namespace curbside
