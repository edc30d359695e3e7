#pragma once
// A water trigger volume: whatever falls in splashes and fails the level.
// All volumes play one shared splash source, the one of the volume that
// started last.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class AudioSource;

class Water_collision : public Behaviour {
public:
    static inline Ref<AudioSource> playsound;  ///< shared by every water volume

    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace curbside
