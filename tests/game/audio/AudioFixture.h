#pragma once
// A headless mixer for every test; the store and the class-wide flags start
// as the harness leaves them: fresh, at their built-in defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/MyAudioSettings.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace curbside::test {

struct AudioFixture : ::testing::Test {
    Engine engine;
    AudioSystem* audio = nullptr;

    AudioFixture() { audio = engine.addSystem(std::make_unique<AudioSystem>(AudioSettings{.headless = true})); }

    /// Two seconds of a quiet tone, named so the mixer's voices tell clips apart.
    static AudioClipPtr clip(const std::string& name) {
        return AudioClip::create(name, 48000, 1, std::vector<float>(96000, 0.1f));
    }

    AudioSource* source(const std::string& clipName, bool loop = true) {
        GameObject* o = engine.createObject(clipName + " source");
        auto* s = o->addComponent<AudioSource>();
        s->clip = clip(clipName);
        s->loop = loop;
        return s;
    }

    /// Clip names of every voice the mixer holds that is not paused.
    std::vector<std::string> soundingClips() const {
        std::vector<std::string> out;
        for (const auto& v : audio->mixer().voices())
            if (!v.paused) out.push_back(v.clipName);
        return out;
    }

    /// The temporary play-at-a-position sources alive now.
    std::vector<AudioSource*> pointSources() const {
        std::vector<AudioSource*> out;
        for (AudioSource* s : audio->sources())
            if (s->temporary()) out.push_back(s);
        return out;
    }
};

}  // namespace curbside::test
