#pragma once
// The settings' controls page: every action with the keys and gamepad buttons
// it is bound to right now (input.json included), filled in each time the
// page opens.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace curbside::content {

class ControlsPage : public Behaviour {
public:
    /// One row a line of ControlsPage::rows(): the keys column and the gamepad column.
    std::vector<Ref<Text>> keys;
    std::vector<Ref<Text>> pads;

    struct Row {
        std::string action;  ///< what the player reads
        std::string keys;
        std::string pad;
    };
    /// The rows for the bindings in force (the defaults without an input system).
    static std::vector<Row> rows();

    void onEnable() override;
};

} // namespace curbside::content
