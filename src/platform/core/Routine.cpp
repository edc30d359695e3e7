/*
 * Makes the wait requests a routine awaits, which WaitAwaiter moves into the promise on
 * suspension, and logs exceptions that escape a routine.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace curbside {

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends; the game goes on and the log says why.
    try {
        // Rethrown so that the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        Log::error("routine ended by an unknown exception");
    }
}

WaitAwaiter nextFrame() { return {RoutineWait{WaitKind::NextFrame, 0, {}}}; }
// No clock is read here: until leaves holding the span itself, 2 for seconds(2).
WaitAwaiter seconds(float s) { return {RoutineWait{WaitKind::ScaledSeconds, s, {}}}; }
WaitAwaiter realSeconds(float s) { return {RoutineWait{WaitKind::RealSeconds, s, {}}}; }
WaitAwaiter waitUntil(std::function<bool()> pred) { return {RoutineWait{WaitKind::Until, 0, std::move(pred)}}; }

}  // namespace curbside
