#pragma once
// A second, simpler drop-off fade controller driven only by its own flags.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class Gm : public Behaviour {
public:
    static inline Ref<Gm> instance;
    static Gm* Instance() { return instance.get(); }

    bool isAnimation = false;
    bool isDropOnce = false;
    bool isDropAnim = false;
    bool isDrop = false;

    void awake() override;
    void start() override;
    void update() override;
    void Dropdone();
};

}  // namespace curbside
