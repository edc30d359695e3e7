#pragma once
// The failure panel says why the level failed: out of time, in the water or
// off the edge of the world, as the level run manager recorded it. It sits on
// the panel, so it runs only while the panel shows.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace curbside {
class Text;
}  // namespace curbside

namespace curbside::content {

class FailureReason : public Behaviour {
public:
    Ref<Text> title;  ///< the panel's heading
    Ref<Text> text;   ///< the line under it

    void onEnable() override;  // the panel's first frame already reads right
    void update() override;
};

}  // namespace curbside::content
