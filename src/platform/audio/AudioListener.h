#pragma once
// The ears of the scene. The class-wide volume and pause act on every sound
// of the application; the component (put it on the camera) gives the position
// that 3D sources are heard from.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace curbside {

class AudioSystem;

class AudioListener : public Component {
public:
    /// Master volume, 0..1 (values outside are clamped when mixed).
    static inline float volume = 1.0f;
    /// True freezes every source where it is and silences the output; false resumes.
    static inline bool pause = false;

    ~AudioListener() override;
    void onEnable() override;
    void onDisable() override;

    /// Where sounds are heard from, this frame.
    Vec3 position() const;

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace curbside
