#pragma once
// Puts the finish gate up once the passenger is aboard; until then the gate
// (addFinishGate) stands hidden, so nothing can finish the level early.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace curbside {
class G_manager;
}  // namespace curbside

namespace curbside::content {

class FinishGateLink : public Behaviour {
public:
    Ref<G_manager> gm;
    Ref<GameObject> gate;

    void update() override;
};

}  // namespace curbside::content
