#pragma once
// The town's sound: its ambience (a soft breeze with the hum of far-off
// streets and birds calling now and then), made here rather than shipped,
// and the gameplay scene's sound player that starts it with the music.
namespace curbside {
class AudioSource;
class GameObject;
class Transform;
class PlaySound;
}  // namespace curbside

namespace curbside::content {

inline constexpr const char* kTownAmbienceClip = "town_ambience";

/// Builds "SoundPlayer" under `ears` (the listener's object), so its effects
/// are heard where the player is: MyAudioSettings and a PlaySound with
/// `music` as its background source and the town's ambience as its
/// continuous effect.
PlaySound* buildTownSoundPlayer(AudioSource* music, Transform* ears);

}  // namespace curbside::content

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace curbside::content {

/// The engine of a car of the town's traffic or the bus: the engine clip on
/// a 3D source of the car's own that pans and fades with the listener's
/// distance, its pitch and loudness rising with the car's speed. It plays
/// while effects are on.
class TrafficHum : public Behaviour {
public:
    float idlePitch = 0.55f;      ///< standing still
    float pitchPerSpeed = 0.05f;  ///< added per m/s
    float maxPitch = 1.3f;
    float volume = 0.55f;    ///< at speed; two thirds of it standing
    float minDistance = 4;   ///< m: full volume up to here
    float maxDistance = 45;  ///< m: silent from here

    std::unique_ptr<Component> cloneSettings() const override;
    void awake() override;
    void update() override;

    AudioSource* source() const { return source_.get(); }

private:
    Ref<AudioSource> source_;
    Vec3 last_{};
    bool haveLast_ = false;
    float speed_ = 0;
};

}  // namespace curbside::content
