/*
 * Registers the component with the engine's AudioSystem on enabling and keeps the pointer, so that
 * disabling or destruction can take it off the list again.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace curbside {

AudioListener::~AudioListener() {
    if (system_) system_->removeListener(this);
}

void AudioListener::onEnable() {
    if (!Engine::hasCurrent()) return;
    system_ = Engine::current().system<AudioSystem>();
    if (system_) system_->addListener(this);
}

void AudioListener::onDisable() {
    if (system_) system_->removeListener(this);
    // Cleared so the destructor does not unregister a second time.
    system_ = nullptr;
}

Vec3 AudioListener::position() const { return transform().position(); }

}  // namespace curbside
