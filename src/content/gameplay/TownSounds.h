#pragma once
// The town's sound: its ambience (a soft breeze with the hum of far-off
// streets and birds calling now and then), made here rather than shipped,
// and the gameplay scene's sound player that starts it with the music.
namespace curbside {
class AudioSource;
class GameObject;
class Transform;
class PlaySound;
} // namespace curbside

namespace curbside::content {

inline constexpr const char* kTownAmbienceClip = "town_ambience";

/// Builds "SoundPlayer" under `ears` (the listener's object), so its effects
/// are heard where the player is: MyAudioSettings and a PlaySound with
/// `music` as its background source and the town's ambience as its
/// continuous effect.
PlaySound* buildTownSoundPlayer(AudioSource* music, Transform* ears);

} // namespace curbside::content
