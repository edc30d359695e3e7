/*
 * Forwards each clock call to Engine::current() and stores no time itself, so the answers follow
 * whichever engine is current.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace curbside {

float Time::deltaTime() { return Engine::current().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
// Comes from the settings, so it is the configured step outside a fixed step as well.
float Time::fixedDeltaTime() { return Engine::current().settings().fixedDeltaTime; }
double Time::time() { return Engine::current().time(); }
double Time::unscaledTime() { return Engine::current().unscaledTime(); }
float Time::timeScale() { return Engine::current().timeScale(); }
void Time::setTimeScale(float s) { Engine::current().setTimeScale(s); }
int64_t Time::frameCount() { return Engine::current().frameCount(); }
bool Time::inFixedStep() { return Engine::current().inFixedStep(); }

}  // namespace curbside
