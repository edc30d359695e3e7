#pragma once
// The settings' controls page: every action with the keys and gamepad buttons
// it is bound to right now (input.json included), filled in each time the
// page opens. It is also the remap screen: pressing a row's keys (or its pad
// cell) waits for the key (or gamepad button) to bind, Escape keeps what was
// there; the stick rows swap which stick steers and which leans. Every change
// is written to input.json at once.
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

    /// Row `row`'s keys: listens for the key (two, left then right, for steering and tilt).
    void remapKeys(size_t row);
    /// Row `row`'s gamepad cell: listens for the button, or swaps the sticks on the stick rows.
    void remapPad(size_t row);

    void onEnable() override;

private:
    void listen(size_t row, bool pad, int step);
    void refresh();
};

}  // namespace curbside::content
