#pragma once
// Switches on the layout of the level the menu chose. All ten layouts sit in
// the gameplay scene inactive; this runs at creation so the level run manager
// finds the right root active before its first frame.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {

class GameObject;

class LevelManager : public Behaviour {
public:
    /// Element i is the root of level i + 1 (the same roots as G_manager's levels).
    std::vector<Ref<GameObject>> Levels;

    void awake() override;
};

}  // namespace curbside
