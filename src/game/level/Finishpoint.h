#pragma once
// A trigger volume that completes the level when anything drives into it,
// then removes itself two seconds later. With the passenger aboard it is the
// drop-off instead: the car stops there, the passenger gets out, and the
// level completes once they have.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class AudioSource;

class Finishpoint : public Behaviour {
public:
    Ref<AudioSource> playsound;  ///< taken from this object before the first frame

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void destroyfinishpoint();
};

}  // namespace curbside
