/*
 * Keeps one map from name to clip for the whole process and fills it with the built-in clips the
 * first time a lookup, an addition or a listing needs it. Filling calls each factory function once
 * for a name not yet held. The map has no lock, so calls must not overlap between threads.
 */
#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/audio/ClipFactory.h"
#include "platform/core/Log.h"

namespace curbside {

namespace {

struct Library {
    // The transparent comparison lets find() take a string_view without building a string.
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    bool builtInsLoaded = false;
};

Library& lib() {
    static Library l;
    return l;
}

void ensureBuiltIns() {
    if (!lib().builtInsLoaded) AudioLibrary::loadBuiltIns();
}

}  // namespace

const std::vector<std::string>& AudioLibrary::builtInNames() {
    static const std::vector<std::string> names = {kEngine, kClick,   kSensor,   kCrash,  kSplash, kCoin,
                                                   kFuel,   kBalloon, kComplete, kFailed, kMusic,  kMenuMusic};
    return names;
}

// Calling this again leaves names already held alone, so a replacement made through add()
// survives.
void AudioLibrary::loadBuiltIns() {
    Library& l = lib();
    l.builtInsLoaded = true;
    const std::pair<const char*, AudioClipPtr (*)()> makers[] = {
        {kEngine, &ClipFactory::engineHum},       {kClick, &ClipFactory::buttonClick},
        {kSensor, &ClipFactory::sensorBeep},      {kCrash, &ClipFactory::crash},
        {kSplash, &ClipFactory::splash},          {kCoin, &ClipFactory::coin},
        {kFuel, &ClipFactory::fuelGain},          {kBalloon, &ClipFactory::balloonGain},
        {kComplete, &ClipFactory::levelComplete}, {kFailed, &ClipFactory::levelFailed},
        {kMusic, &ClipFactory::backgroundMusic},  {kMenuMusic, &ClipFactory::menuMusic},
    };
    for (auto& [name, make] : makers)
        if (!l.clips.count(name)) l.clips[name] = make();  // a loaded file overrides the built-in
}

// A name that add() stored with a null clip also gives null, but without the warning.
AudioClipPtr AudioLibrary::get(std::string_view name) {
    ensureBuiltIns();
    auto it = lib().clips.find(name);
    if (it == lib().clips.end()) {
        Log::warning("no sound named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return it->second;
}

bool AudioLibrary::has(std::string_view name) {
    ensureBuiltIns();
    return lib().clips.find(name) != lib().clips.end();
}

// Whoever already holds the former clip keeps it alive through the shared pointer; the new one is
// seen by later lookups.
void AudioLibrary::add(std::string name, AudioClipPtr clip) {
    ensureBuiltIns();
    lib().clips[std::move(name)] = std::move(clip);
}

bool AudioLibrary::loadWav(std::string name, const std::string& path) {
    AudioClipPtr clip = AudioClip::loadWav(path, name);
    // A failed load leaves whatever was held under the name in place.
    if (!clip) return false;
    add(std::move(name), std::move(clip));
    return true;
}

std::vector<std::string> AudioLibrary::names() {
    ensureBuiltIns();
    std::vector<std::string> out;
    // The map iterates in key order, which is what makes the result sorted.
    for (auto& [n, c] : lib().clips) out.push_back(n);
    return out;
}

}  // namespace curbside
